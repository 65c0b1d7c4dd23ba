// Reads the state of the running program's window from another process, for the end-to-end
// test under Wine, and prints it as UTF-8 lines "KEY VALUE":
//   caption TEXT          the main window's caption
//   focus NAME            the control that has the keyboard focus, or "none"; "box.CLASS"
//                         for a control of the program's message or file dialog box
//   threads N             the number of the program's threads
//   minimized 0|1         whether the window is minimised
//   frame L T R B         the window's outer rectangle on the screen, in pixels
//   origin X Y            its client area's top left corner on the screen
//   workarea L T R B      the work area of the monitor it is on
//   NAME.found 0|1        for every control of the form, then, where found:
//   NAME.visible 0|1
//   NAME.index N          lists: the selected position
//   NAME.open 0|1         lists: whether the drop-down is open
//   NAME.text TEXT        the spin edit, the label and the static texts
//   NAME.selection A B    the spin edit: the selected part of its text
//   NAME.frame.place ...  the spin edit: the frame around its field, with the buttons
//   NAME.place X Y W H    where the control lies in the main window's client area
//   NAME.painted X Y W H  for a control without a window, which the window paints: where the
//                         form puts it (at 96 dots per inch)
//   children A|B|...      after "accessible": the names of the accessible children of the
//                         window's client area, in their order, each read from its own client
//   spoken NAME           after "accessible": what the open drop-down's accessible object gives
//                         as its highlighted item; "none" if none is, or no list is open; "unknown"
//                         if the drop-down has no accessible items at all
//   LineEdit.*            the same for the value field that opens in place of the result line:
//                         found, visible, text, selection, place
//   message TEXT          the program's message balloon, while one shows; else empty
//   tip TEXT              the line's tooltip, while it shows, its lines joined by "|"
//   tips N                the program's tooltip windows, shown or not (the line's is made
//                         when the pointer first comes over it)
//   clipboard TEXT        the clipboard's text, its first 200 characters; "(no answer)" if its
//                         owner did not give it within half a second
//   clipboard.owner PID   the process that owns the clipboard (its Windows ID), 0 if none
//   clipboard.text 0|1    whether the clipboard has text, given or promised (read or not)
//   boxes N               visible message boxes of the program (an error box shows here)
//   menus N               visible pop-up menus of the program
//   photo.found 0|1       the photo window, and where it is there:
//   photo.caption TEXT
//   photo.frame L T R B   its outer rectangle on the screen
//   photo.workarea L T R B  the work area of the monitor it is on
//   photo.view X Y W H    the photo view's client area on the screen
//   photo.NAME.text TEXT  each of its controls by its ID (win32/photoids.h), line ends as "|",
//   photo.NAME.checked    with .visible, .enabled, .place (X Y W H on the screen), and for the
//                         choices whether they are checked;
//   photo.Bands.items A|B the list of bands, its items joined by "|"
// The focus inside the photo window is "photo.NAME".
// Each control is found by its ID, 100 + its index in the form table; the value field is the
// edit beside the result line. Exits 1 if the window is not there.
//   probe            prints the state once
//   probe --serve    prints it for every line read from standard input, each time followed by
//                    a line "end", so that a script reads it again and again without starting
//                    a Windows process each time; a line "clipboard TEXT" (UTF-8) first puts
//                    TEXT on the clipboard, a line "clipboard-bitmap" first leaves only a small
//                    bitmap there and no text, a line "accessible" first asks every window for
//                    its accessible object, as a screen reader does, and reports what it
//                    reads there (children, spoken), and a line "type TEXT"
//                    first posts TEXT's characters to the focused control (WM_CHAR); a line
//                    "minimize", "restore" or "maximize" first asks the window to do so, as
//                    its caption buttons and system menu do (WM_SYSCOMMAND), and a line
//                    "resize W H" first sets its outer size, as another program may; a line
//                    "clipboard-photo PATH" first leaves only the image file PATH on the
//                    clipboard, decoded, as a DIB (as a program that copies a picture does);
//                    a line "clipboard-broken png" or "clipboard-broken dib" first leaves
//                    bytes no codec decodes there, as a PNG or as a DIB, and no text;
//                    "clipboard-broken hostile-dib" a DIB that claims 2^30 × 1 pixels.
//                    Commands that ask the window wait for its answer. The clipboard is set
//                    even where another program holds it open for a while; a command that
//                    could not do its part adds a line "failed COMMAND".

