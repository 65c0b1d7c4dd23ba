/*
 * Implements a drop-down list control with two window classes: a field that stays in the parent
 * and a popup made when the list first opens. Both windows reach one State through their user
 * data; the field's procedure creates it and deletes it, so the popup must not outlive it. Code
 * drives the control with the system's CB_ messages, while keys, wheel and mouse end in moveTo or
 * closeList, which pass a choice on to choose. The parent hears of it through WM_COMMAND and
 * paints the items through WM_DRAWITEM. registerClasses has to succeed before create can make a
 * field.
 */
#include "win32/tcombobox.h"

#include "win32/accessibility.h"
#include "win32/dpi.h"

#include <windowsx.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace TComboBox {

namespace {

    constexpr DWORD TypingPause = 1000; // ms between letters that still make one prefix
    constexpr int ButtonWidth = 17; // the drop-down button's, at 96 dots per inch

    // An entry of the list. The data is the caller's own value, handed back by CB_GETITEMDATA and
    // in each WM_DRAWITEM for the item.
    struct Item
    {
        std::wstring name;
        LPARAM data = 0;
    };

    // Allocated in listProc at WM_NCCREATE and freed at WM_NCDESTROY. Items are only ever
    // appended, so an index that was valid stays valid; -1 stands for no item in both chosen and
    // highlighted.
    struct State
    {
        HWND list = nullptr;
        HWND dropDown = nullptr; // made when the list first opens
        std::vector<Item> items;
        int chosen = -1;
        // Set from chosen at each opening. It becomes the choice only when the list closes with
        // chooseHighlighted, so Escape can drop it.
        int highlighted = -1; // in the open list
        int itemHeight = 20;
        HFONT font = nullptr;
        bool open = false;
        std::wstring typed;
        DWORD typedAt = 0;
        int wheel = 0; // wheel movement short of a whole step

        int count() const { return int(items.size()); }
        bool has(int index) const { return index >= 0 && index < count(); }
    };

    // Null until WM_NCCREATE has stored the pointer and again once WM_NCDESTROY has cleared it;
    // both window procedures then leave the message to DefWindowProcW.
    State *stateOf(HWND window)
    {
        return reinterpret_cast<State *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }

    // Sent, not posted: the parent's handler runs before this returns and may query or change the
    // list, so callers put the state in order first.
    void notify(const State &list, int code)
    {
        SendMessageW(GetParent(list.list), WM_COMMAND,
            MAKEWPARAM(UINT(GetDlgCtrlID(list.list)), UINT(code)), LPARAM(list.list));
    }

    // The parent paints each item, as for an owner-drawn combo box.
    void drawItem(const State &list, HDC dc, int index, const RECT &box, UINT itemState)
    {
        DRAWITEMSTRUCT item {};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = UINT(GetDlgCtrlID(list.list));
        item.itemID = UINT(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = itemState;
        item.hwndItem = list.list;
        item.hDC = dc;
        item.rcItem = box;
        // With nothing chosen the index is -1: the parent then gets an itemID of UINT(-1) and zero
        // data, and must check for that before looking up an item.
        item.itemData = list.has(index) ? ULONG_PTR(list.items[std::size_t(index)].data) : 0;
        SendMessageW(GetParent(list.list), WM_DRAWITEM, item.CtlID, LPARAM(&item));
    }

    // Sunken, with the scroll bar's drop-down arrow, as the spin edit beside it is drawn.
    // (The visual style's look costs a tenth of the window's first frame under Wine.)
    void paintList(const State &list)
    {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(list.list, &paint);
        const bool enabled = IsWindowEnabled(list.list) != FALSE;
        RECT content;
        GetClientRect(list.list, &content);
        // BF_ADJUST shrinks content to the inside of the edge, so everything after this is laid
        // out within the border.
        DrawEdge(dc, &content, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &content, GetSysColorBrush(COLOR_WINDOW));
        RECT button = content;
        // The max keeps the button inside a field narrower than the button itself.
        button.left
            = std::max(content.left, button.right - Scale { windowDpi(list.list) }(ButtonWidth));
        DrawFrameControl(dc, &button, DFC_SCROLL,
            DFCS_SCROLLCOMBOBOX | (list.open ? DFCS_PUSHED | DFCS_FLAT : 0)
                | (enabled ? 0 : DFCS_INACTIVE));
        content.right = button.left;
        InflateRect(&content, -1, -1);
        const bool focused = GetFocus() == list.list;
        drawItem(list, dc, list.chosen, content,
            ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0)
                | (enabled ? 0 : ODS_DISABLED));
        EndPaint(list.list, &paint);
    }

