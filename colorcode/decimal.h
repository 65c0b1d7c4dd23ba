#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A number exactly: digits × 10^exponent, the digits without leading or trailing zeros, so that
// equal values are equal here too. No digits is zero.
struct Decimal
{
    std::string digits;
    std::int64_t exponent = 0;

    bool isZero() const { return digits.empty(); }
    // The power of ten of the first significant digit.
    std::int64_t top() const { return std::int64_t(digits.size()) + exponent - 1; }
    // The digit at 10^power: 0 outside the significant ones.
    int digitAt(std::int64_t power) const
    {
        const std::int64_t index = top() - power;
        return index >= 0 && index < std::int64_t(digits.size()) ? digits[std::size_t(index)] - '0'
                                                                 : 0;
    }
};

// digits × 10^exponent, any zeros at either end of the digits dropped.
Decimal MakeDecimal(std::string_view digits, std::int64_t exponent);
// amount × 10^exponent, amount not negative.
Decimal MakeDecimal(std::int64_t amount, std::int64_t exponent);

// 10^exponent for exponent 0 to 18, exactly.
std::int64_t PowerOfTen(int exponent);

// The value in plain notation with the given separator, as a person writes it: "4,7", "0,01",
// "4700". Never an exponent, so the caller keeps exponents small.
std::string DecimalText(const Decimal &value, std::string_view separator);
