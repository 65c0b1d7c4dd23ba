#include "colorcode/details.h"

#include "colorcode/bandtables.h"
#include "colorcode/decimal.h"
#include "colorcode/eseries.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"
#include "colorcode/units.h"

#include <algorithm>
#include <cstdint>

namespace {

int toleranceHundredthsOfPercent(const TBandSelection &selection)
{
    return selection.toleranceShown ? checkedAt(ToleranceColors, selection.t).hundredthsOfPercent
                                    : NoToleranceBandHundredthsOfPercent;
}

bool holds(const ESeries &series, int threeDigits)
{
    const int wanted = series.digits == 2 ? threeDigits / 10 : threeDigits;
    if (series.digits == 2 && threeDigits % 10 != 0)
        return false;
    return std::binary_search(series.values, series.values + series.count, wanted);
}

// The finest series a tolerance implies: E24 and everything in it for 5 % and wider.
std::string_view finestSeriesFor(int hundredthsOfPercent)
{
    if (hundredthsOfPercent <= 50)
        return "E192";
    if (hundredthsOfPercent <= 100)
        return "E96";
    if (hundredthsOfPercent <= 200)
        return "E48";
    return "E24";
}

} // namespace

std::string ToleranceRange(const TBandSelection &selection, std::string_view decimalSeparator)
{
    // In micro-ohms every nominal value and both limits are whole numbers: the value is
    // significand × 10^(m − 2) Ω, the tolerance a count of hundredths of a per cent.
    const std::int64_t scaled = Significand(selection)
        * PowerOfTen(checkedAt(MultiplierColors, selection.m).powerOfTen + 2);
    const std::int64_t nominal = scaled * 10'000;
    const std::int64_t deviation = scaled * toleranceHundredthsOfPercent(selection);
    const auto microOhms = [](std::int64_t amount) { return MakeDecimal(amount, -6); };
    const UnitScale unit = unitFor(microOhms(nominal));

    std::string text = "от ";
    text += DecimalText(inUnit(microOhms(nominal - deviation), unit), decimalSeparator);
    text += " до ";
    text += DecimalText(inUnit(microOhms(nominal + deviation), unit), decimalSeparator);
    text += ' ';
    text += unit.unit;
    return text;
}

std::string SeriesNote(const TBandSelection &selection)
{
    const int significand = Significand(selection);
    const int hundredthsOfPercent = toleranceHundredthsOfPercent(selection);
    checkedAt(MultiplierColors, selection.m); // no effect on the digits, but it must be real
    if (significand == 0)
        return {};

    // The multiplier is a power of ten, so the significant digits are the significand's.
    int threeDigits = significand;
    while (threeDigits < 100)
        threeDigits *= 10;

    const std::string_view finest = finestSeriesFor(hundredthsOfPercent);
    for (const ESeries &series : PreferredSeries) {
        if (holds(series, threeDigits))
            return "стандартный номинал ряда " + std::string(series.name);
        if (series.name == finest)
            break;
    }
    return "нестандартный номинал — проверьте порядок полос";
}
