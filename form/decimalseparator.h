#pragma once

#include <string>

// The decimal separator of the user's number settings, as UTF-8, read afresh on every call so
// that a change of the settings is seen. Each window reads it its own system's way. "." stands
// in where the settings give none, or one the reading of a value could not tell from the
// number: more than three characters, or a digit, a letter or a sign among them ("5" would
// make 4,7 kΩ read "457 кОм").
std::string systemDecimalSeparator();

constexpr int MaxSeparatorLength = 3; // characters, as Windows allows

// A sign the user may type before a number or a tolerance.
constexpr bool isSignCharacter(char32_t c)
{
    return c == U'+' || c == U'-' || c == U'±' || c == U'−';
}
