#pragma once

#include <windows.h>

// A panel: a lowered one-pixel bevel with a pixel of space inside it, on the button face. Its
// controls are its children; their notifications go on to the window, which handles them all.
namespace TPanel {

inline constexpr wchar_t ClassName[] = L"TPanel";

bool registerClass(HINSTANCE instance);
HWND create(HWND parent, int id);

} // namespace TPanel