#include "form/mainunit_form.h"
#include "tests/windows/threadcount.h"
#include "win32/photoids.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int ControlCount = int(std::size(MainFormControls));
constexpr int FirstId = 100;
constexpr UINT Timeout = 2000; // ms: a hung program fails the read, not the probe

HWND controls[ControlCount] {};
HWND valueField = nullptr;

std::wstring utf16(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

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
// panel the table names, if the panel is a window (a spin edit's field may sit in a frame of
// its own). The first window with the ID counts: any inner windows of a control come after it.
// Panels, captions and the picture may be painted by the window, and then are not found.
BOOL CALLBACK collectControl(HWND window, LPARAM mainWindow)
{
    const int index = GetDlgCtrlID(window) - FirstId;
    if (index < 0 || index >= ControlCount || controls[index])
        return TRUE;
    const int tableParent = MainFormControls[index].parent;
    const HWND parent = tableParent < 0 || !controls[tableParent]
        ? reinterpret_cast<HWND>(mainWindow)
        : controls[tableParent];
    if (IsChild(parent, window))
        controls[index] = window;
    return TRUE;
}

// The edit among the result line's siblings.
HWND findValueField(HWND line)
{
    for (HWND sibling = GetWindow(GetParent(line), GW_CHILD); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (className(sibling) == L"Edit")
            return sibling;
    }
    return nullptr;
}

// The photo window's controls by ID, from PhotoHintId on.
constexpr const char *PhotoNames[] = { "Hint", "View", "BandsLabel", "Bands", "Summary", "Proposal",
    "OtherDirection", "NextBest", "OtherDoubt", "Applied", "Apply", "Close" };
static_assert(std::size(PhotoNames) == PhotoCloseId - PhotoHintId + 1);

std::string photoName(HWND window)
{
    const int id = GetDlgCtrlID(window);
    if (id < PhotoHintId || id > PhotoCloseId)
        return "photo.window";
    return std::string("photo.") + PhotoNames[id - PhotoHintId];
}

std::string controlName(HWND window, HWND mainWindow)
{
    const HWND photoWindow = FindWindowW(L"TPhotoForm", nullptr);
    if (window && photoWindow && IsChild(photoWindow, window))
        return photoName(window);
    if (const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
        root && root != mainWindow && className(root) == L"#32770")
        return "box." + utf8(className(window));
    for (; window && window != mainWindow; window = GetParent(window)) {
        if (window == valueField)
            return "LineEdit";
        for (int i = 0; i < ControlCount; ++i) {
            if (controls[i] == window)
                return MainFormControls[i].name;
        }
    }
    return window ? "window" : "none";
}

void printEdit(const std::string &name, HWND edit)
{
    std::wstring text;
    if (readText(edit, text))
        print(name + ".text", utf8(text));
    DWORD_PTR selection = 0;
    if (SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, Timeout, &selection))
        print(name + ".selection",
            std::to_string(LOWORD(selection)) + " " + std::to_string(HIWORD(selection)));
}

std::string rectText(const RECT &rect)
{
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " "
        + std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

void printPlace(const std::string &name, HWND window, HWND mainWindow)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT *>(&place), 2);
    print(name + ".place",
        std::to_string(place.left) + " " + std::to_string(place.top) + " "
            + std::to_string(place.right - place.left) + " "
            + std::to_string(place.bottom - place.top));
}

// A control the window paints itself, with no window of its own: where the form puts it, at
// 96 dots per inch, in the main window's client area.
void printPainted(int index)
{
    const FormControl &control = MainFormControls[index];
    int left = control.left;
    int top = control.top;
    for (int at = control.parent; at >= 0; at = MainFormControls[at].parent) {
        if (controls[at])
            return; // inside a window that was not found
        left += MainFormControls[at].left;
        top += MainFormControls[at].top;
    }
    print(std::string(control.name) + ".painted",
        std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(control.width) + " "
            + std::to_string(control.height));
}

