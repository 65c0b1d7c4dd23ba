// The clipboard reader on its own, against an owner in this process that renders its text only
// when asked, and only once the check lets it: one read at a time however long the owner keeps
// it waiting, a result given up or out of date dropped and freed, and no result left behind
// once the window it was for is gone. Live blocks of operator new show what is freed.

#include "tests/windows/threadcount.h"
#include "win32/clipboardreader.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

volatile LONG liveBlocks = 0;

} // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    InterlockedIncrement(&liveBlocks);
    return block;
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *block) noexcept
{
    if (!block)
        return;
    InterlockedDecrement(&liveBlocks);
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    operator delete(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

constexpr DWORD Patience = 20000; // ms: a loaded machine's worst, never a pass's pace
constexpr wchar_t OwnersText[] = L"4K7";

int failures = 0;

void check(bool passed, const char *what)
{
    if (!passed) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// Polls a state, for no longer than Patience.
template <typename State> bool waitFor(State state)
{
    const DWORD start = GetTickCount();
    while (!state()) {
        if (GetTickCount() - start > Patience)
            return false;
        Sleep(10);
    }
    return true;
}

// Puts text on the clipboard that it renders only when asked, and then only once released.
class Owner
{
public:
    Owner()
    {
        m_thread = CreateThread(nullptr, 0, run, this, 0, &m_threadId);
        WaitForSingleObject(m_ready, Patience);
    }
    ~Owner()
    {
        release();
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, Patience);
        for (const HANDLE handle : { m_thread, m_asked, m_release, m_ready })
            CloseHandle(handle);
    }
    bool promised() const { return m_promised; }
    bool waitUntilAsked() const { return WaitForSingleObject(m_asked, Patience) == WAIT_OBJECT_0; }
    void release() { SetEvent(m_release); }

    static bool registerClass()
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = ownerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        return RegisterClassW(&windowClass) != 0;
    }

private:
    static constexpr wchar_t ClassName[] = L"ReaderChecksOwner";

    static LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
            auto *self = reinterpret_cast<Owner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
            SetEvent(self->m_asked);
            WaitForSingleObject(self->m_release, INFINITE);
            if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof OwnersText)) {
                if (void *data = GlobalLock(memory)) {
                    std::memcpy(data, OwnersText, sizeof OwnersText);
                    GlobalUnlock(memory);
                }
                if (!SetClipboardData(CF_UNICODETEXT, memory))
                    GlobalFree(memory);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static DWORD WINAPI run(void *parameter)
    {
        auto *self = static_cast<Owner *>(parameter);
        const HWND window = CreateWindowW(ClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(self));
        if (window && openClipboard(window)) {
            EmptyClipboard();
            SetClipboardData(CF_UNICODETEXT, nullptr); // rendered when asked for
            CloseClipboard();
            self->m_promised = IsClipboardFormatAvailable(CF_UNICODETEXT);
        }
        SetEvent(self->m_ready);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        DestroyWindow(window);
        return 0;
    }

    HANDLE m_asked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    bool m_promised = false;
};

HWND makeWindow()
{
    return CreateWindowW(L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
        GetModuleHandleW(nullptr), nullptr);
}

// The next Done message for the window, taken from its queue as the window procedure gets it.
std::optional<MSG> nextResult(HWND window)
{
    const DWORD start = GetTickCount();
    MSG message;
    while (
        !PeekMessageW(&message, window, ClipboardReader::Done, ClipboardReader::Done, PM_REMOVE)) {
        const DWORD waited = GetTickCount() - start;
        if (waited > Patience)
            return std::nullopt;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, Patience - waited, QS_POSTMESSAGE);
    }
    return message;
}

bool resultQueued(HWND window)
{
    MSG message;
    return PeekMessageW(
        &message, window, ClipboardReader::Done, ClipboardReader::Done, PM_NOREMOVE);
}

