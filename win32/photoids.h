#pragma once

// The photo window's controls, by ID: shared by the window and the test's probe.
enum PhotoControlId {
    PhotoHintId = 200,
    PhotoViewId,
    PhotoBandsLabelId,
    PhotoBandsId,
    PhotoSummaryId, // what was found, or why nothing was
    PhotoProposalId, // the proposed reading, and the alternatives after it
    PhotoOtherDirectionId,
    PhotoNextBestId,
    PhotoOtherDoubtId, // the proposal with another band in doubt read otherwise
    PhotoAppliedId, // says that the bands were set in the main window
    PhotoApplyId, // IDOK and IDCANCEL would do for a dialog; this is a window of its own
    PhotoCloseId,
};