// Visible top-level windows of one class in the program's process.
struct WindowCount
{
    DWORD processId;
    const wchar_t *className;
    int count;
    HWND last; // the last one counted
};

struct Balloon
{
    DWORD processId;
    bool wantBalloon;
    HWND found;
};

// The message balloon, or with wantBalloon false the line's tooltip.
BOOL CALLBACK findBalloon(HWND window, LPARAM parameter)
{
    auto *balloon = reinterpret_cast<Balloon *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == balloon->processId && IsWindowVisible(window)
        && className(window) == TOOLTIPS_CLASSW
        && ((GetWindowLongPtrW(window, GWL_STYLE) & TTS_BALLOON) != 0) == balloon->wantBalloon) {
        balloon->found = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI readClipboard(void *parameter)
{
    auto *text = static_cast<std::wstring *>(parameter);
    if (!OpenClipboard(nullptr))
        return 0;
    if (const HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *data = static_cast<const wchar_t *>(GlobalLock(memory))) {
            // No more than a report line needs: the clipboard may hold megabytes.
            *text = std::wstring(data, wcsnlen(data, 200));
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return 0;
}

// The clipboard's text, read on a thread of its own: an owner that hangs when asked for its
// text would hang the probe. Such a read is left to itself, and says "(no answer)".
// Whether the report reads the clipboard: a test that puts megabytes there, for the program to
// refuse, wants it left alone.
bool clipboardRead = true;

std::string clipboardText()
{
    auto *text = new std::wstring; // the thread's, if it is left to itself
    const HANDLE thread = CreateThread(nullptr, 0, readClipboard, text, 0, nullptr);
    if (!thread) {
        delete text;
        return {};
    }
    const bool done = WaitForSingleObject(thread, Timeout / 4) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!done)
        return "(no answer)";
    const std::string read = utf8(*text);
    delete text;
    return read;
}

// Another program, the one under test say, may hold the clipboard open for a moment: a command
// that sets it waits that out.
bool openClipboard(HWND owner)
{
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start > 10 * Timeout)
            return false;
        Sleep(20);
    }
    return true;
}

// The clipboard wants an owner window for its data to be set.
HWND clipboardOwner()
{
    static const HWND owner = CreateWindowExW(
        0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return owner;
}

bool setClipboardText(const std::string &utf8Text)
{
    const std::wstring text = utf16(utf8Text);
    if (!openClipboard(clipboardOwner()))
        return false;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void *data = GlobalLock(memory)) {
            std::memcpy(data, text.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return true;
}

// As after copying a picture: the clipboard holds an image and no text.
bool setClipboardBitmap()
{
    if (!openClipboard(clipboardOwner()))
        return false;
    EmptyClipboard();
    const HDC screen = GetDC(nullptr);
    if (const HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4)) {
        if (!SetClipboardData(CF_BITMAP, bitmap))
            DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);
    CloseClipboard();
    return true;
}

// An image no codec decodes, as a PNG (registered format "PNG") or as a DIB whose header
// promises more pixels than follow it.
bool setClipboardBroken(const std::string &format)
{
    std::vector<BYTE> bytes(64, 0x5a);
    UINT id = 0;
    if (format == "png") {
        id = RegisterClipboardFormatW(L"PNG");
    } else if (format == "dib" || format == "hostile-dib") {
        // The hostile one claims 2^30 × 1 pixels: a reader that trusts it allocates gigabytes.
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = format == "dib" ? 640 : 1 << 30;
        header.biHeight = format == "dib" ? 480 : 1;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        bytes.insert(bytes.begin(), reinterpret_cast<const BYTE *>(&header),
            reinterpret_cast<const BYTE *>(&header + 1));
        id = CF_DIB;
    }
    if (!id || !openClipboard(clipboardOwner()))
        return false;
    EmptyClipboard();
    bool set = false;
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
        if (void *data = GlobalLock(memory)) {
            std::memcpy(data, bytes.data(), bytes.size());
            GlobalUnlock(memory);
            set = SetClipboardData(id, memory) != nullptr;
        }
        if (!set)
            GlobalFree(memory);
    }
    CloseClipboard();
    return set;
}

