#include "colorcode/resistance.h"

#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"
#include "colorcode/units.h"

#include <array>
#include <charconv>

namespace {

// Literals, so that 10^-2 and 10^-1 are the correctly rounded doubles rather than the result
// of a division.
constexpr std::array<double, 12> PowersOfTen { 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
    1e8, 1e9 };
static_assert(PowersOfTen.size() == MultiplierColors.size());

// Fifteen significant digits print every value a colour code can give exactly (it never has
// more than three), and std::to_chars ignores the C library's locale, which a GUI application
// sets from the environment.
std::string numberText(double value, std::string_view decimalSeparator)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    std::string text;
    for (const char *p = buffer.data(); p != result.ptr; ++p) {
        if (*p == '.')
            text += decimalSeparator;
        else
            text += *p;
    }
    return text;
}

// The digit a band stands for is its index in the table.
int digitAt(int index)
{
    checkedAt(DigitColors, index);
    return index;
}

} // namespace

int Significand(const TBandSelection &selection)
{
    int significand = 10 * digitAt(selection.d1) + digitAt(selection.d2);
    if (selection.thirdDigitShown)
        significand = 10 * significand + digitAt(selection.d3);
    return significand;
}

std::string ReadResistance(const TBandSelection &selection, std::string_view decimalSeparator)
{
    const double value = Significand(selection) * checkedAt(PowersOfTen, selection.m);
    const UnitScale unit = unitFor(value);

    const std::string_view tolerance = selection.toleranceShown
        ? checkedAt(ToleranceColors, selection.t).tolerance
        : NoToleranceBandText;

    std::string line = numberText(value / static_cast<double>(unit.ohms), decimalSeparator);
    line += ' ';
    line += unit.unit;
    line += ' ';
    line += tolerance;
    return line;
}
