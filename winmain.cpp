/*
 * Registers the window classes, creates the main window and pumps messages until WM_QUIT, whose
 * wParam becomes the process exit code. Keyboard handling for the window that owns a message gets
 * first refusal; only what it declines is translated and dispatched.
 */
#include "win32/mainunit.h"
#include "win32/resource.h"

#include <commctrl.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);

    // Stays 1 if class registration or window creation fails, since the loop is then never
    // entered.
    int exitCode = 1;
    if (TMainForm::registerClasses(instance) && PhotoWindow::registerClasses(instance)) {
        if (const HWND window = TMainForm::create(instance)) {
            ShowWindow(window, showCommand);
            const HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_MAINFORM));
            const HACCEL photoKeys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_PHOTOFORM));
            MSG message;
            // GetMessageW returns 0 for WM_QUIT but -1 on error, so a plain nonzero test would
            // keep looping on failure.
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                // The photo window has its own keys and its own Tab order.
                const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
                if (root != window && PhotoWindow::isPhotoWindow(root)) {
                    // Accelerators go first because IsDialogMessageW may consume the same keys; a
                    // message handled by either must not be dispatched again.
                    if (TranslateAcceleratorW(root, photoKeys, &message)
                        || IsDialogMessageW(root, &message))
                        continue;
                } else if (TranslateAcceleratorW(window, accelerators, &message)
                    || IsDialogMessageW(window, &message)) {
                    continue;
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = int(message.wParam);
        }
    }
    return exitCode;
}