// The file decoded by the system's codecs into a bottom-up 24-bit DIB, as CF_DIB holds it.
bool setClipboardPhoto(const std::string &utf8Path)
{
    static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IWICImagingFactory *factory = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICFormatConverter *converter = nullptr;
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;
    const bool decoded = com
        && SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
            IID_IWICImagingFactory, reinterpret_cast<void **>(&factory)))
        && SUCCEEDED(factory->CreateDecoderFromFilename(utf16(utf8Path).c_str(), nullptr,
            GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height))
        && SUCCEEDED(factory->CreateFormatConverter(&converter))
        && SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR,
            WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom))
        && [&] {
               const UINT stride = (width * 3 + 3) & ~3U;
               pixels.resize(std::size_t(stride) * height);
               // Bottom-up, as a DIB with a positive height: the last row first.
               for (UINT y = 0; y < height; ++y) {
                   const WICRect row { 0, INT(y), INT(width), 1 };
                   if (FAILED(converter->CopyPixels(&row, stride, stride,
                           pixels.data() + std::size_t(height - 1 - y) * stride)))
                       return false;
               }
               return true;
           }();
    for (IUnknown *used : { static_cast<IUnknown *>(converter), static_cast<IUnknown *>(frame),
             static_cast<IUnknown *>(decoder), static_cast<IUnknown *>(factory) })
        if (used)
            used->Release();
    if (!decoded || !openClipboard(clipboardOwner()))
        return false;
    EmptyClipboard();
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = LONG(width);
    header.biHeight = LONG(height);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(pixels.size());
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof header + pixels.size())) {
        if (auto *data = static_cast<BYTE *>(GlobalLock(memory))) {
            std::memcpy(data, &header, sizeof header);
            std::memcpy(data + sizeof header, pixels.data(), pixels.size());
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_DIB, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return true;
}

// The photo window's controls, as the test reads them.
void printPhotoWindow()
{
    const HWND photoWindow = FindWindowW(L"TPhotoForm", nullptr);
    print("photo.found", photoWindow && IsWindowVisible(photoWindow) ? "1" : "0");
    if (!photoWindow)
        return;
    std::wstring text;
    if (readText(photoWindow, text))
        print("photo.caption", utf8(text));
    RECT frame;
    GetWindowRect(photoWindow, &frame);
    print("photo.frame", rectText(frame));
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(photoWindow, MONITOR_DEFAULTTONEAREST), &monitor))
        print("photo.workarea", rectText(monitor.rcWork));
    for (int id = PhotoHintId; id <= PhotoCloseId; ++id) {
        const HWND control = GetDlgItem(photoWindow, id);
        if (!control)
            continue;
        const std::string name = photoName(control);
        print(name + ".visible", IsWindowVisible(control) ? "1" : "0");
        print(name + ".enabled", IsWindowEnabled(control) ? "1" : "0");
        if (readText(control, text)) {
            std::replace(text.begin(), text.end(), L'\n', L'|'); // a line a key
            print(name + ".text", utf8(text));
        }
        RECT place;
        GetWindowRect(control, &place);
        print(name + ".place",
            std::to_string(place.left) + " " + std::to_string(place.top) + " "
                + std::to_string(place.right - place.left) + " "
                + std::to_string(place.bottom - place.top));
        if (id >= PhotoProposalId && id <= PhotoOtherDoubtId) {
            DWORD_PTR checked = 0;
            if (SendMessageTimeoutW(
                    control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, Timeout, &checked))
                print(name + ".checked", checked == BST_CHECKED ? "1" : "0");
        }
        if (id == PhotoViewId) {
            RECT client;
            GetClientRect(control, &client);
            POINT origin {};
            ClientToScreen(control, &origin);
            print("photo.view",
                std::to_string(origin.x) + " " + std::to_string(origin.y) + " "
                    + std::to_string(client.right) + " " + std::to_string(client.bottom));
        }
        if (id == PhotoBandsId) {
            DWORD_PTR count = 0;
            std::string items;
            SendMessageTimeoutW(control, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, Timeout, &count);
            for (DWORD_PTR item = 0; item < count && LRESULT(count) > 0; ++item) {
                wchar_t line[256] {};
                DWORD_PTR length = 0;
                SendMessageTimeoutW(
                    control, LB_GETTEXTLEN, item, 0, SMTO_ABORTIFHUNG, Timeout, &length);
                if (length < std::size(line))
                    SendMessageTimeoutW(control, LB_GETTEXT, item, LPARAM(line), SMTO_ABORTIFHUNG,
                        Timeout, &length);
                items += (item ? "|" : "") + utf8(line);
            }
            print("photo.Bands.items", items);
        }
    }
}

