#pragma once

#include "picture/picturesurface.h"

#include <windows.h>

// Shows a picture surface at its top-left corner: one to one at 96 dots per inch, each
// picture pixel as a block of whole screen pixels on scaled screens. It owns the surface, so
// the picture lives exactly as long as the window.
class TImage
{
public:
    static constexpr wchar_t ClassName[] = L"TImage";
    static bool registerClass(HINSTANCE instance);

    TImage() = default;
    TImage(const TImage &) = delete;
    TImage &operator=(const TImage &) = delete;

    HWND create(HWND parent, int id);
    HWND window() const { return m_window; }

    // Call changed() after painting on it.
    PictureSurface &surface() { return m_surface; }
    void changed(const PictureRect &area);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void paint();

    HWND m_window = nullptr;
    PictureSurface m_surface;
};
