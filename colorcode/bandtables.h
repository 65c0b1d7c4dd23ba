#pragma once

#include "colorcode/bandcolor.h"
#include "colorcode/paintcolor.h"

#include <array>
#include <cstddef>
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
    BandColor color;
    std::string_view name;
    PaintColor paint;
};

struct MultiplierColor
{
    BandColor color;
    std::string_view name;
    int powerOfTen;
    PaintColor paint;
};

struct ToleranceColor
{
    BandColor color;
    std::string_view name;
    std::string_view tolerance;
    int hundredthsOfPercent; // the tolerance as a number: 500 for ±5 %
    PaintColor paint;
};

inline constexpr std::array<DigitColor, 10> DigitColors { {
    { BandColor::Black, "Черный", Paint::Black },
    { BandColor::Brown, "Коричневый", Paint::Brown },
    { BandColor::Red, "Красный", Paint::Red },
    { BandColor::Orange, "Оранжевый", Paint::Orange },
    { BandColor::Yellow, "Желтый", Paint::Yellow },
    { BandColor::Green, "Зеленый", Paint::Green },
    { BandColor::Blue, "Синий", Paint::Blue },
    { BandColor::Violet, "Фиолетовый", Paint::Violet },
    { BandColor::Grey, "Серый", Paint::Grey },
    { BandColor::White, "Белый", Paint::White },
} };

inline constexpr std::array<MultiplierColor, 12> MultiplierColors { {
    { BandColor::Silver, "Серебряный", -2, Paint::Silver },
    { BandColor::Gold, "Золотой", -1, Paint::Gold },
    { BandColor::Black, "Черный", 0, Paint::Black },
    { BandColor::Brown, "Коричневый", 1, Paint::Brown },
    { BandColor::Red, "Красный", 2, Paint::Red },
    { BandColor::Orange, "Оранжевый", 3, Paint::Orange },
    { BandColor::Yellow, "Желтый", 4, Paint::Yellow },
    { BandColor::Green, "Зеленый", 5, Paint::Green },
    { BandColor::Blue, "Синий", 6, Paint::Blue },
    { BandColor::Violet, "Фиолетовый", 7, Paint::Violet },
    { BandColor::Grey, "Серый", 8, Paint::Grey },
    { BandColor::White, "Белый", 9, Paint::White },
} };

// Not the digit order: red (2 %) follows brown (1 %), and several colours have no tolerance.
// The texts keep their comma whatever the locale.
inline constexpr std::array<ToleranceColor, 8> ToleranceColors { {
    { BandColor::Silver, "Серебряный", "±10%", 1000, Paint::Silver },
    { BandColor::Gold, "Золотой", "±5%", 500, Paint::Gold },
    { BandColor::Brown, "Коричневый", "±1%", 100, Paint::Brown },
    { BandColor::Red, "Красный", "±2%", 200, Paint::Red },
    { BandColor::Green, "Зеленый", "±0,5%", 50, Paint::Green },
    { BandColor::Blue, "Синий", "±0,25%", 25, Paint::Blue },
    { BandColor::Violet, "Фиолетовый", "±0,1%", 10, Paint::Violet },
    { BandColor::Grey, "Серый", "±0,05%", 5, Paint::Grey },
} };

// Where a colour stands in a table, -1 where the table lacks it.
template <typename Table> constexpr int TableIndexOf(const Table &table, BandColor color)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].color == color)
            return static_cast<int>(i);
    return -1;
}

// Where a colour stands in each band table, -1 where that table lacks it.
struct BandTableIndexes
{
    int digit = -1; // DigitColors
    int multiplier = -1; // MultiplierColors
    int tolerance = -1; // ToleranceColors
};

constexpr BandTableIndexes TableIndexesOf(BandColor color)
{
    return { TableIndexOf(DigitColors, color), TableIndexOf(MultiplierColors, color),
        TableIndexOf(ToleranceColors, color) };
}

namespace BandTableChecks {

template <typename Table> constexpr bool eachColourOnce(const Table &table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (TableIndexOf(table, table[i].color) != static_cast<int>(i))
            return false;
    return true;
}

// A digit is its colour's place in BandColor, and each multiplier's power its place less two.
constexpr bool digitsInColourOrder()
{
    for (std::size_t i = 0; i < DigitColors.size(); ++i)
        if (DigitColors[i].color != static_cast<BandColor>(i)
            || MultiplierColors[i + 2].color != DigitColors[i].color)
            return false;
    for (std::size_t i = 0; i < MultiplierColors.size(); ++i)
        if (MultiplierColors[i].powerOfTen != static_cast<int>(i) - 2)
            return false;
    return true;
}

// A colour has one name and one paint, whichever table it is taken from.
constexpr bool coloursAlikeInEveryTable()
{
    for (const MultiplierColor &m : MultiplierColors) {
        const BandTableIndexes at = TableIndexesOf(m.color);
        if (at.digit >= 0
            && (DigitColors[std::size_t(at.digit)].name != m.name
                || DigitColors[std::size_t(at.digit)].paint != m.paint))
            return false;
        if (at.tolerance >= 0
            && (ToleranceColors[std::size_t(at.tolerance)].name != m.name
                || ToleranceColors[std::size_t(at.tolerance)].paint != m.paint))
            return false;
    }
    return true;
}

static_assert(eachColourOnce(DigitColors) && eachColourOnce(MultiplierColors)
        && eachColourOnce(ToleranceColors),
    "a band table holds each colour once");
static_assert(MultiplierColors.size() == BandColorCount,
    "every colour is a multiplier: the windows take its name and paint from that table");
static_assert(digitsInColourOrder(), "digits and multipliers follow BandColor's order");
static_assert(coloursAlikeInEveryTable(), "a colour is named and painted alike in every table");

} // namespace BandTableChecks

// The tolerance of a resistor that carries no tolerance band.
inline constexpr std::string_view NoToleranceBandText = "±20%";
inline constexpr int NoToleranceBandHundredthsOfPercent = 2000;

// Body, end caps and leads of the painted resistor.
inline constexpr PaintColor BodyColor { 240, 245, 224 };
