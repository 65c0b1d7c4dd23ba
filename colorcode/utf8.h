#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What DecodeUtf8At gives for a byte that starts no character.
inline constexpr char32_t NotUtf8 = 0xFFFFFFFF;

struct Utf8Character
{
    char32_t c;
    std::size_t length; // in bytes
};

// The character that starts at byte i, or NotUtf8 with length 1. Overlong forms, surrogates and
// values past U+10FFFF count as malformed, as a truncated or broken sequence does.
Utf8Character DecodeUtf8At(std::string_view text, std::size_t i);

// Whether every byte belongs to a well-formed character.
bool IsUtf8(std::string_view text);

// c, a character, in UTF-8.
void AppendUtf8(std::string &out, char32_t c);
