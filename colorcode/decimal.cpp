/*
 * Builds exact decimals by trimming zeros from digit strings and writes them back by placing the
 * point, using integers and text only.
 */
#include "colorcode/decimal.h"

Decimal MakeDecimal(std::string_view digits, std::int64_t exponent)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return {};
    const auto last = digits.find_last_not_of('0');
    // Each trailing zero dropped adds one to the exponent: "4700" with exponent -2 becomes "47"
    // with exponent 0.
    return { std::string(digits.substr(first, last - first + 1)),
        exponent + std::int64_t(digits.size() - 1 - last) };
}

Decimal MakeDecimal(std::int64_t amount, std::int64_t exponent)
{
    return MakeDecimal(std::to_string(amount), exponent);
}

std::int64_t PowerOfTen(int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

std::string DecimalText(const Decimal &value, std::string_view separator)
{
    if (value.isZero())
        return "0";
    if (value.exponent >= 0)
        return value.digits + std::string(std::size_t(value.exponent), '0');
    // Digits left of the point; at zero or below, zeros fill the gap: "47" with exponent -1 gives
    // 1, so "4.7", and "1" with -2 gives -1, so "0.01".
    const std::int64_t wholeDigits = std::int64_t(value.digits.size()) + value.exponent;
    std::string text;
    if (wholeDigits > 0) {
        text = value.digits.substr(0, std::size_t(wholeDigits));
        text += separator;
        text += value.digits.substr(std::size_t(wholeDigits));
    } else {
        text = "0";
        text += separator;
        text += std::string(std::size_t(-wholeDigits), '0');
        text += value.digits;
    }
    return text;
}
