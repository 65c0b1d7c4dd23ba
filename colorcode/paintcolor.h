#pragma once

#include <cstdint>

// 24-bit RGB colour of our own, so that the colour code needs no GUI library.
struct PaintColor
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(PaintColor a, PaintColor b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
    friend constexpr bool operator!=(PaintColor a, PaintColor b) { return !(a == b); }
};
