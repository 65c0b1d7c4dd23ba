#pragma once

// Band selections for tests, spelt by colour: fourBands(Yellow, Violet, MRed, TGold). Plain
// C++, for the plain checks; tests/bandselections.h adds what Qt Test needs.

#include "colorcode/bandselection.h"

#include <string>

namespace bands {

// Positions in each list; the multiplier list starts with silver and gold.
enum Digit { Black, Brown, Red, Orange, Yellow, Green, Blue, Violet, Grey, White };
// clang-format off
enum Multiplier { MSilver, MGold, MBlack, MBrown, MRed, MOrange, MYellow, MGreen, MBlue, MViolet, MGrey, MWhite };
// clang-format on
enum Tolerance { TSilver, TGold, TBrown, TRed, TGreen, TBlue, TViolet, TGrey };

inline TBandSelection threeBands(int d1, int d2, int m)
{
    return { 3, d1, d2, 0, m, 0, false, false };
}

inline TBandSelection fourBands(int d1, int d2, int m, int t)
{
    return { 4, d1, d2, 0, m, t, false, true };
}

inline TBandSelection fiveBands(int d1, int d2, int d3, int m, int t)
{
    return { 5, d1, d2, d3, m, t, true, true };
}

// Every field, so that a failure shows what differs.
inline std::string selectionText(const TBandSelection &s)
{
    return std::to_string(s.count) + " bands: " + std::to_string(s.d1) + " " + std::to_string(s.d2)
        + " " + std::to_string(s.d3) + " x" + std::to_string(s.m) + " t" + std::to_string(s.t) + " "
        + std::to_string(s.thirdDigitShown) + std::to_string(s.toleranceShown);
}

} // namespace bands
