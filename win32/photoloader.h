#pragma once

#include "win32/photoimage.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What to read: files, of which the first that reads is shown (several may be dropped at once),
// or an image the clipboard held.
struct PhotoRequest
{
    enum Kind { Files, Png, Dib };
    Kind kind = Files;
    std::vector<std::wstring> paths;
    std::vector<std::uint8_t> bytes;
};

// A request's outcome: the photo, or why the first file could not be read.
struct PhotoLoaded
{
    PhotoLoad load;
    std::wstring path; // the file it came from, or the first one tried; empty for the clipboard
};

// Reads photos on a thread of its own, with COM started there: a large photo takes seconds to
// decode, and the window goes on answering meanwhile. One read at a time: a request made while
// one is under way gives that one up (it stops at its next step, and its result is dropped)
// and waits for its thread, so that no two decodings hold their memory at once. Results come
// back by a message to a message-only window of the loader's own, which lives as long as the
// loader, so a photo window closed meanwhile loses nothing.
class PhotoLoader
{
public:
    using Loaded = std::function<void(PhotoLoaded loaded)>;
    // Still reading a moment after the request: time to say so. A photo read sooner appears
    // without a note flashing first.
    using Slow = std::function<void()>;
    static constexpr UINT SlowMilliseconds = 250;
    // Sent to the loader's window: wParam is the read's number, lParam its PhotoLoaded (null
    // where memory ran out), which the window frees.
    static constexpr UINT Done = WM_APP + 3;

    PhotoLoader(Loaded loaded, Slow slow);
    // Results not yet taken are freed, and reads under way send none.
    ~PhotoLoader();
    PhotoLoader(const PhotoLoader &) = delete;
    PhotoLoader &operator=(const PhotoLoader &) = delete;

    // False where no window or thread could be made.
    bool start(PhotoRequest request);
    // The read wanted, under way or waiting, is no longer wanted: nothing is told of it.
    void cancel();
    bool loading() const { return m_wanted != 0 || m_pending; }

    struct Link; // what the loader and its threads share

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    bool launch(std::unique_ptr<PhotoRequest> request);
    void finished(unsigned read, std::unique_ptr<PhotoLoaded> loaded);

    Loaded m_loaded;
    Slow m_slow;
    std::shared_ptr<Link> m_link;
    HWND m_window = nullptr;
    unsigned m_read = 0; // the number of the last read started
    unsigned m_running = 0; // the read whose thread has not answered yet, 0 if none
    unsigned m_wanted = 0; // the read whose result is wanted, 0 if none
    std::shared_ptr<PhotoCancel> m_cancel; // the running read's
    std::unique_ptr<PhotoRequest> m_pending; // waits for the running read's thread
};
