#pragma once

#include "colorcode/paintcolor.h"

#include <array>
#include <string_view>

// The band colours a user can pick. A selector's position is directly an index into its
// table, so the order of every table is the order of its list in the window.

namespace Paint {
inline constexpr PaintColor Silver { 192, 192, 192 };
inline constexpr PaintColor Gold { 236, 240, 9 };
inline constexpr PaintColor Black { 0, 0, 0 };
inline constexpr PaintColor Brown { 118, 52, 0 };
inline constexpr PaintColor Red { 255, 0, 0 };
inline constexpr PaintColor Orange { 255, 100, 0 };
inline constexpr PaintColor Yellow { 255, 255, 0 };
inline constexpr PaintColor Green { 0, 128, 0 };
inline constexpr PaintColor Blue { 0, 0, 255 };
inline constexpr PaintColor Violet { 255, 0, 255 };
inline constexpr PaintColor Grey { 128, 128, 128 };
inline constexpr PaintColor White { 255, 255, 255 };
} // namespace Paint

// The digit a colour stands for is its index.
struct DigitColor
{
    std::string_view name;
    PaintColor paint;
};

struct MultiplierColor
{
    std::string_view name;
    int powerOfTen;
    PaintColor paint;
};

struct ToleranceColor
{
    std::string_view name;
    std::string_view tolerance;
    int hundredthsOfPercent; // the tolerance as a number: 500 for ±5 %
    PaintColor paint;
};

inline constexpr std::array<DigitColor, 10> DigitColors { {
    { "Черный", Paint::Black },
    { "Коричневый", Paint::Brown },
    { "Красный", Paint::Red },
    { "Оранжевый", Paint::Orange },
    { "Желтый", Paint::Yellow },
    { "Зеленый", Paint::Green },
    { "Синий", Paint::Blue },
    { "Фиолетовый", Paint::Violet },
    { "Серый", Paint::Grey },
    { "Белый", Paint::White },
} };

inline constexpr std::array<MultiplierColor, 12> MultiplierColors { {
    { "Серебряный", -2, Paint::Silver },
    { "Золотой", -1, Paint::Gold },
    { "Черный", 0, Paint::Black },
    { "Коричневый", 1, Paint::Brown },
    { "Красный", 2, Paint::Red },
    { "Оранжевый", 3, Paint::Orange },
    { "Желтый", 4, Paint::Yellow },
    { "Зеленый", 5, Paint::Green },
    { "Синий", 6, Paint::Blue },
    { "Фиолетовый", 7, Paint::Violet },
    { "Серый", 8, Paint::Grey },
    { "Белый", 9, Paint::White },
} };

// Not the digit order: red (2 %) follows brown (1 %), and several colours have no tolerance.
// The texts keep their comma whatever the locale.
inline constexpr std::array<ToleranceColor, 8> ToleranceColors { {
    { "Серебряный", "±10%", 1000, Paint::Silver },
    { "Золотой", "±5%", 500, Paint::Gold },
    { "Коричневый", "±1%", 100, Paint::Brown },
    { "Красный", "±2%", 200, Paint::Red },
    { "Зеленый", "±0,5%", 50, Paint::Green },
    { "Синий", "±0,25%", 25, Paint::Blue },
    { "Фиолетовый", "±0,1%", 10, Paint::Violet },
    { "Серый", "±0,05%", 5, Paint::Grey },
} };

// The tolerance of a resistor that carries no tolerance band.
inline constexpr std::string_view NoToleranceBandText = "±20%";
inline constexpr int NoToleranceBandHundredthsOfPercent = 2000;

// Body, end caps and leads of the painted resistor.
inline constexpr PaintColor BodyColor { 240, 245, 224 };