// Tooltip windows of the process, shown or not.
BOOL CALLBACK countTips(HWND window, LPARAM parameter)
{
    auto *tips = reinterpret_cast<WindowCount *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == tips->processId && className(window) == TOOLTIPS_CLASSW
        && !(GetWindowLongPtrW(window, GWL_STYLE) & TTS_BALLOON))
        ++tips->count;
    return TRUE;
}

BOOL CALLBACK countWindows(HWND window, LPARAM parameter)
{
    auto *windows = reinterpret_cast<WindowCount *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == windows->processId && IsWindowVisible(window)
        && className(window) == windows->className) {
        ++windows->count;
        windows->last = window;
    }
    return TRUE;
}

// The characters of the UTF-8 text, as typed into the window's focused control.
void typeCharacters(const std::string &utf8Text)
{
    const HWND mainWindow = FindWindowW(L"TMainForm", nullptr);
    GUITHREADINFO thread {};
    thread.cbSize = sizeof thread;
    if (!mainWindow || !GetGUIThreadInfo(GetWindowThreadProcessId(mainWindow, nullptr), &thread)
        || !thread.hwndFocus)
        return;
    for (const wchar_t character : utf16(utf8Text))
        PostMessageW(thread.hwndFocus, WM_CHAR, WPARAM(character), 1);
}

std::string accessibleName(IAccessible *accessible, long child)
{
    VARIANT id {};
    id.vt = VT_I4;
    id.lVal = child;
    BSTR name = nullptr;
    std::string text;
    if (accessible->get_accName(id, &name) == S_OK && name) {
        text = utf8(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    return text;
}

// The names a screen reader finds in the window: its client area's accessible children are the
// child windows, each read through its own client object. (Wine gives every one the role of a
// client area, so roles tell nothing there.)
std::string childNames(HWND mainWindow)
{
    std::string names;
    IAccessible *client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(
            mainWindow, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void **>(&client))))
        return names;
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(std::size_t(std::max(0L, count)));
    long got = 0;
    if (count > 0 && SUCCEEDED(AccessibleChildren(client, 0, count, children.data(), &got))) {
        for (long i = 0; i < got; ++i) {
            VARIANT &child = children[std::size_t(i)];
            IAccessible *object = nullptr;
            HWND window = nullptr;
            if (child.vt == VT_DISPATCH && child.pdispVal
                && SUCCEEDED(child.pdispVal->QueryInterface(
                    IID_IAccessible, reinterpret_cast<void **>(&object)))) {
                WindowFromAccessibleObject(object, &window);
                object->Release();
            }
            IAccessible *inner = nullptr;
            if (window
                && SUCCEEDED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT),
                    IID_IAccessible, reinterpret_cast<void **>(&inner)))) {
                names += (i == 0 ? "" : "|") + accessibleName(inner, CHILDID_SELF);
                inner->Release();
            }
            VariantClear(&child);
        }
    }
    client->Release();
    return names;
}

