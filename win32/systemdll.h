#pragma once

#include <windows.h>

// A function of one of Windows' own DLLs, looked up when first wanted: one this Windows lacks,
// or one of a DLL the program needs only now and then (the file dialog's, the shell's), which
// it would otherwise load at every start. Null where there is none. The DLLs named are all
// Windows' known DLLs, which load only from the system folder.
template <typename Function> Function systemFunction(const wchar_t *dll, const char *name)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        module = LoadLibraryW(dll);
    return module
        ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)))
        : nullptr;
}
