#pragma once

#include "colorcode/bandselection.h"

#include <string>
#include <string_view>

// The result line, e.g. "4,7 кОм ±5%": the nominal value scaled to a unit with a prefix, and
// the tolerance, as UTF-8. Only the shown selectors count; the band count is not read.
// Throws RangeCheckError for an index outside its table.
std::string ReadResistance(
    const TBandSelection &selection, std::string_view decimalSeparator = ".");

// The significant digits the shown digit bands give: 0 to 99, or 0 to 999 with a third digit.
// Throws RangeCheckError like ReadResistance.
int Significand(const TBandSelection &selection);
