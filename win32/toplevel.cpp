/*
 * Sets up the window class that top-level windows share and works out where they fit on screen.
 * workArea finds the usable part of a monitor, which keptInside can take as its area. Nothing is
 * kept between calls.
 */
#include "win32/toplevel.h"

#include "win32/resource.h"

#include <algorithm>

bool registerTopLevelClass(HINSTANCE instance, const wchar_t *name, WNDPROC procedure)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_RESISTORCODE),
        IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm
        = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_RESISTORCODE), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush only as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

void acceptFiles(HWND window)
{
    SetWindowLongPtrW(
        window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

// A rectangle off every screen gets the nearest monitor; if that query fails, the primary
// monitor's work area is used.
RECT workArea(const RECT &rect)
{
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return monitor.rcWork;
    RECT area {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT keptInside(RECT rect, const RECT &area)
{
    // With an area from 0 to 1000, a span of 900 to 1100 gives max(-900, -100), so it moves left
    // by 100.
    const int dx = std::max(area.left - rect.left, std::min(0L, area.right - rect.right));
    const int dy = std::max(area.top - rect.top, std::min(0L, area.bottom - rect.bottom));
    OffsetRect(&rect, dx, dy);
    OffsetRect(&rect, std::max(0L, area.left - rect.left), std::max(0L, area.top - rect.top));
    return rect;
}
