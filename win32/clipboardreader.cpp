#include "win32/clipboardreader.h"

#include <algorithm>
#include <memory>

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
    if (!OpenClipboard(nullptr)) {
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
    HWND window;
    unsigned read;
    std::size_t maxCharacters;
    std::size_t maxImageBytes;
};

DWORD WINAPI readThread(void *parameter)
{
    const std::unique_ptr<Request> request(static_cast<Request *>(parameter));
    auto result = std::make_unique<ClipboardText>(
        readClipboard(request->maxCharacters, request->maxImageBytes));
    if (PostMessageW(
            request->window, ClipboardReader::Done, WPARAM(request->read), LPARAM(result.get())))
        result.release();
    return 0;
}

} // namespace

bool ClipboardReader::start(HWND window, std::size_t maxCharacters, std::size_t maxImageBytes)
{
    if (m_reading)
        return true;
    auto request
        = std::make_unique<Request>(Request { window, m_read + 1, maxCharacters, maxImageBytes });
    // Not waited for: a read held by a hung owner may outlive the window, and ends with the
    // program. It touches nothing of the window's but its handle.
    const HANDLE thread = CreateThread(nullptr, 0, readThread, request.get(), 0, nullptr);
    if (!thread)
        return false;
    request.release();
    CloseHandle(thread);
    ++m_read;
    m_reading = true;
    return true;
}

std::unique_ptr<ClipboardText> ClipboardReader::take(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<ClipboardText> result(reinterpret_cast<ClipboardText *>(lParam));
    if (!m_reading || unsigned(wParam) != m_read)
        return nullptr;
    m_reading = false;
    return result;
}
