#pragma once

#include "colorcode/paintcolor.h"
#include "photo/bandreader.h"

#include <array>

// The paints as real resistors wear them, in sRGB under daylight: what a photo is compared
// with. Not the band tables' swatches, which are made to be told apart on a screen.
struct RealPaint
{
    BandColor color;
    PaintColor srgb;
    bool metallic;
};

inline constexpr std::array<RealPaint, BandColorCount> RealPaints { {
    { BandColor::Black, { 34, 31, 30 }, false },
    { BandColor::Brown, { 105, 52, 32 }, false }, // dark, reddish
    { BandColor::Red, { 186, 34, 32 }, false },
    { BandColor::Orange, { 226, 108, 32 }, false },
    { BandColor::Yellow, { 232, 196, 42 }, false },
    { BandColor::Green, { 38, 132, 64 }, false },
    { BandColor::Blue, { 38, 72, 168 }, false },
    { BandColor::Violet, { 118, 58, 138 }, false },
    { BandColor::Grey, { 126, 126, 124 }, false },
    { BandColor::White, { 236, 234, 226 }, false },
    { BandColor::Gold, { 186, 146, 62 }, true }, // metallic ochre
    { BandColor::Silver, { 188, 190, 194 }, true },
} };

// Carbon film bodies are beige, metal film ones light blue.
inline constexpr PaintColor BeigeBodyPaint { 214, 186, 146 };
inline constexpr PaintColor BlueBodyPaint { 96, 158, 206 };
