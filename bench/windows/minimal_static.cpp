// The least Win32 program that shows one static text: the yardstick resistor-code.exe's start-up
// under Wine is measured against (bench/windows/startup.sh).

#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posts the quit message on which GetMessageW returns 0, which ends the loop in wWinMain.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class takes a system colour as its index plus one, so that index 0 is not mistaken for no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TMinimalForm";
    RegisterClassW(&windowClass);

    HWND window = CreateWindowW(L"TMinimalForm", L"0 Ом ±10%", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, 300, 100, nullptr, nullptr, instance, nullptr);
    CreateWindowW(L"STATIC", L"0 Ом ±10%", WS_CHILD | WS_VISIBLE, 8, 8, 200, 20, window, nullptr,
        instance, nullptr);
    ShowWindow(window, show);
    // Sends the pending WM_PAINT at once instead of leaving it until the queue is empty.
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns -1 on an error, so the test is for more than 0, not for nonzero.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}
