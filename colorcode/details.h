#pragma once

#include "colorcode/bandselection.h"

#include <string>
#include <string_view>

// What the result line does not say, for its tooltip. Both throw RangeCheckError for an index
// outside its table, like ReadResistance.

// The range the tolerance allows, exact, in the line's unit: "от 4,465 до 4,935 кОм".
std::string ToleranceRange(
    const TBandSelection &selection, std::string_view decimalSeparator = ".");

// Whether the nominal value is a standard one for its tolerance (IEC 60063):
// "стандартный номинал ряда E24", naming the coarsest series that holds it, or a warning that
// the bands may have been read from the wrong end. Empty for zero ohms, which has no series.
std::string SeriesNote(const TBandSelection &selection);
