// The form of resistor-code.exe with no logic: the same system controls, with the same styles,
// places, sizes, texts, font, icon and manifest, and nothing that reads a band or paints a
// resistor. The yardstick for the program's first frame under Wine (bench/windows/startup.sh):
// what is left above it is the program's own doing.

#include "form/listitems.h"
#include "form/mainunit_form.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

namespace {

// Has neither a sizing border nor a maximize box, so the window keeps its size. WS_CLIPCHILDREN
// keeps the form's own painting off the controls.
constexpr DWORD WindowStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int FirstId = 100;
constexpr int ItemHeight = 20;
constexpr int FieldHeight = 18; // a closed list's field: 28 with its border

// Shared by the controls and drawItem. wWinMain has to make it before the window, because
// createControls runs while the window is still being created.
HFONT font = nullptr;

// UTF-16 never needs more units than UTF-8 has bytes, so the text's length is always room enough;
// the surplus is cut afterwards. "Ом" is four bytes and becomes two units.
std::wstring widen(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    const int size = MultiByteToWideChar(
        CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
    wide.resize(std::size_t(size));
    return wide;
}

RECT placeOf(const FormControl &control)
{
    RECT place { control.left, control.top, control.left + control.width,
        control.top + control.height };
    // A control's place is relative to its parent, but the windows are made directly on the form,
    // so the offsets of all parents are added up, until a negative parent ends the chain. A
    // control at 10 in a panel at 100 lands at 110.
    for (int at = control.parent; at >= 0; at = MainFormControls[at].parent)
        OffsetRect(&place, MainFormControls[at].left, MainFormControls[at].top);
    return place;
}

// For a child window the menu argument of CreateWindowExW carries its identifier, hence the type.
// Index 3 gives 103.
HMENU idOf(std::size_t index)
{
    return reinterpret_cast<HMENU>(INT_PTR(FirstId + int(index)));
}

void createControls(HWND window)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Tab moves through the controls in the order they are made here, the table's order; tabOrder
    // only decides whether a control is a stop at all.
    for (std::size_t index = 0; index < std::size(MainFormControls); ++index) {
        const FormControl &control = MainFormControls[index];
        const RECT place = placeOf(control);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        const DWORD tabStop = control.tabOrder >= 0 ? WS_TABSTOP : 0;
        HWND made = nullptr;
        switch (control.kind) {
        // These get no window of their own; paint draws them on the form.
        case ControlKind::Image:
        case ControlKind::Panel:
            break;
        case ControlKind::List: {
            const std::vector<ListItem> items = listItemsOf(control.items);
            // The height given to a combo box includes its dropped list: ten items add 10 * 20 + 2
            // = 202 to the closed height. CBS_HASSTRINGS makes the owner-drawn list keep the
            // texts, which drawItem asks for again.
            made = CreateWindowExW(0, WC_COMBOBOXW, nullptr,
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED
                    | CBS_HASSTRINGS | tabStop,
                place.left, place.top, width, height + int(items.size()) * ItemHeight + 2, window,
                idOf(index), instance, nullptr);
            for (const ListItem &item : items)
                SendMessageW(made, CB_ADDSTRING, 0, LPARAM(widen(item.name).c_str()));
            // Asks for room for every item, so that the open list need not scroll.
            SendMessageW(made, CB_SETMINVISIBLE, WPARAM(items.size()), 0);
            SendMessageW(made, CB_SETCURSEL, 0, 0);
            continue; // sent no font, as the program's lists
        }
        case ControlKind::SpinEdit: {
            // WS_EX_CONTROLPARENT lets Tab reach the edit inside this frame. The frame's class has
            // to be registered before the form is created.
            const HWND frame = CreateWindowExW(WS_EX_CONTROLPARENT, L"SkeletonSpin", nullptr,
                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, place.left, place.top, width, height,
                window, nullptr, instance, nullptr);
            // Placed within the frame: it starts at 3 and ends at width - 19, three pixels short
            // of the 16-pixel buttons that spinProc draws.
            made = CreateWindowExW(0, WC_EDITW, std::to_wstring(control.value).c_str(),
                WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | tabStop, 3, 6, width - 22, height - 12,
                frame, idOf(index), instance, nullptr);
            break;
        }
        case ControlKind::StaticText:
            made = CreateWindowExW(0, WC_STATICW, widen(control.text).c_str(),
                WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX,
                place.left, place.top, width, height, window, idOf(index), instance, nullptr);
            break;
        case ControlKind::Label:
            made = CreateWindowExW(0, WC_STATICW, L"0 Ом ±10%",
                WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, place.left,
                place.top, width, height, window, idOf(index), instance, nullptr);
            break;
        }
        SendMessageW(made, WM_SETFONT, WPARAM(font), FALSE);
    }
}

// The panels' bevels and a white picture, as the program paints them.
void paint(HWND window)
{
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it and EndPaint, WM_PAINT would keep
    // coming.
    const HDC dc = BeginPaint(window, &paint);
    for (const FormControl &control : MainFormControls) {
        RECT place = placeOf(control);
        if (control.kind == ControlKind::Panel)
            DrawEdge(dc, &place, BDR_SUNKENOUTER, BF_RECT);
        else if (control.kind == ControlKind::Image)
            FillRect(dc, &place, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window, &paint);
}

void drawItem(const DRAWITEMSTRUCT &item)
{
    // The background is filled first, also when there is no item to draw, so nothing of an earlier
    // state shows through.
    FillRect(item.hDC, &item.rcItem,
        GetSysColorBrush(item.itemState & ODS_SELECTED ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == UINT(-1))
        return;
    // CB_GETLBTEXT is not told the buffer's size, so an item's name may have at most 63 units and
    // the closing zero.
    wchar_t name[64] {};
    SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, LPARAM(name));
    RECT text = item.rcItem;
    text.left += 24;
    const HGDIOBJ previous = SelectObject(item.hDC, font);
    SetBkMode(item.hDC, TRANSPARENT);
    DrawTextW(item.hDC, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The device context is the control's, so it gets its former font back.
    SelectObject(item.hDC, previous);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        createControls(window);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_MEASUREITEM: {
        auto *item = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        // An item number of -1 asks for the closed field, any other for a row of the list. The
        // question comes while the combo box is being created, so the answer cannot depend on its
        // handle.
        item->itemHeight = item->itemID == UINT(-1) ? FieldHeight : ItemHeight;
        return TRUE;
    }
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The spin edit's frame, which draws its sunken field and buttons.
LRESULT CALLBACK spinProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(frame, &paint);
        RECT client;
        GetClientRect(frame, &client);
        RECT field = client;
        field.right -= 16;
        // BF_ADJUST shrinks the rectangle to what lies inside the edge, so the fill after it does
        // not cover the edge.
        DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &field, GetSysColorBrush(COLOR_WINDOW));
        // The buttons share the height: at 28 pixels, up takes 0 to 14 and down 14 to 28.
        RECT up { client.right - 16, 0, client.right, client.bottom / 2 };
        RECT down { client.right - 16, client.bottom / 2, client.right, client.bottom };
        DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
        DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
        EndPaint(frame, &paint);
        return 0;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);

    LOGFONTW face {};
    // A negative height asks for characters 16 units high, not for a line cell of that height.
    face.lfHeight = -16;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = RUSSIAN_CHARSET;
    face.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyW(face.lfFaceName, L"Microsoft Sans Serif");
    font = CreateFontIndirectW(&face);

    WNDCLASSEXW spin {};
    spin.cbSize = sizeof spin;
    spin.lpfnWndProc = spinProc;
    spin.hInstance = instance;
    spin.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    spin.lpszClassName = L"SkeletonSpin";
    RegisterClassExW(&spin);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TSkeletonForm";
    RegisterClassExW(&windowClass);

    // The table holds the size of the client area. Adjusting makes left and top negative, so the
    // outer size is the difference of the edges, not right and bottom alone.
    RECT frame { 0, 0, MainFormWindow.clientWidth, MainFormWindow.clientHeight };
    AdjustWindowRectEx(&frame, WindowStyle, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"TSkeletonForm", widen(MainFormWindow.title).c_str(),
        WindowStyle, MainFormWindow.left, MainFormWindow.top, frame.right - frame.left,
        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the other dialog keys. A message it has processed must not be dispatched
        // a second time.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}