// While the owner keeps the read waiting and the read is given up, Ctrl+V after Ctrl+V starts
// no reader after the first, and the clipboard stays open; once the owner answers, the result
// is dropped and the next read gets the text.
void oneReadAtATime()
{
    const HWND window = makeWindow();
    const int threadsBefore = ThreadsOf(GetCurrentProcessId());
    const LONG blocksBefore = liveBlocks;
    {
        Owner owner;
        check(owner.promised(), "the owner could not promise its text");
        ClipboardReader reader;
        check(reader.start(window, MaxPasteCharacters) == ClipboardReader::Started,
            "the first read did not start");
        check(owner.waitUntilAsked(), "the owner was never asked for its text");
        check(reader.start(window, MaxPasteCharacters) == ClipboardReader::Reading,
            "a read was started beside the one under way");
        reader.giveUp(); // the window's time limit
        check(reader.stuck(), "the read given up is not seen to wait");
        int refused = 0;
        for (int press = 0; press < 12; ++press)
            refused += reader.start(window, MaxPasteCharacters) == ClipboardReader::Stuck;
        check(refused == 12, "a read was started while the one given up still waits");
        // The owner's thread and one reader, however often the user pressed Ctrl+V.
        const int threads = ThreadsOf(GetCurrentProcessId());
        std::printf(
            "threads: %d before, %d with the owner and the waiting read\n", threadsBefore, threads);
        check(threads <= threadsBefore + 2, "more than one read waits for the owner");
        check(!openClipboard(window), "the clipboard is not held open by the waiting read");

        owner.release();
        const std::optional<MSG> late = nextResult(window);
        check(late.has_value(), "the read given up never ended");
        if (late)
            check(!reader.take(late->wParam, late->lParam), "a result given up was taken");
        check(waitFor([&] { return !reader.stuck(); }), "the read still waits once answered");

        check(reader.start(window, MaxPasteCharacters) == ClipboardReader::Started,
            "no read started once the owner had answered");
        const std::optional<MSG> done = nextResult(window);
        check(done.has_value(), "the second read never ended");
        if (done) {
            const std::unique_ptr<ClipboardText> text = reader.take(done->wParam, done->lParam);
            check(text && text->status == ClipboardText::Text && text->text == OwnersText,
                "the second read did not give the owner's text");
            // An earlier read's result that comes after a later one has started is not the
            // window's any more.
            check(reader.start(window, MaxPasteCharacters) == ClipboardReader::Started,
                "the third read did not start");
            auto *stale = new ClipboardText;
            stale->status = ClipboardText::Text;
            check(!reader.take(done->wParam, LPARAM(stale)), "an out-of-date result was taken");
            check(reader.reading(), "an out-of-date result ended the read under way");
            const std::optional<MSG> third = nextResult(window);
            check(third && reader.take(third->wParam, third->lParam),
                "the read under way was not taken after an out-of-date result");
        }
    }
    DestroyWindow(window);
    check(waitFor([&] { return liveBlocks == blocksBefore; }), "a result was not freed");
}

// A read ends after its window: its result, sent before the window went or after it, is freed.
void noResultOutlivesItsWindow()
{
    for (const bool sentBefore : { true, false }) {
        const char *const when = sentBefore ? "before" : "after";
        const HWND window = makeWindow();
        const int threadsBefore = ThreadsOf(GetCurrentProcessId());
        const LONG blocksBefore = liveBlocks;
        {
            Owner owner;
            std::optional<ClipboardReader> reader(std::in_place);
            check(reader->start(window, MaxPasteCharacters) == ClipboardReader::Started,
                "the read did not start");
            check(owner.waitUntilAsked(), "the owner was never asked for its text");
            if (sentBefore) {
                owner.release();
                check(waitFor([&] { return resultQueued(window); }), "no result was sent");
            }
            reader.reset(); // as the window is destroyed
            DestroyWindow(window);
            owner.release();
        }
        const bool freed = waitFor([&] {
            return liveBlocks == blocksBefore && ThreadsOf(GetCurrentProcessId()) <= threadsBefore;
        });
        std::printf("result sent %s the window went: %ld blocks left\n", when,
            long(liveBlocks - blocksBefore));
        check(freed,
            sentBefore ? "a result sent before the window went was not freed"
                       : "a result that came after the window went was not freed");
    }
}

} // namespace

int main()
{
    if (!Owner::registerClass())
        return 1;
    oneReadAtATime();
    noResultOutlivesItsWindow();
    std::printf("%s clipboard reader\n", failures ? "FAIL" : "PASS");
    return failures ? 1 : 0;
}
