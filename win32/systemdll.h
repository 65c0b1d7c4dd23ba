#pragma once

#include <windows.h>

#include <string>

// A function of one of Windows' own DLLs, looked up when first wanted: one this Windows lacks,
// or one of a DLL the program needs only now and then (the file dialog's, the shell's, the
// visual style's), which it would otherwise load at every start. Null where there is none. A
// DLL not yet loaded is loaded from the system folder by its full path: not all of them are
// known DLLs, and a file of the same name beside the program must not be taken instead.
template <typename Function> Function systemFunction(const wchar_t *dll, const char *name)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            module = LoadLibraryW((std::wstring(folder, length) + L"\\" + dll).c_str());
    }
    return module
        ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)))
        : nullptr;
}
