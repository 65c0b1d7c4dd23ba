#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

// What a read of the clipboard found.
struct ClipboardText
{
    enum Status {
        Text, // `text` holds it
        NoText, // the clipboard holds none: an image, say
        TooLong, // more than the limit; `text` holds its start
        Busy, // another program has the clipboard open
    };
    Status status = NoText;
    std::wstring text;
};

// Reads the clipboard's text on a thread of its own: an owner that renders its text only when
// asked is asked from that thread, so one that hangs holds the read, not the window. The window
// hears of the result by a message, and may give the read up meanwhile. No more than a limit
// of characters is taken, however much the clipboard holds.
class ClipboardReader
{
public:
    // Sent to the window: wParam is the read's number, lParam the ClipboardText, which take()
    // hands over.
    static constexpr UINT Done = WM_APP + 2;

    ClipboardReader() = default;
    ClipboardReader(const ClipboardReader &) = delete;
    ClipboardReader &operator=(const ClipboardReader &) = delete;

    // Starts a read unless one is under way; false if none could start.
    bool start(HWND window, std::size_t maxCharacters);
    bool reading() const { return m_reading; }
    // The result a Done message carries; null for a read that was given up.
    std::unique_ptr<ClipboardText> take(WPARAM wParam, LPARAM lParam);
    // The read under way is no longer waited for; its result, if it ever comes, is dropped.
    void giveUp() { m_reading = false; }

private:
    unsigned m_read = 0; // the number of the read under way
    bool m_reading = false;
};
