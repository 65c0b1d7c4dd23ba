#include "win32/tspinedit.h"

#include "win32/accessibility.h"
#include "win32/dpi.h"
#include "win32/systemdll.h"
#include "win32/windowowner.h"
#include "win32/wintext.h"

#include <commctrl.h>
#include <vssym32.h>

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

constexpr int ButtonWidth = 16; // at 96 dots per inch
constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT RepeatDelay = 400; // ms from the press to the first repeated step
constexpr UINT RepeatInterval = 100;

// An optional sign and up to nine digits; empty or a lone sign while the user is typing.
bool acceptable(const std::wstring &text)
{
    std::size_t digits = text.size();
    auto first = text.begin();
    if (first != text.end() && (*first == L'+' || *first == L'-')) {
        ++first;
        --digits;
    }
    return digits <= 9
        && std::all_of(first, text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

POINT pointOf(LPARAM lParam)
{
    return { short(LOWORD(lParam)), short(HIWORD(lParam)) };
}

// The visual style's functions, looked up at the first paint rather than imported: the
// program does not load uxtheme.dll at start for them.
struct ThemeFunctions
{
    decltype(&IsThemeActive) isThemeActive;
    decltype(&OpenThemeData) openThemeData;
    decltype(&CloseThemeData) closeThemeData;
    decltype(&DrawThemeBackground) drawThemeBackground;
    decltype(&GetThemeBackgroundContentRect) contentRect;
    decltype(&IsThemeBackgroundPartiallyTransparent) partlyTransparent;
};

template <typename Function> Function themeFunction(const char *name)
{
    return systemFunction<Function>(L"uxtheme.dll", name);
}

// Null where uxtheme.dll or any of them is missing.
const ThemeFunctions *themeFunctions()
{
    static const ThemeFunctions functions {
        themeFunction<decltype(&IsThemeActive)>("IsThemeActive"),
        themeFunction<decltype(&OpenThemeData)>("OpenThemeData"),
        themeFunction<decltype(&CloseThemeData)>("CloseThemeData"),
        themeFunction<decltype(&DrawThemeBackground)>("DrawThemeBackground"),
        themeFunction<decltype(&GetThemeBackgroundContentRect)>("GetThemeBackgroundContentRect"),
        themeFunction<decltype(&IsThemeBackgroundPartiallyTransparent)>(
            "IsThemeBackgroundPartiallyTransparent"),
    };
    static const bool complete = functions.isThemeActive && functions.openThemeData
        && functions.closeThemeData && functions.drawThemeBackground && functions.contentRect
        && functions.partlyTransparent;
    return complete ? &functions : nullptr;
}

// A themed part, with the window's own background where the part leaves it showing (rounded
// corners).
void drawPart(HTHEME theme, HDC dc, int part, int state, const RECT &place)
{
    const ThemeFunctions &functions = *themeFunctions();
    if (functions.partlyTransparent(theme, part, state))
        FillRect(dc, &place, GetSysColorBrush(COLOR_BTNFACE));
    functions.drawThemeBackground(theme, dc, part, state, &place, nullptr);
}

} // namespace

bool TSpinEdit::registerClasses(HINSTANCE instance)
{
    WNDCLASSEXW frame {};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = frameProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    frame.lpszClassName = ClassName;
    return RegisterClassExW(&frame) != 0;
}

HWND TSpinEdit::create(HWND parent, int id, int minValue, int maxValue, int value, bool tabStop)
{
    m_minValue = minValue;
    m_maxValue = maxValue;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The frame passes Tab on to the field inside it.
    m_frame = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent, nullptr, instance, this);
    if (!m_frame)
        return nullptr;
    // Set before anyone listens: creating the control raises no change.
    const std::wstring start = std::to_wstring(std::clamp(value, minValue, maxValue));
    m_edit = CreateWindowExW(0, WC_EDITW, start.c_str(),
        WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (tabStop ? WS_TABSTOP : 0), 0, 0, 0, 0, m_frame,
        reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    if (!m_edit || !SetWindowSubclass(m_edit, editProc, 0, DWORD_PTR(this)))
        return nullptr;
    return m_frame;
}

std::wstring TSpinEdit::text() const
{
    return windowText(m_edit);
}

// Like an integer conversion that tolerates blanks around the number: anything else, or a
// number beyond int, reads as the minimum.
int TSpinEdit::value() const
{
    const std::wstring typed = text();
    std::size_t at = 0;
    std::size_t end = typed.size();
    while (at < end && std::iswspace(typed[at]))
        ++at;
    while (end > at && std::iswspace(typed[end - 1]))
        --end;
    bool negative = false;
    if (at < end && (typed[at] == L'+' || typed[at] == L'-'))
        negative = typed[at++] == L'-';
    if (at == end)
        return m_minValue;
    long long number = 0;
    for (; at < end; ++at) {
        if (typed[at] < L'0' || typed[at] > L'9')
            return m_minValue;
        number = number * 10 + (typed[at] - L'0');
        if (number > -static_cast<long long>(INT_MIN))
            return m_minValue;
    }
    if (negative)
        number = -number;
    return number > INT_MAX ? m_minValue : int(number);
}

void TSpinEdit::setValue(int value)
{
    const std::wstring wanted = std::to_wstring(std::clamp(value, m_minValue, m_maxValue));
    if (wanted == text())
        return;
    SetWindowTextW(m_edit, wanted.c_str()); // raises the change
    SendMessageW(m_edit, EM_SETSEL, wanted.size(), wanted.size());
}

void TSpinEdit::stepBy(int steps)
{
    setValue(int(
        std::clamp<long long>(static_cast<long long>(value()) + steps, m_minValue, m_maxValue)));
}

void TSpinEdit::setGeometry(const RECT &place, int dpi)
{
    m_buttonWidth = MulDiv(ButtonWidth, dpi, DesignDpi);
    m_margin = MulDiv(1, dpi, DesignDpi);
    SetWindowPos(m_frame, nullptr, place.left, place.top, place.right - place.left,
        place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

void TSpinEdit::layOut()
{
    RECT client;
    GetClientRect(m_frame, &client);
    const int fieldWidth = std::max(0, int(client.right) - m_buttonWidth);

    // The text sits in the middle of the field's sunken frame, as the Linux window has it.
    const HDC dc = GetDC(m_edit);
    const HGDIOBJ previous = SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(m_edit, dc);
    const int inset = GetSystemMetrics(SM_CXEDGE) + m_margin;
    const int height = std::min(int(metrics.tmHeight), int(client.bottom) - 2 * inset);
    SetWindowPos(m_edit, nullptr, inset, (client.bottom - height) / 2,
        std::max(0, fieldWidth - 2 * inset), height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_frame, nullptr, FALSE);
}

void TSpinEdit::raiseChange()
{
    SendMessageW(GetParent(m_frame), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_edit), EN_CHANGE),
        LPARAM(m_edit));
}

// The field refuses an edit whose text is not acceptable, as a validator does, and raises
// one change for an edit it keeps.
LRESULT TSpinEdit::checkedEdit(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_checking) // an edit within an edit, such as Ctrl+V pasting
        return DefSubclassProc(m_edit, message, wParam, lParam);
    const std::wstring before = text();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(m_edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));

    m_checking = true;
    const LRESULT result = DefSubclassProc(m_edit, message, wParam, lParam);
    const std::wstring after = text();
    const bool changed = after != before;
    if (changed && !acceptable(after)) {
        SetWindowTextW(m_edit, before.c_str());
        SendMessageW(m_edit, EM_SETSEL, start, end);
    }
    m_checking = false;
    if (changed && acceptable(after))
        raiseChange();
    return result;
}

