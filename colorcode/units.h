#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The prefixed units a value is scaled to, largest first; below a kilo-ohm it stays in ohms.
struct UnitScale
{
    std::int64_t ohms;
    std::string_view unit;
};

inline constexpr std::string_view BaseUnit = "Ом";
inline constexpr std::array<UnitScale, 3> UnitScales { {
    { 1'000'000'000, "ГОм" },
    { 1'000'000, "МОм" },
    { 1'000, "кОм" },
} };
