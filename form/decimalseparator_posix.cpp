#include "form/decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace {

// Well-formed UTF-8: every sequence as long as its lead byte says, in its shortest form, and
// no surrogate or value beyond U+10FFFF.
bool isUtf8(std::string_view text)
{
    constexpr char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xf8 || (lead >= 0x80 && lead < 0xc0))
            return false;
        if (lead >= 0xf0)
            length = 4;
        else if (lead >= 0xe0)
            length = 3;
        else if (lead >= 0xc0)
            length = 2;
        if (text.size() - i < length)
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::string systemDecimalSeparator()
{
    // "" reads LC_ALL, LC_NUMERIC and LANG as they are now, as setlocale() does at start-up.
    const locale_t numbers = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (numbers == locale_t(0))
        return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, numbers);
    freelocale(numbers);
    // A locale in another encoding may give bytes that are no UTF-8 text.
    if (separator.empty() || !isUtf8(separator))
        return ".";
    return separator;
}
