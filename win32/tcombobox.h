#pragma once

#include <windows.h>

// A pick-only list, one window while it is closed: its drop-down is made when it first opens.
// (The system's combo box makes a hidden drop-down window for every list at once, which under
// Wine costs the window's first frame as much as the rest of the form.)
//
// It speaks the combo box's messages the form uses: CB_ADDSTRING, CB_SETITEMDATA,
// CB_GETITEMDATA, CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT,
// CB_SETITEMHEIGHT (of the items), CB_GETDROPPEDSTATE, CB_SHOWDROPDOWN, WM_SETFONT and
// WM_GETTEXT (the chosen item's name). The parent paints the items, the closed field's too, as
// for an owner-drawn combo box (WM_DRAWITEM, ODT_COMBOBOX, the list as hwndItem), and hears of
// a choice as CBN_SELCHANGE, then CBN_CLOSEUP if the list was open. CB_SETCURSEL raises nothing.
//
// The keys are a combo box's: Up, Down, Left, Right, Home, End, Page Up and Page Down choose
// at once while the list is closed; F4, Alt+Down and Alt+Up open and close it; in the open
// list the arrows move the highlight, and Enter, Tab or a click chooses it; Escape, a click
// elsewhere or the focus going otherwise leaves the choice as it was. Letters typed within a
// second of each other find the next item whose name starts with them, whatever their case;
// the same letter again goes on to the next such item. The wheel steps through the items, or
// the highlight in the open list.
namespace TComboBox {

inline constexpr wchar_t ClassName[] = L"TComboBox";
inline constexpr wchar_t DropDownClassName[] = L"TComboBoxDropDown";

bool registerClasses(HINSTANCE instance);
// A closed list of the given place, with its items itemHeight high.
HWND create(HWND parent, int id, const RECT &place, int itemHeight, bool tabStop);

} // namespace TComboBox
