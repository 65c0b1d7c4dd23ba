#pragma once

#include <cstddef>
#include <stdexcept>

// Raised for an index outside its band table; the window shows the message to the user.
class RangeCheckError : public std::out_of_range
{
public:
    RangeCheckError()
        : std::out_of_range("Range check error")
    {
    }
};

template <typename Table> const auto &checkedAt(const Table &table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        throw RangeCheckError();
    return table[static_cast<std::size_t>(index)];
}
