#include "form/decimalseparator.h"

#include <windows.h>

#include <iterator>

// From the user's settings in the registry, which anyone may set to anything.
std::string systemDecimalSeparator()
{
    wchar_t separator[MaxSeparatorLength + 1] {};
    const int length = GetLocaleInfoEx(
        LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, int(std::size(separator)));
    if (length <= 1)
        return "."; // none, or too long for the buffer
    for (int i = 0; i + 1 < length; ++i) {
        WORD type = 0;
        if (!GetStringTypeW(CT_CTYPE1, &separator[i], 1, &type) || (type & (C1_ALPHA | C1_DIGIT))
            || isSignCharacter(char32_t(separator[i])))
            return ".";
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, separator, -1, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 1 ? size - 1 : 0), '\0');
    if (text.empty()
        || !WideCharToMultiByte(CP_UTF8, 0, separator, -1, text.data(), size, nullptr, nullptr))
        return ".";
    return text;
}
