/*
 * Answers DPI questions and sizes window frames with user32's per-DPI functions, looked up at run
 * time, and falls back to the older system-wide calls when one is absent or fails.
 */
#include "win32/dpi.h"

#include "win32/systemdll.h"

namespace {

// A function of user32 that this Windows may lack; null then.
template <typename Function> Function user32Function(const char *name)
{
    return systemFunction<Function>(L"user32.dll", name);
}

int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // With no screen DC the capability reads 0; 96 then makes Scale map pixels one to one.
    return dpi > 0 ? dpi : DesignDpi;
}

} // namespace

int windowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    // An invalid window gives 0, which leads to the screen's DPI as well.
    if (const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow"))
        if (const UINT dpi = getDpiForWindow(window))
            return int(dpi);
    return screenDpi();
}

int systemDpi()
{
    using GetDpiForSystemFunction = UINT(WINAPI *)();
    if (const auto getDpiForSystem = user32Function<GetDpiForSystemFunction>("GetDpiForSystem"))
        if (const UINT dpi = getDpiForSystem())
            return int(dpi);
    return screenDpi();
}

void adjustWindowRect(RECT &rect, DWORD style, DWORD exStyle, int dpi)
{
    using AdjustForDpiFunction = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (const auto adjustForDpi = user32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi"))
        if (adjustForDpi(&rect, style, FALSE, exStyle, UINT(dpi)))
            return;
    // `dpi` plays no part here: the borders come out at the system's size. FALSE means no menu bar
    // is allowed for.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

NONCLIENTMETRICSW nonClientMetrics(int dpi)
{
    NONCLIENTMETRICSW metrics {};
    // Windows tells the structure's version by this size and fails the call without it.
    metrics.cbSize = sizeof metrics;
    using ParametersForDpiFunction = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT, UINT);
    if (const auto parametersForDpi
        = user32Function<ParametersForDpiFunction>("SystemParametersInfoForDpi"))
        if (parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(dpi)))
            return metrics;
    // Failure leaves every field zero, so the face names are empty and formFontFace() passes over
    // them.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        metrics = {};
    return metrics;
}
