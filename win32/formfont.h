#pragma once

#include <windows.h>

#include <string>

// The font of the program's windows, the main one's and the photo window's alike.

constexpr int FormFontHeight = 16; // character height in pixels at 96 dots per inch

// The form was drawn with MS Sans Serif's metrics. Its TrueType twin comes first: the bitmap font
// turns blocky above 100 %, and a Western Windows has it without Cyrillic letters. Then the
// system's own face; failing all, the font mapper picks a sans serif.
std::wstring formFontFace(int dpi);
// The caller deletes it.
HFONT createFormFont(const std::wstring &face, int dpi);
