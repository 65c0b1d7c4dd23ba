#pragma once

// The main window's form as data: every control with its parent, place, size and texts. The
// table is generated at build time from qt/mainunit.ui, the form's one description, for
// the windows that cannot load it themselves.

enum class ControlKind { Image, Panel, List, StaticText, SpinEdit, Label };

// Which band table fills a list, by the table's name, as the form gives it.
enum class ListItems { None, DigitColors, MultiplierColors, ToleranceColors };

struct FormControl
{
    const char *name; // ComboBox1, SpinEdit1 …
    ControlKind kind;
    int parent; // index into the table; -1: the window itself
    int left, top, width, height; // in the parent's client area, at 96 dots per inch
    const char *text; // UTF-8; empty where the control shows none
    const char *accessibleName;
    const char *accessibleDescription;
    int tabOrder; // position in the window's Tab order; -1: takes no focus
    ListItems items;
    int minValue, maxValue, value; // spin edits only
};

struct FormWindow
{
    const char *title;
    int left, top; // where it opens
    int clientWidth, clientHeight;
};
