#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A unit a value is written in, and how many ohms make one of it.
struct UnitScale
{
    std::int64_t ohms;
    std::string_view unit;
};

inline constexpr UnitScale BaseUnit { 1, "Ом" };
// The prefixed units, largest first.
inline constexpr std::array<UnitScale, 3> UnitScales { {
    { 1'000'000'000, "ГОм" },
    { 1'000'000, "МОм" },
    { 1'000, "кОм" },
} };

// The unit a value of this many ohms is written in: the largest prefix it reaches (a value
// equal to a threshold takes the larger unit), else plain ohms. Any value a colour code gives
// is then below 1 000 in its unit.
constexpr UnitScale unitFor(double ohms)
{
    for (const UnitScale &scale : UnitScales) {
        if (ohms >= static_cast<double>(scale.ohms))
            return scale;
    }
    return BaseUnit;
}
