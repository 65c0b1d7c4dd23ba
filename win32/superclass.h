#pragma once

#include <windows.h>

// A class of our own over a system control (edit, static): our procedure goes in front of the
// system's, which it passes messages on to. Subclassing each window instead would put a
// property lookup before every message, which Wine makes a round trip to its server. Returns
// the system's procedure, or null if the class could not be made.
inline WNDPROC registerSuperclass(
    HINSTANCE instance, const wchar_t *systemClass, const wchar_t *name, WNDPROC procedure)
{
    WNDCLASSEXW superclass {};
    superclass.cbSize = sizeof superclass;
    if (!GetClassInfoExW(nullptr, systemClass, &superclass))
        return nullptr;
    const WNDPROC system = superclass.lpfnWndProc;
    superclass.style &= ~UINT(CS_GLOBALCLASS);
    superclass.lpfnWndProc = procedure;
    superclass.hInstance = instance;
    superclass.lpszClassName = name;
    return RegisterClassExW(&superclass) ? system : nullptr;
}
