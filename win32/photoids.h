#pragma once

// The photo window's controls, by ID: shared by the window and the test's probe.
enum PhotoControlId {
    PhotoHintId = 200,
    PhotoViewId,
    PhotoBodyId,
    PhotoBandsLabelId,
    PhotoBandsId,
    PhotoSummaryId,
    PhotoProposalId, // the proposed reading, and the alternatives after it
    PhotoOtherDirectionId,
    PhotoNextBestId,
    PhotoApplyId, // IDOK and IDCANCEL would do for a dialog; this is a window of its own
    PhotoCloseId,
};
