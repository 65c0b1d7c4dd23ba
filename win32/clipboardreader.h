#pragma once

#include "form/pastepolicy.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a read of the clipboard found. Text comes first: a cell copied from a spreadsheet brings
// a picture of itself too, and its value is what the user means.
struct ClipboardText
{
    enum Status {
        Text, // `text` holds it
        NoText, // the clipboard holds neither text nor an image
        TooLong, // more than the limit; `text` holds its start
        Busy, // another program has the clipboard open
        Image, // no text, an image: `image` holds its bytes
        ImageTooLarge, // no text, an image of more bytes than the limit
    };
    enum ImageFormat {
        Png, // a PNG file's bytes, as browsers and image editors give them
        Dib, // a packed DIB (CF_DIB), as every program that copies a picture gives it
    };
    Status status = NoText;
    std::wstring text;
    ImageFormat imageFormat = Dib;
    std::vector<std::uint8_t> image;
};

// Opens the clipboard for `owner` (null: for the calling thread), trying again for a moment: a
// clipboard manager, or a program that reads or writes the clipboard just then, holds it open
// for a few milliseconds, and Windows programs wait that out.
constexpr int ClipboardOpenAttempts = 10;
constexpr DWORD ClipboardRetryMilliseconds = 25;
bool openClipboard(HWND owner);

// Reads the clipboard's text on a thread of its own: an owner that renders its text only when
// asked is asked from that thread, so one that hangs holds the read, not the window. The window
// hears of the result by a message, and may give the read up meanwhile. No more than a limit
// of characters is taken, however much the clipboard holds, and an image only up to a limit of
// bytes. One read at a time: a read given up still holds the clipboard open until its owner
// answers, and a second one would only wait behind it.
class ClipboardReader
{
public:
    // Sent to the window: wParam is the read's number, lParam the ClipboardText, which take()
    // hands over.
    static constexpr UINT Done = WM_APP + 2;

    enum Start {
        Started,
        Reading, // a read is under way and waited for
        Stuck, // a read given up still waits for the clipboard's owner
        Failed, // no thread could be made
    };

    ClipboardReader();
    // Results not yet taken are freed, and reads still under way send none.
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader &) = delete;
    ClipboardReader &operator=(const ClipboardReader &) = delete;

    Start start(
        HWND window, std::size_t maxCharacters, std::size_t maxImageBytes = MaxPasteImageBytes);
    bool reading() const { return m_reading; }
    // A read given up whose thread still waits: the clipboard stays open meanwhile.
    bool stuck() const;
    // The result a Done message carries; null for a read that was given up or is not the last.
    std::unique_ptr<ClipboardText> take(WPARAM wParam, LPARAM lParam);
    // The read under way is no longer waited for; its result, if it ever comes, is dropped.
    void giveUp() { m_reading = false; }

    struct Link; // what the reader and its thread share

private:
    std::shared_ptr<Link> m_link;
    HWND m_window = nullptr; // where results go
    unsigned m_read = 0; // the number of the last read started
    bool m_reading = false;
};
