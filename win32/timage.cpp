#include "win32/timage.h"

#include "win32/windowowner.h"

namespace {

// From the picture's pixels to the control's, rounding outwards so that no edge is missed.
RECT shownRect(HWND window, const PictureRect &area)
{
    RECT client;
    GetClientRect(window, &client);
    const auto outwards = [](int value, int to, int from, bool up) {
        return up ? (value * to + from - 1) / from : value * to / from;
    };
    return { outwards(area.left, client.right, PictureSurface::Width, false),
        outwards(area.top, client.bottom, PictureSurface::Height, false),
        outwards(area.left + area.width, client.right, PictureSurface::Width, true),
        outwards(area.top + area.height, client.bottom, PictureSurface::Height, true) };
}

} // namespace

bool TImage::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
}

HWND TImage::create(HWND parent, int id, const RECT &place)
{
    return CreateWindowExW(0, ClassName, nullptr, WS_CHILD | WS_VISIBLE, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), this);
}

void TImage::changed(const PictureRect &area)
{
    const RECT shown = shownRect(m_window, area);
    InvalidateRect(m_window, &shown, FALSE);
}

void TImage::paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_window, &paint);
    RECT client;
    GetClientRect(m_window, &client);
    if (m_surface.isNull()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(m_window, &paint);
        return;
    }
    // The surface's rows run from the top: a top-down DIB, hence the negative height. The
    // whole picture is given; the update region clips it to what needs painting.
    BITMAPINFO bitmap {};
    bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
    bitmap.bmiHeader.biWidth = PictureSurface::Width;
    bitmap.bmiHeader.biHeight = -PictureSurface::Height;
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biBitCount = 32;
    bitmap.bmiHeader.biCompression = BI_RGB;
    if (client.right == PictureSurface::Width && client.bottom == PictureSurface::Height) {
        SetDIBitsToDevice(dc, 0, 0, PictureSurface::Width, PictureSurface::Height, 0, 0, 0,
            PictureSurface::Height, m_surface.pixels(), &bitmap, DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, PictureSurface::Width,
            PictureSurface::Height, m_surface.pixels(), &bitmap, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(m_window, &paint);
}

LRESULT CALLBACK TImage::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto *self = ownerOf<TImage>(window, message, lParam);
    if (message == WM_NCCREATE)
        self->m_window = window;
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole control
    case WM_PAINT:
        if (self) {
            self->paint();
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
