#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// The clipboard's text as the X server's owner of the CLIPBOARD selection gives it, read over a
// connection of its own, so that it may run on a thread of its own: Qt's clipboard waits on the
// window's thread, up to 5 s for each format it tries, for an owner that may be hung or dead.
// The read gives up at a deadline, and takes no more than a limit of bytes, however much the
// owner holds. Text is asked for first, as always; only an owner that has none is asked
// whether it holds a PNG image, and for that.
struct ClipboardRead
{
    enum Status {
        Text, // `text` holds the clipboard's text, as UTF-8
        NoText, // no owner, or it has no text to give
        TooLong, // more than the limit; `text` holds its start
        NoAnswer, // the owner did not give it in time, or went away
        NoDisplay, // no X server to ask
        Image, // no text, but `image` holds a PNG file's bytes
        ImageTooLarge, // no text, and a PNG image over its limit
    };
    Status status = NoDisplay;
    std::string text;
    std::string image;
};

// `display` as DISPLAY names it; empty for DISPLAY itself. No image is asked for when
// `maxImageBytes` is 0.
ClipboardRead readX11Clipboard(const std::string &display, std::size_t maxBytes,
    std::chrono::milliseconds timeLimit, std::size_t maxImageBytes = 0);
