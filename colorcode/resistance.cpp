#include "colorcode/resistance.h"

#include "colorcode/bandtables.h"
#include "colorcode/decimal.h"
#include "colorcode/rangeerror.h"
#include "colorcode/units.h"

namespace {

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
    // Counted in hundredths of an ohm every value is a whole number, and written out exactly.
    const std::int64_t hundredths = Significand(selection)
        * PowerOfTen(checkedAt(MultiplierColors, selection.m).powerOfTen + 2);
    const Decimal value = MakeDecimal(hundredths, -2);
    const UnitScale unit = unitFor(value);

    const std::string_view tolerance = selection.toleranceShown
        ? checkedAt(ToleranceColors, selection.t).tolerance
        : NoToleranceBandText;

    std::string line = DecimalText(inUnit(value, unit), decimalSeparator);
    line += ' ';
    line += unit.unit;
    line += ' ';
    line += tolerance;
    return line;
}
