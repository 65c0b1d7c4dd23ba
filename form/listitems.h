#pragma once

#include "colorcode/paintcolor.h"
#include "form/formdescription.h"

#include <string_view>
#include <vector>

// One item of a colour list: its name and the colour of its swatch.
struct ListItem
{
    std::string_view name;
    PaintColor paint;
};

// The items of a list, in the order of its band table; none for ListItems::None.
std::vector<ListItem> listItemsOf(ListItems items);

// The list a form fills from the band table it names ("DigitColors" …); None for a name of no
// table.
ListItems listItemsNamed(std::string_view bandTable);
