#pragma once

// The colours a band can be painted. Each band table's entry names its colour, so that what a
// colour stands for is looked up by the colour itself, never by its name in the window.
enum class BandColor {
    Black,
    Brown,
    Red,
    Orange,
    Yellow,
    Green,
    Blue,
    Violet,
    Grey,
    White,
    Gold,
    Silver
};
inline constexpr int BandColorCount = 12;
