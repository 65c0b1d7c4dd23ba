/*
 * Turns a band table's name into a list kind, and a list kind into the names and paints that fill
 * the list, so a form gets from text to items in two calls.
 */
#include "form/listitems.h"

#include "colorcode/bandtables.h"

#include <utility>

namespace {

// Keeps the table's order, so an item's index in the list is also its index in the table.
template <typename Table> std::vector<ListItem> itemsOf(const Table &table)
{
    std::vector<ListItem> items;
    items.reserve(table.size());
    for (const auto &entry : table)
        items.push_back({ entry.name, entry.paint });
    return items;
}

} // namespace

std::vector<ListItem> listItemsOf(ListItems items)
{
    switch (items) {
    case ListItems::DigitColors:
        return itemsOf(DigitColors);
    case ListItems::MultiplierColors:
        return itemsOf(MultiplierColors);
    case ListItems::ToleranceColors:
        return itemsOf(ToleranceColors);
    case ListItems::None:
        break;
    }
    return {};
}

ListItems listItemsNamed(std::string_view bandTable)
{
    static constexpr std::pair<std::string_view, ListItems> tables[] {
        { "DigitColors", ListItems::DigitColors },
        { "MultiplierColors", ListItems::MultiplierColors },
        { "ToleranceColors", ListItems::ToleranceColors },
    };
    for (const auto &[name, items] : tables)
        if (name == bandTable)
            return items;
    // An unknown name ends here, and listItemsOf then gives an empty list.
    return ListItems::None;
}
