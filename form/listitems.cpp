#include "form/listitems.h"

#include "colorcode/bandtables.h"

namespace {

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
    case ListItems::Digits:
        return itemsOf(DigitColors);
    case ListItems::Multipliers:
        return itemsOf(MultiplierColors);
    case ListItems::Tolerances:
        return itemsOf(ToleranceColors);
    case ListItems::None:
        break;
    }
    return {};
}
