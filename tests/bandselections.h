#pragma once

// Band selections for tests, spelt by colour: fourBands(Yellow, Violet, MRed, TGold).

#include "colorcode/bandselection.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(TBandSelection)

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
inline QString text(const TBandSelection &s)
{
    return QString("%1 bands: %2 %3 %4 x%5 t%6 %7%8")
        .arg(s.count)
        .arg(s.d1)
        .arg(s.d2)
        .arg(s.d3)
        .arg(s.m)
        .arg(s.t)
        .arg(s.thirdDigitShown)
        .arg(s.toleranceShown);
}

} // namespace bands
