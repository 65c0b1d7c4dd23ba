#include "win32/lineeditor.h"

#include "win32/accessibility.h"
#include "win32/dpi.h"
#include "win32/resource.h"
#include "win32/wintext.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int FieldMargin = 8; // from the parent's sides, at 96 dots per inch
constexpr int FieldExtra = 6; // taller than the line, for the field's border
constexpr int MaxMessageWidth = 360;
constexpr UINT_PTR MessageTimer = 1;
constexpr UINT MessageTime = 6000; // ms a message stays, unless the user goes on first

enum MenuCommand : UINT { CopyCommand = 1, OpenCommand, PhotoCommand };

HWND rootOf(HWND window)
{
    return GetAncestor(window, GA_ROOT);
}

} // namespace

bool LineEditor::create(HWND line, int id, Enter enter, Copy copy, Made made)
{
    m_line = line;
    m_id = id;
    m_enter = std::move(enter);
    m_copy = std::move(copy);
    m_made = std::move(made);
    return SetWindowSubclass(m_line, lineProc, 0, DWORD_PTR(this));
}

bool LineEditor::makeField()
{
    m_field = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr, WS_CHILD | ES_AUTOHSCROLL, 0, 0,
        0, 0, GetParent(m_line), reinterpret_cast<HMENU>(INT_PTR(m_id)), GetModuleHandleW(nullptr),
        nullptr);
    if (!m_field)
        return false;
    if (!SetWindowSubclass(m_field, fieldProc, 0, DWORD_PTR(this))) {
        DestroyWindow(m_field);
        m_field = nullptr;
        return false;
    }
    placeField();
    if (m_made)
        m_made(m_field);
    return true;
}

void LineEditor::place(const RECT &area, int dpi)
{
    m_area = area;
    m_dpi = dpi;
    if (m_field)
        placeField();
    if (m_tip)
        SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, Scale { dpi }(MaxMessageWidth));
}

void LineEditor::placeField()
{
    const Scale scale { m_dpi };
    SendMessageW(m_field, WM_SETFONT, SendMessageW(m_line, WM_GETFONT, 0, 0), FALSE);
    RECT line;
    GetWindowRect(m_line, &line);
    MapWindowPoints(nullptr, GetParent(m_line), reinterpret_cast<POINT *>(&line), 2);
    const int margin = scale(FieldMargin);
    SetWindowPos(m_field, nullptr, m_area.left + margin, line.top + scale(1),
        std::max(0, int(m_area.right - m_area.left) - 2 * margin),
        line.bottom - line.top + scale(FieldExtra), SWP_NOZORDER | SWP_NOACTIVATE);
}

void LineEditor::open()
{
    if (isOpen() || (!m_field && !makeField()))
        return;
    const HWND focus = GetFocus();
    m_focusBefore = focus && IsChild(rootOf(m_line), focus) ? focus : nullptr;
    hideMessage();
    const std::wstring shown = windowText(m_line);
    SetWindowTextW(m_field, shown.c_str());
    SendMessageW(m_field, EM_SETSEL, 0, -1); // typing replaces it
    ShowWindow(m_line, SW_HIDE);
    ShowWindow(m_field, SW_SHOW);
    SetFocus(m_field);
}

// Escape or Enter puts the user back in the control they came from, or in the first one if
// that is gone; hiding the field alone would leave the focus on the panel. The field is hidden
// before the focus moves, so that its losing the focus closes nothing twice.
void LineEditor::close()
{
    if (!isOpen())
        return;
    hideMessage();
    if (GetFocus() == m_field) {
        const HWND root = rootOf(m_line);
        HWND back = m_focusBefore;
        if (!back || !IsWindow(back) || !IsWindowVisible(back) || !IsWindowEnabled(back))
            back = GetNextDlgTabItem(root, nullptr, FALSE);
        ShowWindow(m_line, SW_SHOWNA);
        ShowWindow(m_field, SW_HIDE); // hides it for isOpen() first
        if (back)
            SetFocus(back);
        return;
    }
    ShowWindow(m_field, SW_HIDE);
    ShowWindow(m_line, SW_SHOWNA);
}

