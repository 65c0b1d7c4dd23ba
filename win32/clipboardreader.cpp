#include "win32/clipboardreader.h"

#include "win32/threadlink.h"

#include <algorithm>
#include <memory>
#include <new>

struct ClipboardReader::Link : ThreadLink
{
    bool busy = false; // a thread is reading, the clipboard open or about to be
};

namespace {

// An image's bytes, or none where there are more than the limit.
void readImage(HANDLE memory, std::size_t maxBytes, ClipboardText &result)
{
    const std::size_t size = GlobalSize(memory);
    if (size == 0)
        return;
    if (size > maxBytes) {
        result.status = ClipboardText::ImageTooLarge;
        return;
    }
    if (const auto *data = static_cast<const std::uint8_t *>(GlobalLock(memory))) {
        result.image.assign(data, data + size);
        result.status = ClipboardText::Image;
        GlobalUnlock(memory);
    }
}

ClipboardText readClipboard(std::size_t maxCharacters, std::size_t maxImageBytes)
{
    ClipboardText result;
    if (!openClipboard(nullptr)) {
        result.status = ClipboardText::Busy;
        return result;
    }
    // Where the owner renders on demand, this waits for it.
    if (const HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *data = static_cast<const wchar_t *>(GlobalLock(memory))) {
            // One character past the limit tells a text too long; the NULs that end the block
            // are no part of it.
            std::size_t length
                = std::min<std::size_t>(GlobalSize(memory) / sizeof(wchar_t), maxCharacters + 1);
            while (length > 0 && data[length - 1] == L'\0')
                --length;
            result.status = ClipboardText::Text;
            if (length > maxCharacters) {
                length = maxCharacters;
                result.status = ClipboardText::TooLong;
            }
            result.text.assign(data, length);
            GlobalUnlock(memory);
        }
    } else if (maxImageBytes > 0) {
        // PNG keeps what a DIB may lose (the alpha, the colour profile); either decodes.
        const UINT png = RegisterClipboardFormatW(L"PNG");
        if (png && IsClipboardFormatAvailable(png)) {
            if (const HANDLE image = GetClipboardData(png)) {
                result.imageFormat = ClipboardText::Png;
                readImage(image, maxImageBytes, result);
            }
        }
        if (result.status == ClipboardText::NoText && IsClipboardFormatAvailable(CF_DIB)) {
            if (const HANDLE image = GetClipboardData(CF_DIB)) {
                result.imageFormat = ClipboardText::Dib;
                readImage(image, maxImageBytes, result);
            }
        }
    }
    CloseClipboard();
    return result;
}

struct Request
{
    std::shared_ptr<ClipboardReader::Link> link;
    unsigned read;
    std::size_t maxCharacters;
    std::size_t maxImageBytes;
};

DWORD WINAPI readThread(void *parameter)
{
    const std::unique_ptr<Request> request(static_cast<Request *>(parameter));
    std::unique_ptr<ClipboardText> result;
    try {
        result = std::make_unique<ClipboardText>(
            readClipboard(request->maxCharacters, request->maxImageBytes));
    } catch (const std::bad_alloc &) {
        // Nothing is sent: the window's time limit ends the paste.
    }
    ClipboardReader::Link &link = *request->link;
    PostThreadResult(link, ClipboardReader::Done, WPARAM(request->read), result, false,
        [&link] { link.busy = false; });
    return 0;
}

} // namespace

bool openClipboard(HWND owner)
{
    for (int attempt = 1;; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        if (attempt == ClipboardOpenAttempts)
            return false;
        Sleep(ClipboardRetryMilliseconds);
    }
}

ClipboardReader::ClipboardReader() = default;

ClipboardReader::~ClipboardReader()
{
    if (!m_link)
        return;
    DetachThreadLink<ClipboardText>(*m_link, m_window, Done);
}

ClipboardReader::Start ClipboardReader::start(
    HWND window, std::size_t maxCharacters, std::size_t maxImageBytes)
{
    if (m_reading)
        return Reading;
    std::unique_ptr<Request> request;
    try {
        if (!m_link)
            m_link = std::make_shared<Link>();
        request = std::make_unique<Request>(
            Request { m_link, m_read + 1, maxCharacters, maxImageBytes });
    } catch (const std::bad_alloc &) {
        return Failed;
    }
    AcquireSRWLockExclusive(&m_link->lock);
    const bool busy = m_link->busy;
    m_link->busy = true;
    m_link->window = window;
    ReleaseSRWLockExclusive(&m_link->lock);
    if (busy)
        return Stuck;
    m_window = window;
    // Not waited for: a read held by a hung owner may outlive the window, and ends with the
    // program. It touches nothing of the window's but its handle, and that only while the
    // reader lives.
    const HANDLE thread = CreateThread(nullptr, 0, readThread, request.get(), 0, nullptr);
    if (!thread) {
        AcquireSRWLockExclusive(&m_link->lock);
        m_link->busy = false;
        ReleaseSRWLockExclusive(&m_link->lock);
        return Failed;
    }
    request.release();
    CloseHandle(thread);
    ++m_read;
    m_reading = true;
    return Started;
}

bool ClipboardReader::stuck() const
{
    if (m_reading || !m_link)
        return false;
    AcquireSRWLockShared(&m_link->lock);
    const bool busy = m_link->busy;
    ReleaseSRWLockShared(&m_link->lock);
    return busy;
}

std::unique_ptr<ClipboardText> ClipboardReader::take(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<ClipboardText> result(reinterpret_cast<ClipboardText *>(lParam));
    if (!m_reading || unsigned(wParam) != m_read)
        return nullptr;
    m_reading = false;
    return result;
}
