// Holds the clipboard as a misbehaving program may, for the end-to-end test of pasting:
//   clipboard_owner hang       promises text and never gives it when asked (it hangs)
//   clipboard_owner stall      promises text and then answers nothing at all, not even the
//                              request to render it (its thread is stuck elsewhere)
//   clipboard_owner die        promises text and ends when asked for it
//   clipboard_owner big MB     puts MB megabytes of text on the clipboard
// Prints "ready PID", its Windows process ID, once the clipboard is its; runs until it is ended,
// or until asked in the "die" case.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

bool dieWhenAsked = false;

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT) {
        if (dieWhenAsked)
            ExitProcess(0);
        for (;;)
            Sleep(INFINITE); // hung: the asker waits
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const std::size_t megabytes
        = mode == L"big" && argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 0;
    if (mode != L"hang" && mode != L"stall" && mode != L"die" && megabytes == 0) {
        std::fprintf(stderr, "usage: clipboard_owner hang|stall|die|big MB\n");
        return 2;
    }
    dieWhenAsked = mode == L"die";

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = ownerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ClipboardOwner";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowW(L"ClipboardOwner", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
        nullptr, windowClass.hInstance, nullptr);
    // The window under test may still hold the clipboard open, reading the last owner's, for
    // as long as a loaded machine takes to tell it that owner is gone. "ready" only once the
    // clipboard is seen to be this program's with its text promised or given.
    bool ready = false;
    for (int attempt = 0; window && !ready && attempt < 600; ++attempt) {
        if (!OpenClipboard(window)) {
            Sleep(50);
            continue;
        }
        EmptyClipboard();
        HGLOBAL memory = nullptr;
        if (megabytes > 0) {
            const std::size_t characters = megabytes * 1024 * 1024 / sizeof(wchar_t);
            memory = GlobalAlloc(GMEM_MOVEABLE, (characters + 1) * sizeof(wchar_t));
            auto *text = memory ? static_cast<wchar_t *>(GlobalLock(memory)) : nullptr;
            if (!text) {
                CloseClipboard();
                return 1;
            }
            std::wmemset(text, L'4', characters);
            text[characters] = L'\0';
            GlobalUnlock(memory);
        }
        // Without memory, none yet: rendered when asked for.
        if (!SetClipboardData(CF_UNICODETEXT, memory) && memory)
            GlobalFree(memory);
        CloseClipboard();
        ready = GetClipboardOwner() == window && IsClipboardFormatAvailable(CF_UNICODETEXT);
    }
    if (!ready)
        return 1;
    std::printf("ready %lu\n", GetCurrentProcessId());
    std::fflush(stdout);
    if (mode == L"stall")
        for (;;)
            Sleep(INFINITE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
