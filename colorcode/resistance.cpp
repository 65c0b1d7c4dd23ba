#include "colorcode/resistance.h"

#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"

#include <array>
#include <charconv>

namespace {

// Literals, so that 10^-2 and 10^-1 are the correctly rounded doubles rather than the result
// of a division.
constexpr std::array<double, 12> PowersOfTen { 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3,
                                               1e4,  1e5,  1e6, 1e7, 1e8, 1e9 };
static_assert(PowersOfTen.size() == MultiplierColors.size());

struct Scale
{
    double threshold;
    std::string_view unit;
};

// Checked one after another, each on what the one before left.
constexpr std::array<Scale, 3> Scales { {
        { 1e9, "ГОм" },
        { 1e6, "МОм" },
        { 1e3, "кОм" },
} };

// Fifteen significant digits print every value a colour code can give exactly (it never has
// more than three), and std::to_chars ignores the C library's locale, which a GUI application
// sets from the environment.
std::string numberText(double value, std::string_view decimalSeparator)
{
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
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

std::string ReadResistance(const TBandSelection &selection, std::string_view decimalSeparator)
{
    int significand = 10 * digitAt(selection.d1) + digitAt(selection.d2);
    if (selection.thirdDigitShown)
        significand = 10 * significand + digitAt(selection.d3);

    double value = significand * checkedAt(PowersOfTen, selection.m);

    std::string_view unit = "Ом";
    for (const Scale &scale : Scales) {
        if (value >= scale.threshold) {
            value /= scale.threshold;
            unit = scale.unit;
        }
    }

    const std::string_view tolerance = selection.toleranceShown
            ? checkedAt(ToleranceColors, selection.t).tolerance
            : NoToleranceBandText;

    std::string line = numberText(value, decimalSeparator);
    line += ' ';
    line += unit;
    line += ' ';
    line += tolerance;
    return line;
}
