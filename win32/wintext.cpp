/*
 * Converts between UTF-8 and UTF-16 and reads window text. Each conversion asks the system twice:
 * without a buffer for the length, then to fill a string of that size.
 */
#include "win32/wintext.h"

#include <windows.h>

std::wstring widen(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = int(text.size());
    std::wstring wide(
        std::size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), int(wide.size()));
    return wide;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = int(text.size());
    std::string utf8(std::size_t(WideCharToMultiByte(
                         CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, text.data(), size, utf8.data(), int(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::wstring windowText(HWND window)
{
    // The length leaves out the terminating null that GetWindowTextW writes, hence one more; the
    // count it returns then trims the string.
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}
