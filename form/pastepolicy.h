#pragma once

#include "colorcode/valueentry.h"

#include <cstddef>

// What both windows take from the clipboard, how long they wait for it, and what a paste that
// cannot be read says. A text over MaxPasteCharacters is refused unread with TextTooLong, as a
// typed one too long to be a value.

// What a window takes from the clipboard at most, and how long it waits for it: a value is a
// few dozen characters, and the program the text comes from may hang or hold megabytes.
constexpr std::size_t MaxPasteCharacters = 4096;
constexpr int PasteTimeLimitSeconds = 2;
// A pasted image, as the clipboard gives it: a phone's photo is a few megabytes as a PNG, and
// 48 MB as a bitmap (12 megapixels at 4 bytes each).
constexpr std::size_t MaxPasteImageBytes = 64 * 1024 * 1024;

// A paste that found no text on the clipboard, only an image, say: refused, and the message
// says so rather than calling the text empty.
ValueEntry PasteWithoutText();
// A paste the clipboard did not give within the time limit.
ValueEntry PasteWithoutAnswer();
// The same for an image, the clipboard holding no text: the message names what did not come.
ValueEntry PasteImageWithoutAnswer();
// A paste while the one given up still waits for the program it asked: a new one would wait
// behind it.
ValueEntry PasteStillWaiting();
