#pragma once

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// The clipboard's text as the X server's owner of the CLIPBOARD selection gives it, read over a
// connection of its own, so that it may run on a thread of its own: Qt's clipboard waits on the
// window's thread, up to 5 s for each format it tries, for an owner that may be hung or dead.
// The read gives up at a deadline, and takes no more than a limit of bytes, however much the
// owner holds: a transfer that says it is larger is refused before any of it comes. The owner
// is asked for its list of targets first; text is taken where it offers any, and only an
// owner that has none is asked for a PNG image.
struct ClipboardRead
{
    enum Status {
        Text, // `text` holds the clipboard's text, as UTF-8
        NoText, // no owner, or it has no text to give
        TooLong, // more than the limit, left unread
        NoAnswer, // the owner did not give its text in time, or went away
        NoDisplay, // no X server to ask
        Image, // no text, but `image` holds a PNG file's bytes
        ImageTooLarge, // no text, and a PNG image over its limit, left unread
        ImageNoAnswer, // no text, and the owner did not give its image in time
    };
    Status status = NoDisplay;
    std::string text;
    std::string image;
};

// `display` as DISPLAY names it; empty for DISPLAY itself. No image is asked for when
// `maxImageBytes` is 0. The read ends early, as if unanswered, once `cancel` (a descriptor, or
// -1 for none) becomes readable.
ClipboardRead readX11Clipboard(const std::string &display, std::size_t maxBytes,
    std::chrono::milliseconds timeLimit, std::size_t maxImageBytes = 0, int cancel = -1);

// Reads the X clipboard on a thread of its own, one read at a time, and hands the result to
// its owner's thread. A new read, or the reader's end, cancels the one under way: its thread
// is woken and joined, and its result is never handed on.
class ClipboardReader : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const ClipboardRead &read)>;

    explicit ClipboardReader(QObject *parent = nullptr);
    ~ClipboardReader() override;

    void read(std::size_t maxBytes, std::size_t maxImageBytes, std::chrono::milliseconds timeLimit,
        Done done);
    void cancel();
    bool isReading() const { return m_thread.joinable(); }

private:
    void finish(std::uint64_t read, const ClipboardRead &result);

    std::thread m_thread;
    int m_wake[2] = { -1, -1 }; // written to cancel the read under way
    std::uint64_t m_reads = 0; // a result of another read than the last is not handed on
    Done m_done;
};
