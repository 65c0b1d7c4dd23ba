/*
 * Asks Windows for the user's decimal separator and converts it from UTF-16 to UTF-8, with a point
 * as the fallback.
 */
#include "form/decimalseparator.h"

#include <windows.h>

std::string systemDecimalSeparator()
{
    wchar_t separator[8] {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
        int(sizeof separator / sizeof *separator));
    // The length counts the terminating null, so 0 is a failure and 1 an empty separator.
    if (length <= 1)
        return ".";
    const int size = WideCharToMultiByte(CP_UTF8, 0, separator, -1, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 1 ? size - 1 : 0), '\0');
    if (text.empty()
        || !WideCharToMultiByte(CP_UTF8, 0, separator, -1, text.data(), size, nullptr, nullptr))
        return ".";
    return text;
}
