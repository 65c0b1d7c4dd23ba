#pragma once

#include <windows.h>

// The object behind a window of our own classes: handed over as the creation parameter, kept in
// the window's user data from WM_NCCREATE on. Null for the few messages that come before.
template <typename Owner> Owner *ownerOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    return reinterpret_cast<Owner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