bool LineEditor::isOpen() const
{
    return m_field && (GetWindowLongPtrW(m_field, GWL_STYLE) & WS_VISIBLE) != 0;
}

void LineEditor::showMessage(const std::wstring &text)
{
    if (text.empty())
        return;
    const HWND root = rootOf(m_line);
    if (!m_tip) {
        m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
            WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON, CW_USEDEFAULT, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!m_tip)
            return;
        TOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = root;
        tool.lpszText = const_cast<wchar_t *>(L"");
        SendMessageW(m_tip, TTM_ADDTOOLW, 0, LPARAM(&tool));
        SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, Scale { windowDpi(root) }(MaxMessageWidth));
    }
    TOOLINFOW tool {};
    tool.cbSize = sizeof tool;
    tool.hwnd = root;
    tool.lpszText = const_cast<wchar_t *>(text.c_str()); // copied by the tooltip
    SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));

    RECT beside;
    GetWindowRect(isOpen() ? m_field : m_line, &beside);
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(beside.left, beside.bottom));
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, LPARAM(&tool));
    SetTimer(m_line, MessageTimer, MessageTime, nullptr);
}

void LineEditor::hideMessage()
{
    if (!m_tip)
        return;
    KillTimer(m_line, MessageTimer);
    TOOLINFOW tool {};
    tool.cbSize = sizeof tool;
    tool.hwnd = rootOf(m_line);
    SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, LPARAM(&tool));
}

void LineEditor::showMenu(POINT at)
{
    hideMessage();
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendMenuW(menu, MF_STRING, CopyCommand, L"Копировать\tCtrl+C");
    AppendMenuW(menu, MF_STRING, OpenCommand, L"Ввести номинал…\tF2");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, PhotoCommand, L"Распознать по фото…\tCtrl+O");
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
        at.x, at.y, 0, rootOf(m_line), nullptr));
    DestroyMenu(menu);
    if (chosen == CopyCommand)
        m_copy();
    else if (chosen == OpenCommand)
        open();
    else if (chosen == PhotoCommand) // the window's command, as Ctrl+O gives it
        SendMessageW(rootOf(m_line), WM_COMMAND, IDM_OPENPHOTO, 0);
}

// Leaving for another control of the window gives up the value, as Escape does; the window
// losing activation, or a message box of our own taking the focus, does not.
void LineEditor::focusLeft(HWND next)
{
    if (isOpen() && next && next != m_field && IsChild(rootOf(m_line), next))
        close();
}

std::wstring LineEditor::text() const
{
    return windowText(m_field);
}

LRESULT CALLBACK LineEditor::lineProc(
    HWND line, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept
{
    auto *self = reinterpret_cast<LineEditor *>(data);
    switch (message) {
    case WM_LBUTTONDBLCLK:
        self->open();
        return 0;
    case WM_CONTEXTMENU: {
        POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        if (lParam == -1) { // from the keyboard: below the line's start
            RECT shown;
            GetWindowRect(line, &shown);
            at = { shown.left, shown.bottom };
        }
        self->showMenu(at);
        return 0;
    }
    case WM_TIMER:
        if (wParam == MessageTimer) {
            self->hideMessage();
            return 0;
        }
        break;
    case WM_GETOBJECT:
        tellAccessibleAsked(line);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(line, lineProc, 0);
        break;
    }
    return DefSubclassProc(line, message, wParam, lParam);
}

LRESULT CALLBACK LineEditor::fieldProc(
    HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept
{
    auto *self = reinterpret_cast<LineEditor *>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter and Escape are the field's, not the dialog keys of the window.
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        const LRESULT code = DefSubclassProc(field, message, wParam, lParam);
        if (key && key->message == WM_KEYDOWN
            && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            self->m_enter(self->text());
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            self->close();
            return 0;
        }
        self->hideMessage(); // the user is mending the value
        break;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == 0x1b) // handled as keys; the field would only beep
            return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(field, message, wParam, lParam);
        self->focusLeft(reinterpret_cast<HWND>(wParam));
        return result;
    }
    case WM_GETOBJECT:
        tellAccessibleAsked(field);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(field, fieldProc, 0);
        break;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}