    // Row n covers n * itemHeight to (n + 1) * itemHeight, with no scrolling: at a height of 20,
    // row 2 runs from 40 to 60. itemAt relies on the same layout to turn a point into an index.
    void paintDropDown(const State &list)
    {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(list.dropDown, &paint);
        RECT client;
        GetClientRect(list.dropDown, &client);
        for (int index = 0; index < list.count(); ++index) {
            const RECT box { 0, index * list.itemHeight, client.right,
                (index + 1) * list.itemHeight };
            RECT painted;
            // Rows outside the update area are skipped, which spares the parent a WM_DRAWITEM for
            // each.
            if (IntersectRect(&painted, &box, &paint.rcPaint))
                drawItem(list, dc, index, box, index == list.highlighted ? ODS_SELECTED : 0);
        }
        EndPaint(list.dropDown, &paint);
    }

    // Below the field, or above it where the screen has no room below.
    void placeDropDown(const State &list)
    {
        RECT field;
        GetWindowRect(list.list, &field);
        // The client area is sized to hold all the rows, then grown by the border: five rows of 20
        // need 100 inside. Only the height of the result is used, as the popup's outer width is
        // the field's.
        RECT frame { 0, 0, field.right - field.left, list.count() * list.itemHeight };
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(list.dropDown, GWL_STYLE)), FALSE,
            DWORD(GetWindowLongPtrW(list.dropDown, GWL_EXSTYLE)));
        const int height = frame.bottom - frame.top;
        MONITORINFO monitor {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(list.list, MONITOR_DEFAULTTONEAREST), &monitor);
        int top = field.bottom;
        // It goes above only if it fits there; otherwise it stays below, even if cut off. With the
        // work area from 0 to 1000, a field from 950 to 975 and a height of 102, the bottom would
        // be 1077, so the top becomes 848.
        if (top + height > monitor.rcWork.bottom && field.top - height >= monitor.rcWork.top)
            top = field.top - height;
        // SWP_NOACTIVATE leaves activation and focus with the field, which handles the keys. This
        // call also shows the popup, so it serves both for opening and for resizing an open list.
        SetWindowPos(list.dropDown, HWND_TOPMOST, field.left, top, field.right - field.left, height,
            SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // A choice from code raises nothing; the user's raises CBN_SELCHANGE.
    void setChosen(State &list, int index)
    {
        // Not checked here: callers pass a valid index, or -1 for no choice.
        list.chosen = index;
        if (list.open) {
            list.highlighted = index;
            InvalidateRect(list.dropDown, nullptr, FALSE);
        }
        InvalidateRect(list.list, nullptr, FALSE);
        // Tells screen readers of the new value, whether it came from code or from the user.
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, list.list, OBJID_CLIENT, CHILDID_SELF);
    }

    // The way in for the user's choices. An index out of range or the one already chosen is
    // dropped, so Enter on an unchanged item raises no CBN_SELCHANGE, and a highlight of -1 does
    // no harm.
    void choose(State &list, int index)
    {
        if (!list.has(index) || index == list.chosen)
            return;
        setChosen(list, index);
        notify(list, CBN_SELCHANGE);
    }

    void openList(State &list)
    {
        if (list.open || list.items.empty() || !IsWindowVisible(list.list))
            return;
        // The popup gets the State as its creation parameter, which dropDownProc stores at
        // WM_NCCREATE. It is then kept and only hidden between openings.
        if (!list.dropDown) {
            // Owned by the top-level window, so that it floats above it and goes with it.
            list.dropDown = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, DropDownClassName,
                nullptr, WS_POPUP | WS_BORDER, 0, 0, 0, 0, GetAncestor(list.list, GA_ROOT), nullptr,
                GetModuleHandleW(nullptr), &list);
            if (!list.dropDown)
                return;
        }
        // Sent before the popup is measured, so items the parent adds in its handler are counted
        // by placeDropDown.
        notify(list, CBN_DROPDOWN);
        list.open = true;
        list.highlighted = list.chosen;
        placeDropDown(list);
        // The drop-down hears every click while open, to close on one elsewhere.
        SetCapture(list.dropDown);
        InvalidateRect(list.list, nullptr, FALSE);
    }

    // Closes the popup, with the highlighted item becoming the choice if asked. It does nothing on
    // a closed list, so the many events that close one may call it freely.
    void closeList(State &list, bool chooseHighlighted)
    {
        if (!list.open)
            return;
        list.open = false; // first: giving up the capture comes back here
        ShowWindow(list.dropDown, SW_HIDE);
        // The capture may already belong to another window, as when its loss is what closes the
        // list; releasing it then would take it from that window.
        if (GetCapture() == list.dropDown)
            ReleaseCapture();
        InvalidateRect(list.list, nullptr, FALSE);
        // The list already counts as closed here, so the parent gets CBN_SELCHANGE first and
        // CBN_CLOSEUP after it.
        if (chooseHighlighted)
            choose(list, list.highlighted);
        notify(list, CBN_CLOSEUP);
    }

    void toggle(State &list)
    {
        if (list.open)
            closeList(list, true);
        else
            openList(list);
    }

    // The keys move the highlight in the open list, the choice in the closed one.
    void moveTo(State &list, int index)
    {
        // Needs at least one item: for an empty list the upper bound would be -1, below the lower
        // one, which std::clamp does not allow. The callers check for that. Steps past either end
        // stop there and do not wrap.
        index = std::clamp(index, 0, list.count() - 1);
        if (!list.open) {
            choose(list, index);
        } else if (index != list.highlighted) {
            list.highlighted = index;
            InvalidateRect(list.dropDown, nullptr, FALSE);
        }
    }

    // True when the key was used; on false listProc passes it to DefWindowProcW.
    bool keyDown(State &list, WPARAM key)
    {
        if (list.items.empty())
            return false;
        // Movement starts from the highlight while open and from the choice while closed, matching
        // what moveTo will change.
        const int at = list.open ? list.highlighted : list.chosen;
        switch (key) {
        case VK_F4:
            toggle(list);
            return true;
        case VK_RETURN:
        case VK_ESCAPE:
            if (!list.open)
                return false;
            closeList(list, key == VK_RETURN);
            return true;
        case VK_UP:
        case VK_LEFT:
            // With nothing chosen, Up goes to the first item, as Down does by -1 + 1. From item 0
            // it asks for -1, which moveTo clamps back to 0.
            moveTo(list, at < 0 ? 0 : at - 1);
            return true;
        case VK_DOWN:
        case VK_RIGHT:
            moveTo(list, at + 1);
            return true;
        case VK_HOME:
        case VK_PRIOR: // a page is the whole list, which drops down entire
            moveTo(list, 0);
            return true;
        case VK_END:
        case VK_NEXT:
            moveTo(list, list.count() - 1);
            return true;
        }
        return false;
    }

    // Upper-cases character by character without changing the length, so prefixes of equal length
    // can be compared directly.
    std::wstring upper(std::wstring_view text)
    {
        std::wstring result(text);
        if (!result.empty())
            CharUpperBuffW(result.data(), DWORD(result.size()));
        return result;
    }

    // The same letter again goes on to the next item with it; other letters lengthen the
    // prefix, which the current item may still match.
    void typeAhead(State &list, wchar_t letter)
    {
        const DWORD now = GetTickCount();
        // Unsigned subtraction gives the right interval even when the tick count wraps round to
        // zero between two letters.
        if (now - list.typedAt > TypingPause)
            list.typed.clear();
        list.typedAt = now;
        list.typed += upper(std::wstring_view(&letter, 1));
        // A single letter counts as the same letter too, so a first press already moves on from
        // the current item.
        const bool sameLetter = list.typed.find_first_not_of(list.typed[0]) == std::wstring::npos;
        const std::wstring_view prefix
            = sameLetter ? std::wstring_view(list.typed).substr(0, 1) : list.typed;
        const int at = list.open ? list.highlighted : list.chosen;
        // Take Black, Brown, Blue with Black chosen. "B" starts at 1 and finds Brown. "R" next
        // makes "BR", starts at Brown itself and stays there; "L" instead makes "BL" and goes on
        // to Blue. With nothing chosen both cases start at 0.
        const int first = sameLetter ? at + 1 : std::max(at, 0);
        for (int step = 0; step < list.count(); ++step) {
            // The search wraps past the end and looks at each item once. If none matches, the
            // position stays but the typed letters remain until the pause or the loss of focus.
            const int index = (first + step) % list.count();
            const std::wstring &name = list.items[std::size_t(index)].name;
            if (upper(std::wstring_view(name).substr(0, prefix.size())) == prefix) {
                moveTo(list, index);
                return;
            }
        }
    }

    // Fine-grained wheels send less than WHEEL_DELTA (120) at a time. Three movements of 50 add up
    // to 150: one step, with 30 kept for the next. Division truncates towards zero, so -150
    // likewise gives -1 and leaves -30.
    void wheel(State &list, int delta)
    {
        list.wheel += delta;
        const int steps = list.wheel / WHEEL_DELTA;
        list.wheel -= steps * WHEEL_DELTA;
        if (steps != 0 && !list.items.empty())
            moveTo(list, (list.open ? list.highlighted : list.chosen) - steps);
    }

    // The size counts the closing null, the result does not: a name of six letters in a buffer of
    // four gives three letters, a null and 3.
    LRESULT copyName(const State &list, int index, wchar_t *buffer, std::size_t size)
    {
        if (!list.has(index))
            return CB_ERR;
        if (!buffer || size == 0)
            return 0;
        const std::wstring &name = list.items[std::size_t(index)].name;
        const std::size_t copied = std::min(name.size(), size - 1);
        std::copy_n(name.begin(), copied, buffer);
        buffer[copied] = L'\0';
        return LRESULT(copied);
    }

    LRESULT comboMessage(State &list, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The cast turns WPARAM(-1), which CB_SETCURSEL takes as no choice, back into -1.
        const int index = int(wParam);
        switch (message) {
        case CB_ADDSTRING: {
            const auto *name = reinterpret_cast<const wchar_t *>(lParam);
            list.items.push_back({ name ? name : L"", 0 });
            // An open popup has to grow to show the new row.
            if (list.open)
                placeDropDown(list);
            // The index of the new item: items keep the order in which they were added.
            return list.count() - 1;
        }
        case CB_SETITEMDATA:
            if (!list.has(index))
                return CB_ERR;
            list.items[std::size_t(index)].data = lParam;
            return TRUE;
        case CB_GETITEMDATA:
            return list.has(index) ? list.items[std::size_t(index)].data : CB_ERR;
        case CB_GETCOUNT:
            return list.count();
        case CB_GETCURSEL:
            return list.chosen;
        case CB_SETCURSEL:
            // -1 clears the choice and is returned as it is, the same value as CB_ERR, so the
            // result does not tell a cleared choice from a refused index.
            if (index != -1 && !list.has(index))
                return CB_ERR;
            setChosen(list, index);
            return index;
        case CB_GETLBTEXTLEN:
            return list.has(index) ? LRESULT(list.items[std::size_t(index)].name.size()) : CB_ERR;
        case CB_GETLBTEXT:
            // The caller's buffer holds the length CB_GETLBTEXTLEN gives, and a null.
            return copyName(list, index, reinterpret_cast<wchar_t *>(lParam),
                list.has(index) ? list.items[std::size_t(index)].name.size() + 1 : 0);
        case CB_SETITEMHEIGHT:
            if (wParam == WPARAM(-1)) // the closed field is the window itself
                return 0;
            // At least 1, since itemAt divides by it.
            list.itemHeight = std::max(1, int(lParam));
            if (list.open)
                placeDropDown(list);
            return 0;
        case CB_GETDROPPEDSTATE:
            return list.open;
        case CB_SHOWDROPDOWN:
            if (wParam)
                openList(list);
            else
                closeList(list, false);
            return TRUE;
        }
        // Messages for deleting, clearing or searching also end here, unanswered but for the
        // error.
        return CB_ERR;
    }

    LRESULT CALLBACK listProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        if (message == WM_NCCREATE) {
            // The procedure is noexcept, so a throwing new would end the program; returning FALSE
            // instead makes CreateWindowExW fail and give null.
            auto *made = new (std::nothrow) State;
            if (!made)
                return FALSE;
            made->list = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(made));
        }
        State *list = stateOf(window);
        if (!list)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message >= CB_GETEDITSEL && message < CB_MSGMAX)
            return comboMessage(*list, message, wParam, lParam);
        switch (message) {
        case WM_PAINT:
            paintList(*list);
            return 0;
        case WM_ERASEBKGND:
            return TRUE; // painting covers it all
        case WM_SETFONT:
            list->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam))
                InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return LRESULT(list->font);
        // The field's window text is the chosen item's name, or empty when there is none.
        case WM_GETTEXTLENGTH:
            return list->has(list->chosen)
                ? LRESULT(list->items[std::size_t(list->chosen)].name.size())
                : 0;
        case WM_GETTEXT: {
            auto *buffer = reinterpret_cast<wchar_t *>(lParam);
            if (list->has(list->chosen))
                return copyName(*list, list->chosen, buffer, std::size_t(wParam));
            if (buffer && wParam > 0)
                *buffer = L'\0';
            return 0;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            // Enter and Escape close an open list instead of acting for the window.
            const auto *key = reinterpret_cast<const MSG *>(lParam);
            // The dialog code may ask with no message at hand, so lParam can be null.
            if (list->open && key && key->message == WM_KEYDOWN
                && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (keyDown(*list, wParam))
                return 0;
            break;
        case WM_SYSKEYDOWN:
            // Alt with Up or Down arrives as a system key and opens or closes the list.
            if (wParam == VK_DOWN || wParam == VK_UP) {
                toggle(*list);
                return 0;
            }
            break;
        case WM_CHAR:
            // Leaves out control characters and surrogate halves, which are not whole letters. The
            // check for items matters too: typeAhead takes positions modulo the count.
            if (wParam >= L' ' && (wParam < 0xd800 || wParam > 0xdfff) && wParam <= 0xffff
                && !list->items.empty())
                typeAhead(*list, wchar_t(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            wheel(*list, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != window)
                SetFocus(window);
            // While the list is open the popup holds the capture, so a press on the field goes
            // there and closes it; a press that arrives here finds the list closed.
            openList(*list);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            // Tab keeps the item the user went to, as the system's lists do; any other way out
            // leaves the choice as it was.
            closeList(*list, GetKeyState(VK_TAB) < 0);
            list->typed.clear();
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_SHOWWINDOW:
            if (!wParam)
                closeList(*list, false);
            break;
        case WM_GETOBJECT:
            tellAccessibleAsked(window);
            break;
        case WM_ENABLE:
            if (!wParam)
                closeList(*list, false);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_NCDESTROY:
            // Destroyed while the State still exists, because the popup's last messages use it;
            // its own WM_NCDESTROY sets dropDown to null.
            if (list->dropDown)
                DestroyWindow(list->dropDown);
            // Cleared before the delete, so that later messages find null and not a freed State.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete list;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The index under a point in the popup's client coordinates, or -1 outside: y = 45 with rows
    // of 20 gives 2. The capture also brings points outside, and -5 / 20 truncates to 0, so the
    // rectangle has to be tested before dividing.
    int itemAt(const State &list, POINT point)
    {
        RECT client;
        GetClientRect(list.dropDown, &client);
        return PtInRect(&client, point) ? point.y / list.itemHeight : -1;
    }

    LRESULT CALLBACK dropDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                LONG_PTR(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams));
        State *list = stateOf(window);
        if (!list)
            return DefWindowProcW(window, message, wParam, lParam);
        // Meaningful for the mouse move and button messages alone; other messages carry something
        // else in lParam.
        const POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE; // the focus stays in the list's field
        case WM_PAINT:
            paintDropDown(*list);
            return 0;
        case WM_MOUSEMOVE: {
            const int index = itemAt(*list, point);
            // Outside the rows the last highlight stays, so the pointer can leave the popup
            // without losing the place.
            if (list->has(index))
                moveTo(*list, index);
            return 0;
        }
        // A press outside closes the list; the press that opened it may end on an item and
        // choose it, or anywhere else and leave the list open.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (itemAt(*list, point) < 0)
                closeList(*list, false);
            return 0;
        case WM_LBUTTONUP: {
            const int index = itemAt(*list, point);
            if (list->has(index)) {
                // Set from the point of release itself, so the item chosen is the one under the
                // pointer even if no move was reported there.
                list->highlighted = index;
                closeList(*list, true);
            }
            return 0;
        }
        case WM_MOUSEWHEEL: // the open list holds the capture, and so hears the wheel
            wheel(*list, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so outside clicks would no longer be heard; the
            // list closes without choosing.
            if (reinterpret_cast<HWND>(lParam) != window)
                closeList(*list, false);
            return 0;
        case WM_NCDESTROY: // with the window that owns it, which may go before the list
            list->open = false;
            // Keeps the field from using or destroying a handle that is gone; openList would make
            // a new popup.
            list->dropDown = nullptr;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

} // namespace

bool registerClasses(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = listProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass))
        return false;
    // The same structure serves the second class, so what is not set again carries over. Without
    // CS_DBLCLKS a quick second press reaches the popup as an ordinary WM_LBUTTONDOWN.
    windowClass.style = CS_DROPSHADOW | CS_SAVEBITS;
    windowClass.lpfnWndProc = dropDownProc;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = DropDownClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// Takes place in the parent's client coordinates and returns null on failure. The id travels in
// the menu parameter, as for any child window, and notify and drawItem read it back with
// GetDlgCtrlID.
HWND create(HWND parent, int id, const RECT &place, int itemHeight, bool tabStop)
{
    const HWND list
        = CreateWindowExW(0, ClassName, nullptr, WS_CHILD | WS_VISIBLE | (tabStop ? WS_TABSTOP : 0),
            place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
            reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    if (list)
        SendMessageW(list, CB_SETITEMHEIGHT, 0, itemHeight);
    return list;
}

} // namespace TComboBox
