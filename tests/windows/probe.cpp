// Reads the state of the running program's window from another process, for the end-to-end
// test under Wine, and prints it as UTF-8 lines "KEY VALUE":
//   caption TEXT          the main window's caption
//   focus NAME            the control that has the keyboard focus, or "none"
//   NAME.found 0|1        for every control of the form, then, where found:
//   NAME.visible 0|1
//   NAME.index N          lists: the selected position
//   NAME.text TEXT        the spin edit, the label and the static texts
//   NAME.selection A B    the spin edit: the selected part of its text
//   boxes N               visible message boxes of the program (an error box shows here)
// Each control is found by its ID, 100 + its index in the form table. Exits 1 if the window
// is not there.
//   probe            prints the state once
//   probe --serve    prints it for every line read from standard input, each time followed by
//                    a line "end", so that a script reads it again and again without starting
//                    a Windows process each time

#include "form/mainunit_form.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr int ControlCount = int(std::size(MainFormControls));
constexpr int FirstId = 100;
constexpr UINT Timeout = 2000; // ms: a hung program fails the read, not the probe

HWND controls[ControlCount] {};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

void print(const std::string &key, const std::string &value)
{
    std::printf("%s %s\n", key.c_str(), value.c_str());
}

std::wstring className(HWND window)
{
    wchar_t name[64] {};
    GetClassNameW(window, name, int(std::size(name)));
    return name;
}

// What the control holds now: WM_GETTEXT is answered by the control itself, across processes,
// where GetWindowTextW would give another process only the text the window was made with.
bool readText(HWND window, std::wstring &text)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, Timeout, &length))
        return false;
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
            reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, Timeout, &copied))
        return false;
    buffer.resize(copied);
    text = buffer;
    return true;
}

// A control's ID is 100 + its index in the form table, and it lies inside the window or the
// panel the table names (a spin edit's field may sit in a frame of its own). The first window
// with the ID counts: any inner windows of a control come after it.
BOOL CALLBACK collectControl(HWND window, LPARAM mainWindow)
{
    const int index = GetDlgCtrlID(window) - FirstId;
    if (index < 0 || index >= ControlCount || controls[index])
        return TRUE;
    const int tableParent = MainFormControls[index].parent;
    const HWND parent
        = tableParent < 0 ? reinterpret_cast<HWND>(mainWindow) : controls[tableParent];
    if (parent && IsChild(parent, window))
        controls[index] = window;
    return TRUE;
}

BOOL CALLBACK findEdit(HWND window, LPARAM found)
{
    if (className(window) == L"Edit") {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The window that holds the spin edit's text: the control itself, or the edit inside it.
HWND spinEditText(HWND control)
{
    if (className(control) == L"Edit")
        return control;
    HWND edit = nullptr;
    EnumChildWindows(control, findEdit, reinterpret_cast<LPARAM>(&edit));
    return edit ? edit : control;
}

std::string controlName(HWND window, HWND mainWindow)
{
    for (; window && window != mainWindow; window = GetParent(window)) {
        for (int i = 0; i < ControlCount; ++i) {
            if (controls[i] == window)
                return MainFormControls[i].name;
        }
    }
    return window ? "window" : "none";
}

struct BoxCount
{
    DWORD processId;
    int count;
};

BOOL CALLBACK countBoxes(HWND window, LPARAM parameter)
{
    auto *boxes = reinterpret_cast<BoxCount *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == boxes->processId && IsWindowVisible(window) && className(window) == L"#32770")
        ++boxes->count;
    return TRUE;
}

bool printState()
{
    const HWND mainWindow = FindWindowW(L"TMainForm", nullptr);
    if (!mainWindow) {
        print("window", "none");
        return false;
    }
    std::wstring caption;
    readText(mainWindow, caption);
    print("caption", utf8(caption));

    std::fill(std::begin(controls), std::end(controls), nullptr);
    EnumChildWindows(mainWindow, collectControl, reinterpret_cast<LPARAM>(mainWindow));

    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(mainWindow, &processId);
    GUITHREADINFO thread {};
    thread.cbSize = sizeof thread;
    print("focus",
        GetGUIThreadInfo(threadId, &thread) ? controlName(thread.hwndFocus, mainWindow) : "none");

    for (int i = 0; i < ControlCount; ++i) {
        const FormControl &control = MainFormControls[i];
        const std::string name = control.name;
        const HWND window = controls[i];
        print(name + ".found", window ? "1" : "0");
        if (!window)
            continue;
        print(name + ".visible", IsWindowVisible(window) ? "1" : "0");
        std::wstring text;
        switch (control.kind) {
        case ControlKind::List: {
            DWORD_PTR index = 0;
            if (SendMessageTimeoutW(window, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, Timeout, &index))
                print(name + ".index", std::to_string(LRESULT(index)));
            break;
        }
        case ControlKind::SpinEdit: {
            const HWND edit = spinEditText(window);
            if (readText(edit, text))
                print(name + ".text", utf8(text));
            DWORD_PTR selection = 0;
            if (SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, Timeout, &selection))
                print(name + ".selection",
                    std::to_string(LOWORD(selection)) + " " + std::to_string(HIWORD(selection)));
            break;
        }
        case ControlKind::Label:
        case ControlKind::StaticText:
            if (readText(window, text))
                print(name + ".text", utf8(text));
            break;
        default:
            break;
        }
    }

    BoxCount boxes { processId, 0 };
    EnumWindows(countBoxes, reinterpret_cast<LPARAM>(&boxes));
    print("boxes", std::to_string(boxes.count));
    return true;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc < 2 || std::wcscmp(argv[1], L"--serve") != 0)
        return printState() ? 0 : 1;
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        printState();
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}
