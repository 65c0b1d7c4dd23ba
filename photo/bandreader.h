#pragma once

#include "photo/types.h"

#include <vector>

// From a photo to the bands: the user drags a line along the resistor from one lead to the
// other, and the reader proposes the band count, the colours and the reading direction, with
// how sure it is. Plain C++; the image is the caller's and is only read. The reader's parts
// behind this header are in namespace Photo.

// The choice of reading, as ChooseReading would make it of the bands shown, with what tells
// the bands along the line: the confidence and sureness weigh the other choices of runs too,
// and the other readings are offered only when the proposal is not sure.
struct PhotoResult : ReadingChoice
{
    // found false: no resistor body or fewer than three bands along the line.
    bool lineRefused = false; // the line's ends are no numbers, or the line misses the photo
    BodyPaint body = BodyPaint::Beige;
    double bodyFrom = 0; // the body's ends along the line, as fractions, and any band past them
    double bodyTo = 0;
    std::vector<PhotoBand> bands; // in the line's order
};

// Reads the bands along the line from first to second. Points outside the image are fine:
// the part of the line outside reads as nothing. The cost is bounded whatever the line's
// length.
PhotoResult ReadBandsFromPhoto(const RgbImage &image, PixelPoint first, PixelPoint second);
