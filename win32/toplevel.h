#pragma once

#include <windows.h>

// What the program's top-level windows share.

// A window class with the program's icon, the arrow and the button face behind its controls.
bool registerTopLevelClass(HINSTANCE instance, const wchar_t *name, WNDPROC procedure);

// Files dropped on the window reach it as WM_DROPFILES. (The shell's DragAcceptFiles does just
// this, but would load the shell at every start.)
void acceptFiles(HWND window);

// The work area (the screen less the task bar) of the monitor most of the rectangle is on.
RECT workArea(const RECT &rect);

// Moved as little as needs be to lie inside the area; where it is larger, its top left corner
// stays inside, so the caption can still be taken.
RECT keptInside(RECT rect, const RECT &area);
