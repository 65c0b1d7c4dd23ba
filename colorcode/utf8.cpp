/*
 * Converts between UTF-8 bytes and code points; decoding checks one character at a time, and the
 * whole-text check walks it forward until the first malformed byte.
 */
#include "colorcode/utf8.h"

Utf8Character DecodeUtf8At(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t c = 0;
    // Lead bytes 0x80 to 0xC1 and 0xF5 up match no branch, so length stays 0 and the byte is
    // malformed.
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        c = lead & 0x07;
    }
    bool ok = length > 0 && i + std::size_t(length) <= text.size();
    for (int k = 1; ok && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
        ok = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong three- and four-byte forms show only in the decoded value; two-byte ones are
    // already ruled out by leads starting at 0xC2.
    ok = ok && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF))
        && !(c >= 0xD800 && c <= 0xDFFF);
    // Length 1 on failure lets a caller step over the bad byte and go on.
    return ok ? Utf8Character { c, std::size_t(length) } : Utf8Character { NotUtf8, 1 };
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character next = DecodeUtf8At(text, i);
        if (next.c == NotUtf8)
            return false;
        i += next.length;
    }
    return true;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // U+00E9 becomes 0xC3 0xA9: the top bits go in the lead, the low six in the next byte.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
