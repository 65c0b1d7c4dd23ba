#pragma once

#include "photo/types.h"

// A line proposed when a photo opens: where one resistor stands clearly on its background,
// the line the user would drag along it, so that the photo can be read at once. The user can
// still drag a line of their own. Plain C++; the image is the caller's and is only read.
//
//   const PhotoLineProposal line = ProposePhotoLine(image);
//   if (line.proposed) // show the line, and read it as if the user had dragged it
//       result = ReadBandsFromPhoto(image, line.first, line.second);

struct PhotoLineProposal
{
    // false: nothing stands out as one resistor body alone (no body, several, a body cut by
    // the photo's edge, or most of the photo differing from its background); first and second
    // are then meaningless.
    bool proposed = false;
    // The line's ends in the photo's pixel coordinates, along the body's axis and past both of
    // its ends onto the leads, clipped to the photo: to be read by ReadBandsFromPhoto as
    // a dragged line. Which end comes first says nothing of the reading direction.
    PixelPoint first;
    PixelPoint second;
};

// Looks for one resistor body standing alone on the photo's background. The photo is looked
// at on a grid of at most 320 cells a side, so that the cost stays bounded whatever its size
// (under 10 ms from 2 to 12 megapixels); an empty or degenerate image (no pixels, a side of
// 0, a row shorter than its pixels) proposes nothing. Safe to call from any thread.
PhotoLineProposal ProposePhotoLine(const RgbImage &image);
