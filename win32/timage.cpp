#include "win32/timage.h"

void TImage::setPlace(const RECT &place)
{
    InvalidateRect(m_window, &m_place, FALSE);
    m_place = place;
    InvalidateRect(m_window, &m_place, FALSE);
}

// From the picture's pixels to the window's, rounding outwards so that no edge is missed.
void TImage::changed(const PictureRect &area)
{
    const int width = m_place.right - m_place.left;
    const int height = m_place.bottom - m_place.top;
    const auto outwards = [](int value, int to, int from, bool up) {
        return up ? (value * to + from - 1) / from : value * to / from;
    };
    const RECT shown { m_place.left + outwards(area.left, width, PictureSurface::Width, false),
        m_place.top + outwards(area.top, height, PictureSurface::Height, false),
        m_place.left + outwards(area.left + area.width, width, PictureSurface::Width, true),
        m_place.top + outwards(area.top + area.height, height, PictureSurface::Height, true) };
    InvalidateRect(m_window, &shown, FALSE);
}

void TImage::paint(HDC dc) const
{
    const int width = m_place.right - m_place.left;
    const int height = m_place.bottom - m_place.top;
    if (m_surface.isNull()) {
        FillRect(dc, &m_place, GetSysColorBrush(COLOR_BTNFACE));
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
    if (width == PictureSurface::Width && height == PictureSurface::Height) {
        SetDIBitsToDevice(dc, m_place.left, m_place.top, PictureSurface::Width,
            PictureSurface::Height, 0, 0, 0, PictureSurface::Height, m_surface.pixels(), &bitmap,
            DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, m_place.left, m_place.top, width, height, 0, 0, PictureSurface::Width,
            PictureSurface::Height, m_surface.pixels(), &bitmap, DIB_RGB_COLORS, SRCCOPY);
    }
}
