#pragma once

#include "colorcode/decimal.h"

#include <array>
#include <string_view>

// A unit a value is written in: one of it is 10^powerOfTen ohms.
struct UnitScale
{
    int powerOfTen;
    std::string_view unit;
};

inline constexpr UnitScale BaseUnit { 0, "Ом" };
// The prefixed units, largest first.
inline constexpr std::array<UnitScale, 3> UnitScales { {
    { 9, "ГОм" },
    { 6, "МОм" },
    { 3, "кОм" },
} };

// The unit a value of this many ohms is written in: the largest prefix it reaches (a value
// equal to a threshold takes the larger unit), else plain ohms. Any value a colour code gives
// is then below 1 000 in its unit.
inline UnitScale unitFor(const Decimal &ohms)
{
    for (const UnitScale &scale : UnitScales) {
        if (!ohms.isZero() && ohms.top() >= scale.powerOfTen)
            return scale;
    }
    return BaseUnit;
}

// The value in a unit: the same digits, the point moved.
inline Decimal inUnit(Decimal ohms, const UnitScale &scale)
{
    ohms.exponent -= scale.powerOfTen;
    return ohms;
}
