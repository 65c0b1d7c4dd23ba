/*
 * Finds the row a band colour has in each of the three band tables, by searching each table
 * separately for the colour's name.
 */
#include "photo/types.h"

#include "colorcode/bandtables.h"

#include <array>
#include <string_view>

namespace {

// The names the band tables give each colour.
constexpr std::array<std::string_view, BandColorCount> TableNames { {
    "Черный",
    "Коричневый",
    "Красный",
    "Оранжевый",
    "Желтый",
    "Зеленый",
    "Синий",
    "Фиолетовый",
    "Серый",
    "Белый",
    "Золотой",
    "Серебряный",
} };

template <typename Table> int indexByName(const Table &table, std::string_view name)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

BandTableIndexes TableIndexesOf(BandColor color)
{
    // The enum value is the subscript, so TableNames has to keep BandColor's order: Gold is 10 and
    // picks "Золотой".
    const std::string_view name = TableNames[static_cast<std::size_t>(color)];
    return { indexByName(DigitColors, name), indexByName(MultiplierColors, name),
        indexByName(ToleranceColors, name) };
}