// The item the open drop-down gives a screen reader as highlighted: the drop-down is a window of
// the system's list class, shown only while a list is open.
std::string spokenItem(HWND mainWindow)
{
    WindowCount dropDown { 0, L"ComboLBox", 0, nullptr };
    GetWindowThreadProcessId(mainWindow, &dropDown.processId);
    EnumWindows(countWindows, reinterpret_cast<LPARAM>(&dropDown));
    IAccessible *list = nullptr;
    if (!dropDown.last
        || FAILED(AccessibleObjectFromWindow(
            dropDown.last, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void **>(&list))))
        return "none";
    // Wine's drop-down has no accessible items: it says so rather than nothing.
    long items = 0;
    VARIANT highlighted {};
    std::string name = "unknown";
    if (SUCCEEDED(list->get_accChildCount(&items)) && items > 0)
        name = list->get_accSelection(&highlighted) == S_OK && highlighted.vt == VT_I4
                && highlighted.lVal != CHILDID_SELF
            ? accessibleName(list, highlighted.lVal)
            : "none";
    VariantClear(&highlighted);
    list->Release();
    return name;
}

// A named CALLBACK, not a lambda: on i686 a lambda converts only to a cdecl function pointer.
BOOL CALLBACK listWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
    return TRUE;
}

// Asks each control for its accessible object, as a screen reader does when it starts, and
// reads what a screen reader would find.
void askAccessible()
{
    static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const HWND mainWindow = FindWindowW(L"TMainForm", nullptr);
    if (!com || !mainWindow)
        return;
    std::vector<HWND> asked { mainWindow };
    EnumChildWindows(mainWindow, listWindow, reinterpret_cast<LPARAM>(&asked));
    for (const HWND window : asked) {
        IAccessible *accessible = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                reinterpret_cast<void **>(&accessible))))
            accessible->Release();
    }
    print("children", childNames(mainWindow));
    print("spoken", spokenItem(mainWindow));
}

// What the caption's buttons and the system menu ask of the window; done when the report is.
bool systemCommand(WPARAM command)
{
    const HWND mainWindow = FindWindowW(L"TMainForm", nullptr);
    DWORD_PTR result = 0;
    return mainWindow
        && SendMessageTimeoutW(
            mainWindow, WM_SYSCOMMAND, command, 0, SMTO_ABORTIFHUNG, Timeout, &result);
}