// Leaving for another control of the window settles the value; the window losing activation
// or a message box taking the focus does not.
void TSpinEdit::focusLeft(HWND next)
{
    if (next && next != m_edit && IsChild(GetAncestor(m_frame, GA_ROOT), next))
        setValue(value());
}

void TSpinEdit::paintFrame()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_frame, &paint);
    openThemes();
    RECT field;
    GetClientRect(m_frame, &field);
    field.right = std::max(0L, field.right - m_buttonWidth);
    paintField(dc, field);
    paintButton(dc, 1);
    paintButton(dc, -1);
    EndPaint(m_frame, &paint);
}

// The field's border, as the system draws an edit control's; the text's background inside.
void TSpinEdit::paintField(HDC dc, RECT field) const
{
    if (m_editTheme) {
        // The text part's border, as the edit control draws it in every style (Wine's Light
        // style gives the border part of later Windows no line at all).
        int state = ETS_NORMAL;
        if (!IsWindowEnabled(m_frame))
            state = ETS_DISABLED;
        else if (GetFocus() == m_edit)
            state = ETS_FOCUSED;
        drawPart(m_editTheme, dc, EP_EDITTEXT, state, field);
        RECT inside = field;
        themeFunctions()->contentRect(m_editTheme, dc, EP_EDITTEXT, state, &field, &inside);
        field = inside;
    } else {
        DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    FillRect(dc, &field, GetSysColorBrush(COLOR_WINDOW));
}

void TSpinEdit::openThemes()
{
    if (m_themesOpened)
        return;
    m_themesOpened = true;
    const ThemeFunctions *functions = themeFunctions();
    if (!functions || !functions->isThemeActive())
        return;
    m_spinTheme = functions->openThemeData(m_frame, L"SPIN");
    m_editTheme = functions->openThemeData(m_frame, L"EDIT");
}

void TSpinEdit::closeThemes()
{
    for (HTHEME *theme : { &m_spinTheme, &m_editTheme }) {
        if (*theme)
            themeFunctions()->closeThemeData(*theme);
        *theme = nullptr;
    }
    m_themesOpened = false;
}

// The button that steps by `step`, +1 or -1: the upper or the lower half of the strip at the
// right.
RECT TSpinEdit::buttonRect(int step) const
{
    RECT client;
    GetClientRect(m_frame, &client);
    const int half = client.bottom / 2;
    return { std::max(0, int(client.right) - m_buttonWidth), step > 0 ? 0 : half, client.right,
        step > 0 ? half : client.bottom };
}

// The step of the button at the point, or 0 off the buttons.
int TSpinEdit::stepAt(POINT point) const
{
    for (const int step : { 1, -1 }) {
        const RECT button = buttonRect(step);
        if (PtInRect(&button, point))
            return step;
    }
    return 0;
}

void TSpinEdit::paintButton(HDC dc, int step) const
{
    RECT button = buttonRect(step);
    if (m_spinTheme) {
        drawPart(m_spinTheme, dc, step > 0 ? SPNP_UP : SPNP_DOWN, buttonState(step), button);
        return;
    }
    const bool pushed = step == m_pressed && m_pressedDown;
    DrawFrameControl(dc, &button, DFC_SCROLL,
        (step > 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (pushed ? DFCS_PUSHED : 0));
}

// The button's state in the visual style (the up and the down button number theirs alike):
// pressed while held with the pointer on it; lit under the pointer, unless the other one is
// held.
int TSpinEdit::buttonState(int step) const
{
    static_assert(int(UPS_NORMAL) == int(DNS_NORMAL) && int(UPS_HOT) == int(DNS_HOT)
        && int(UPS_PRESSED) == int(DNS_PRESSED) && int(UPS_DISABLED) == int(DNS_DISABLED));
    if (!IsWindowEnabled(m_frame))
        return UPS_DISABLED;
    if (step == m_pressed && m_pressedDown)
        return UPS_PRESSED;
    return step == m_hot && (m_pressed == 0 || m_pressed == step) ? UPS_HOT : UPS_NORMAL;
}

// Lights the button under the pointer, and puts the other one out.
void TSpinEdit::hover(POINT point)
{
    const int hot = stepAt(point);
    if (hot != 0 && !m_leaveTracked) {
        TRACKMOUSEEVENT leave { sizeof leave, TME_LEAVE, m_frame, 0 };
        m_leaveTracked = TrackMouseEvent(&leave) != FALSE;
    }
    if (hot == m_hot)
        return;
    for (const int step : { m_hot, hot }) {
        if (step == 0)
            continue;
        const RECT button = buttonRect(step);
        InvalidateRect(m_frame, &button, FALSE);
    }
    m_hot = hot;
}

// The press gives the field the focus, as a click on the Linux spin edit does.
void TSpinEdit::press(int step)
{
    if (GetFocus() != m_edit)
        SetFocus(m_edit);
    m_pressed = step;
    SetCapture(m_frame);
    setDown(true);
}

void TSpinEdit::track(POINT point)
{
    if (m_pressed != 0 && (stepAt(point) == m_pressed) != m_pressedDown)
        setDown(!m_pressedDown);
}

void TSpinEdit::release(POINT point)
{
    const int step = m_pressed;
    if (step == 0)
        return;
    const bool click = m_pressedDown && stepAt(point) == step;
    endPress();
    ReleaseCapture();
    if (click)
        stepBy(step);
}

void TSpinEdit::repeat()
{
    if (m_pressed == 0 || !m_pressedDown) {
        KillTimer(m_frame, RepeatTimer);
        return;
    }
    SetTimer(m_frame, RepeatTimer, RepeatInterval, nullptr);
    stepBy(m_pressed);
}

// Down while the pointer is on the pressed button; coming back onto it waits the full delay
// again before repeating.
void TSpinEdit::setDown(bool down)
{
    m_pressedDown = down;
    const RECT button = buttonRect(m_pressed);
    InvalidateRect(m_frame, &button, FALSE);
    if (down)
        SetTimer(m_frame, RepeatTimer, RepeatDelay, nullptr);
    else
        KillTimer(m_frame, RepeatTimer);
}

void TSpinEdit::endPress()
{
    const RECT button = buttonRect(m_pressed);
    m_pressed = 0;
    m_pressedDown = false;
    KillTimer(m_frame, RepeatTimer);
    InvalidateRect(m_frame, &button, FALSE);
}

LRESULT CALLBACK TSpinEdit::frameProc(
    HWND frame, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    TSpinEdit *self = ownerOf<TSpinEdit>(frame, message, lParam);
    if (!self)
        return DefWindowProcW(frame, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        self->paintFrame();
        return 0;
    case WM_SETFONT:
        self->m_font = reinterpret_cast<HFONT>(wParam);
        SendMessageW(self->m_edit, WM_SETFONT, wParam, lParam);
        self->layOut();
        return 0;
    case WM_GETFONT:
        return LRESULT(self->m_font);
    case WM_GETOBJECT:
        tellAccessibleAsked(frame);
        break;
    case WM_SETCURSOR: // the arrow on the buttons; the text cursor is the class's
        if (LOWORD(lParam) == HTCLIENT) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(frame, &point);
            if (self->stepAt(point) != 0) {
                SetCursor(LoadCursorW(nullptr, IDC_ARROW));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        if (const int step = self->stepAt(pointOf(lParam)))
            self->press(step);
        else
            SetFocus(self->m_edit);
        return 0;
    case WM_MOUSEMOVE:
        self->hover(pointOf(lParam));
        self->track(pointOf(lParam));
        return 0;
    case WM_MOUSELEAVE:
        self->m_leaveTracked = false;
        self->hover({ -1, -1 });
        return 0;
    case WM_THEMECHANGED: // opened again at the next paint, or not, if themes went off
        self->closeThemes();
        InvalidateRect(frame, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(frame, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        self->closeThemes();
        break;
    case WM_LBUTTONUP:
        self->release(pointOf(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == RepeatTimer) {
            self->repeat();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (self->m_pressed != 0 && reinterpret_cast<HWND>(lParam) != frame)
            self->endPress();
        return 0;
    case WM_COMMAND:
        if (HWND(lParam) == self->m_edit && HIWORD(wParam) == EN_CHANGE) {
            if (!self->m_checking)
                self->raiseChange();
            return 0;
        }
        return SendMessageW(GetParent(frame), message, wParam, lParam);
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

LRESULT CALLBACK TSpinEdit::editProc(
    HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept
{
    auto *self = reinterpret_cast<TSpinEdit *>(data);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: // with Alt held too, as on Linux
        if (wParam == VK_UP || wParam == VK_DOWN) {
            self->stepBy(wParam == VK_UP ? 1 : -1);
            return 0;
        }
        if (message == WM_SYSKEYDOWN)
            break;
        return self->checkedEdit(message, wParam, lParam);
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_CONTEXTMENU:
        return self->checkedEdit(message, wParam, lParam);
    case WM_SETFOCUS: // the themed border shows the focus
        InvalidateRect(self->m_frame, nullptr, FALSE);
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        InvalidateRect(self->m_frame, nullptr, FALSE);
        self->focusLeft(reinterpret_cast<HWND>(wParam));
        return result;
    }
    case WM_GETOBJECT:
        tellAccessibleAsked(edit);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, editProc, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}
