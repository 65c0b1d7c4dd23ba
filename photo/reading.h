#pragma once

#include "photo/colour.h"
#include "photo/types.h"

#include <array>
#include <vector>

namespace Photo {

// From the bands found along the line to the likeliest reading of them.

// How far a band's colour, balanced to daylight, lies from each real paint (CIEDE2000), with
// a penalty where its sheen (over the body's) does not fit a metallic or a lacquered paint.
std::array<double, BandColorCount> PaintDistances(const LinearRgb &colour, double sheen);

// A reading is sure when the next likeliest costs at least this much more. With the other
// conditions of sureness, set on the tuning sets (the rendered set of seed 1 and the real
// photos marked for tuning) to leave 95 % of the wrong readings unsure.
inline constexpr double SureMargin = 2.25;

struct FoundBand
{
    double from = 0; // along the line, as fractions
    double to = 0;
    std::array<double, BandColorCount> distances {}; // indexed by BandColor
    bool measured = false; // its colour is known, balanced to daylight:
    Lab lab;
};

// Every reading the code allows for 3 to 5 bands in both directions, costed by how far each
// band is from its paint, plus what the code makes likely: the wider gap before the tolerance
// band, the bands bunched towards the reading's start when there are three, a value in its
// E series, a first digit that is not black, a common tolerance and multiplier.
ReadingChoice ChooseReading(const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo);

} // namespace Photo
