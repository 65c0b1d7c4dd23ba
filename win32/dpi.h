#pragma once

#include <windows.h>

// The form is laid out in pixels at 96 dots per inch and scaled to the screen it is on. The
// per-monitor functions came with Windows 10; on older systems the system-wide DPI serves.

constexpr int DesignDpi = 96;

struct Scale
{
    int dpi = DesignDpi;

    int operator()(int designPixels) const { return MulDiv(designPixels, dpi, DesignDpi); }
};

// The DPI of the screen the window is on.
int windowDpi(HWND window);
// The DPI of the primary screen, for what is placed before a window exists.
int systemDpi();
// The outer rectangle of a window whose client area is the given one.
void adjustWindowRect(RECT &rect, DWORD style, DWORD exStyle, int dpi);
// The fonts the system uses at that DPI, for their face names.
NONCLIENTMETRICSW nonClientMetrics(int dpi);
