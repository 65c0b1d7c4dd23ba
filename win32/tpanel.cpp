/*
 * Draws a bevelled container and passes its controls' messages up to its parent. registerClass
 * must succeed before create is called, since create finds the window procedure by the class name.
 * The panel keeps no state.
 */
#include "win32/tpanel.h"

namespace TPanel {

namespace {

    void paint(HWND panel)
    {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
        const HDC dc = BeginPaint(panel, &paint);
        RECT bevel;
        GetClientRect(panel, &bevel);
        DrawEdge(dc, &bevel, BDR_SUNKENOUTER, BF_RECT);
        EndPaint(panel, &paint);
    }

    LRESULT CALLBACK windowProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        switch (message) {
        case WM_PAINT:
            paint(panel);
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // The parent's answer goes back to the sender, as the colour messages need: their
            // result is the brush for the control's background.
            return SendMessageW(GetParent(panel), message, wParam, lParam);
        }
        return DefWindowProcW(panel, message, wParam, lParam);
    }

} // namespace

bool registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// The panel starts with no size, so the caller has to place it before it can be seen.
HWND create(HWND parent, int id)
{
    // Tab goes into the panel's controls; children are not painted over.
    return CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
}

} // namespace TPanel
