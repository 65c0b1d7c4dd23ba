#pragma once

// Exact models of what the core gives, worked out independently of its code, and checks of the
// core against them that return their failures as text. Plain C++: the Qt tests and the plain
// core_checks program, which is also built for Windows, run the same checks.

#include "colorcode/bandselection.h"
#include "colorcode/paintcolor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PictureSurface;

namespace CoreOracle {

// The line for significand × 10^(multiplierIndex − 2) ohms, with a comma, worked out with
// integers only.
std::string exactLine(int significand, int multiplierIndex, std::string_view tolerance);

// ReadResistance against exactLine for every selection of 3, 4 and 5 bands; `checked` counts
// the selections read.
std::vector<std::string> checkEverySelection(int &checked);

// The five band slots of the picture, left to right; an empty slot shows bare body.
using SlotColors = std::array<std::optional<PaintColor>, 5>;
inline constexpr std::array<int, 5> SlotLeft { 85, 105, 125, 145, 165 };

// What the resistor looks like at a pixel with these bands; no bands: the bare outline.
PaintColor expectedPixel(int x, int y, const SlotColors &bands = {});

// The bands a selection should paint, from the band tables by the band count.
SlotColors expectedSlots(const TBandSelection &selection);

// Every pixel of a painted surface against expectedPixel.
std::vector<std::string> checkPicture(const PictureSurface &surface, const SlotColors &bands);

// The picture after painting sequences of selections: every colour of every table in every
// slot that shows it, all band counts, repaints over other bands, and a range error part-way.
std::vector<std::string> checkPictures(int &checked);

} // namespace CoreOracle
