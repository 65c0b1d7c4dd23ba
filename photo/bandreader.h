#pragma once

#include "photo/types.h"

#include <vector>

// From a photo to the bands: the user drags a line along the resistor from one lead to the
// other, and the reader proposes the band count, the colours and the reading direction, with
// how sure it is. Plain C++; the image is the caller's and is only read.

struct PhotoResult
{
    bool found = false; // false: no resistor body or fewer than three bands along the line
    bool lineRefused = false; // the line's ends are no numbers, or the line misses the photo
    BodyPaint body = BodyPaint::Beige;
    double bodyFrom = 0; // the body's ends along the line, as fractions
    double bodyTo = 0;
    std::vector<PhotoBand> bands; // in the line's order
    PhotoReading reading; // the proposal
    double confidence = 0; // 0 to 1
    bool sure = false;
    // When not sure: the best reading the other way round, if the code allows one; and the
    // proposal with its most doubtful band (an index into bands) read as the next-best paint
    // that band's place allows.
    bool hasOtherDirection = false;
    PhotoReading otherDirection;
    int doubtfulBand = -1;
    bool hasNextBest = false;
    PhotoReading nextBest;
};

// Reads the bands along the line from first to second. Points outside the image are fine:
// the part of the line outside reads as nothing. The cost is bounded whatever the line's
// length.
PhotoResult ReadBandsFromPhoto(const RgbImage &image, PixelPoint first, PixelPoint second);
