#pragma once

#include "picture/picturesurface.h"

#include <windows.h>

// A picture surface shown in a place of the window's client area: one to one at 96 dots per
// inch, each picture pixel as a block of whole screen pixels on scaled screens. It has no
// window of its own (a window more is a cost to the first frame); the window paints it with
// the rest of the form.
class TImage
{
public:
    explicit TImage(HWND window)
        : m_window(window)
    {
    }
    TImage(const TImage &) = delete;
    TImage &operator=(const TImage &) = delete;

    void setPlace(const RECT &place);

    // Call changed() after painting on it: that part of the window is painted again.
    PictureSurface &surface() { return m_surface; }
    void changed(const PictureRect &area);

    void paint(HDC dc) const;

private:
    HWND m_window;
    RECT m_place {};
    PictureSurface m_surface;
};