// Another program setting the window's outer size outright: "WIDTH HEIGHT".
void resizeWindow(const std::string &size)
{
    int width = 0;
    int height = 0;
    if (std::sscanf(size.c_str(), "%d %d", &width, &height) != 2)
        return;
    if (const HWND mainWindow = FindWindowW(L"TMainForm", nullptr))
        SetWindowPos(
            mainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    valueField = nullptr;
    for (int i = 0; i < ControlCount; ++i) {
        if (MainFormControls[i].kind == ControlKind::Label && controls[i])
            valueField = findValueField(controls[i]);
    }

    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(mainWindow, &processId);
    GUITHREADINFO thread {};
    thread.cbSize = sizeof thread;
    print("focus",
        GetGUIThreadInfo(threadId, &thread) ? controlName(thread.hwndFocus, mainWindow) : "none");
    print("minimized", IsIconic(mainWindow) ? "1" : "0");
    print("threads", std::to_string(ThreadsOf(processId)));
    RECT frame;
    GetWindowRect(mainWindow, &frame);
    print("frame", rectText(frame));
    POINT origin {};
    ClientToScreen(mainWindow, &origin);
    print("origin", std::to_string(origin.x) + " " + std::to_string(origin.y));
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(mainWindow, MONITOR_DEFAULTTONEAREST), &monitor))
        print("workarea", rectText(monitor.rcWork));

    for (int i = 0; i < ControlCount; ++i) {
        const FormControl &control = MainFormControls[i];
        const std::string name = control.name;
        const HWND window = controls[i];
        print(name + ".found", window ? "1" : "0");
        if (!window) {
            printPainted(i);
            continue;
        }
        print(name + ".visible", IsWindowVisible(window) ? "1" : "0");
        printPlace(name, window, mainWindow);
        std::wstring text;
        switch (control.kind) {
        case ControlKind::List: {
            DWORD_PTR index = 0;
            if (SendMessageTimeoutW(window, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, Timeout, &index))
                print(name + ".index", std::to_string(LRESULT(index)));
            DWORD_PTR open = 0;
            if (SendMessageTimeoutW(
                    window, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, Timeout, &open))
                print(name + ".open", open ? "1" : "0");
            break;
        }
        case ControlKind::SpinEdit:
            // The window with its ID is the field; a frame around it holds the buttons.
            printEdit(name, window);
            if (const HWND frame = GetParent(window); frame != mainWindow)
                printPlace(name + ".frame", frame, mainWindow);
            break;
        case ControlKind::Label:
        case ControlKind::StaticText:
            if (readText(window, text))
                print(name + ".text", utf8(text));
            break;
        default:
            break;
        }
    }

    // The field may be made only when it first opens: until then it is not shown.
    print("LineEdit.found", valueField ? "1" : "0");
    print("LineEdit.visible", valueField && IsWindowVisible(valueField) ? "1" : "0");
    if (valueField) {
        printPlace("LineEdit", valueField, mainWindow);
        printEdit("LineEdit", valueField);
    }

    Balloon balloon { processId, true, nullptr };
    EnumWindows(findBalloon, reinterpret_cast<LPARAM>(&balloon));
    std::wstring message;
    if (balloon.found)
        readText(balloon.found, message);
    print("message", utf8(message));
    Balloon tip { processId, false, nullptr };
    EnumWindows(findBalloon, reinterpret_cast<LPARAM>(&tip));
    std::wstring tipText;
    if (tip.found)
        readText(tip.found, tipText);
    // One line: the report is a line a key.
    std::replace(tipText.begin(), tipText.end(), L'\n', L'|');
    print("tip", utf8(tipText));
    WindowCount tips { processId, TOOLTIPS_CLASSW, 0, nullptr };
    EnumWindows(countTips, reinterpret_cast<LPARAM>(&tips));
    print("tips", std::to_string(tips.count));
    print("clipboard", clipboardRead ? clipboardText() : "(not read)");
    DWORD clipboardOwner = 0;
    if (const HWND owner = GetClipboardOwner())
        GetWindowThreadProcessId(owner, &clipboardOwner);
    print("clipboard.owner", std::to_string(clipboardOwner));
    print("clipboard.text", IsClipboardFormatAvailable(CF_UNICODETEXT) ? "1" : "0");

    WindowCount boxes { processId, L"#32770", 0, nullptr };
    EnumWindows(countWindows, reinterpret_cast<LPARAM>(&boxes));
    print("boxes", std::to_string(boxes.count));
    WindowCount menus { processId, L"#32768", 0, nullptr };
    EnumWindows(countWindows, reinterpret_cast<LPARAM>(&menus));
    print("menus", std::to_string(menus.count));
    printPhotoWindow();
    return true;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    SetProcessDPIAware(); // places in the screen's pixels, as the program has them
    if (argc < 2 || std::wcscmp(argv[1], L"--serve") != 0)
        return printState() ? 0 : 1;
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string command = line;
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        const std::string setClipboard = "clipboard ";
        const std::string typeCommand = "type ";
        const std::string resizeCommand = "resize ";
        bool done = true;
        if (command.compare(0, setClipboard.size(), setClipboard) == 0)
            done = setClipboardText(command.substr(setClipboard.size()));
        else if (command == "clipboard-unread" || command == "clipboard-read")
            clipboardRead = command == "clipboard-read";
        else if (command == "clipboard-bitmap")
            done = setClipboardBitmap();
        else if (command.compare(0, 16, "clipboard-photo ") == 0)
            done = setClipboardPhoto(command.substr(16));
        else if (command.compare(0, 17, "clipboard-broken ") == 0)
            done = setClipboardBroken(command.substr(17));
        else if (command == "accessible")
            askAccessible();
        else if (command == "minimize" || command == "restore" || command == "maximize")
            done = systemCommand(command == "minimize" ? SC_MINIMIZE
                    : command == "restore"             ? SC_RESTORE
                                                       : SC_MAXIMIZE);
        else if (command.compare(0, resizeCommand.size(), resizeCommand) == 0)
            resizeWindow(command.substr(resizeCommand.size()));
        else if (command.compare(0, typeCommand.size(), typeCommand) == 0)
            typeCharacters(command.substr(typeCommand.size()));
        if (!done)
            print("failed", command);
        printState();
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}
