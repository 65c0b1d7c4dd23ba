// Prints what another program's window shows in its controls, for the package test to read the
// installer's pages with: the texts of the shown child windows of the top-level window whose
// caption is the argument, one a line in UTF-8, line ends within a text as "|".
//   windowtexts CAPTION
// Exits 1 if no shown window has that caption.
#include "win32/wintext.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Another program's control answers WM_GETTEXT; GetWindowText reads only captions there.
std::wstring textOf(HWND window)
{
    constexpr UINT Patience = 2000; // ms: a page being laid out answers at once
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, Patience, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG,
            Patience, &copied))
        return {};
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

BOOL CALLBACK printText(HWND child, LPARAM)
{
    if (!IsWindowVisible(child))
        return TRUE;
    std::wstring line;
    for (const wchar_t c : textOf(child)) {
        if (c == L'\n')
            line += L'|';
        else if (c != L'\r')
            line += c;
    }
    if (!line.empty())
        std::printf("%s\n", narrow(line).c_str());
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2)
        return 2;
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window || !IsWindowVisible(window))
        return 1;
    EnumChildWindows(window, printText, 0);
    return 0;
}
