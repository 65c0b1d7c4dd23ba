#include "win32/mainunit.h"

#include "colorcode/bandtables.h"
#include "form/decimalseparator.h"
#include "form/listitems.h"
#include "form/pastepolicy.h"
#include "win32/formfont.h"
#include "win32/resource.h"
#include "win32/toplevel.h"
#include "win32/wintext.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <exception>
#include <new>

namespace {

constexpr DWORD WindowStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = 0;
constexpr int FirstControlId = 100; // a control's ID is this plus its place in the form table
constexpr UINT_PTR PasteTimer = 1;
constexpr int ItemHeight = 20; // of the lists' items
// What a closed list usually adds to its field's height: more for the field it is given when
// made (WM_MEASUREITEM) than for one set later (CB_SETITEMHEIGHT). Each list is measured and
// mended, as the border may differ between systems and visual styles.
constexpr int MadeListBorder = 10;
constexpr int SetListBorder = 6;
constexpr int SwatchBox = 16; // the square a swatch is centred in, as a list's icon
constexpr int TextGap = 4;
constexpr int MaxTipWidth = 600; // lines break only where the text breaks them
constexpr COLORREF SwatchFrame = RGB(64, 64, 64);
constexpr wchar_t CopyFailedMessage[]
    = L"не удалось скопировать: буфер обмена занят другой программой";

constexpr std::size_t indexOf(std::string_view name)
{
    std::size_t index = 0;
    while (index < std::size(MainFormControls) && MainFormControls[index].name != name)
        ++index;
    return index;
}

constexpr std::size_t Label1 = indexOf("Label1");
constexpr std::size_t Image1 = indexOf("Image1");
// Each selector's list, found in the form once, when the program is built.
constexpr std::array<std::size_t, 5> Lists { indexOf(listName(Selector::FirstDigit)),
    indexOf(listName(Selector::SecondDigit)), indexOf(listName(Selector::ThirdDigit)),
    indexOf(listName(Selector::Multiplier)), indexOf(listName(Selector::Tolerance)) };
static_assert(std::max({ Lists[0], Lists[1], Lists[2], Lists[3], Lists[4], Label1, Image1 })
        < std::size(MainFormControls),
    "the form has lost a control the window needs");

// The panels' bevels and the picture are painted by the window itself, as a class library's
// graphic controls are; every other control is a window of the system's, a child of the window
// itself.
constexpr bool hasWindow(ControlKind kind)
{
    return kind != ControlKind::Panel && kind != ControlKind::Image;
}

constexpr bool onlyPaintedControlsHoldOthers()
{
    for (const FormControl &control : MainFormControls)
        if (control.parent >= 0 && hasWindow(MainFormControls[control.parent].kind))
            return false;
    return true;
}
static_assert(onlyPaintedControlsHoldOthers(), "a control inside a control with a window");

HMENU controlId(int id)
{
    return reinterpret_cast<HMENU>(INT_PTR(id));
}

// Parents first, and among the children of one parent the order of the first Tab stop each
// holds: a new child goes below its siblings, and Tab follows that order, into panels too.
std::array<std::size_t, std::size(MainFormControls)> creationOrder()
{
    constexpr std::size_t count = std::size(MainFormControls);
    std::array<int, count> firstStop;
    firstStop.fill(INT_MAX);
    for (std::size_t index = 0; index < count; ++index)
        for (int at = int(index); at >= 0 && MainFormControls[index].tabOrder >= 0;
             at = MainFormControls[std::size_t(at)].parent)
            firstStop[std::size_t(at)]
                = std::min(firstStop[std::size_t(at)], MainFormControls[index].tabOrder);

    std::array<std::size_t, count> order {};
    std::size_t ordered = 0;
    const auto addChildren = [&](int parent) {
        const std::size_t first = ordered;
        for (std::size_t index = 0; index < count; ++index)
            if (MainFormControls[index].parent == parent)
                order[ordered++] = index;
        std::stable_sort(order.begin() + first, order.begin() + ordered,
            [&](std::size_t a, std::size_t b) { return firstStop[a] < firstStop[b]; });
    };
    addChildren(-1);
    for (std::size_t at = 0; at < ordered; ++at)
        addChildren(int(order[at]));
    return order;
}

// The window's outer rectangle, at the origin, for the form's client area at a DPI.
RECT formFrame(const Scale &scale)
{
    RECT frame { 0, 0, scale(MainFormWindow.clientWidth), scale(MainFormWindow.clientHeight) };
    adjustWindowRect(frame, WindowStyle, WindowExStyle, scale.dpi);
    return frame;
}

} // namespace

bool TMainForm::registerClasses(HINSTANCE instance)
{
    return registerTopLevelClass(instance, ClassName, windowProc)
        && TSpinEdit::registerClasses(instance);
}

HWND TMainForm::create(HINSTANCE instance)
{
    const Scale scale { systemDpi() };
    RECT frame = formFrame(scale);
    // Where it was designed to open, not centred, but whole on the screen: scaled up, the
    // designed place can put the close button past the screen's edge.
    OffsetRect(
        &frame, scale(MainFormWindow.left) - frame.left, scale(MainFormWindow.top) - frame.top);
    frame = keptInside(frame, workArea(frame));
    return CreateWindowExW(WindowExStyle, ClassName, widen(MainFormWindow.title).c_str(),
        WindowStyle, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
        nullptr, nullptr, instance, nullptr);
}

TMainForm::TMainForm(HWND window)
    : m_window(window)
    , m_image(window)
    , m_photo([this](const TBandSelection &bands) { applyBands(bands); })
{
}

TMainForm::~TMainForm()
{
    if (m_font)
        DeleteObject(m_font);
}

void TMainForm::FormCreate()
{
    MainFormRules::formCreate(*this);
}

void TMainForm::ComboBox1Change()
{
    MainFormRules::update(*this);
}

void TMainForm::SpinEdit1Change()
{
    MainFormRules::bandCountChanged(*this);
}

bool TMainForm::onCreate()
{
    m_scale.dpi = windowDpi(m_window);
    readLocale();
    m_fontFace = formFontFace(m_scale.dpi);
    createFont();
    m_listField = m_scale(MainFormControls[Lists[0]].height) - m_scale(MadeListBorder);
    for (const std::size_t index : creationOrder()) {
        if (!hasWindow(MainFormControls[index].kind))
            continue;
        m_controls[index] = createControl(index);
        if (!m_controls[index])
            return false;
    }
    // The value field takes the ID after the form's controls.
    if (!m_lineEditor.create(
            m_controls[Label1], FirstControlId + int(ControlCount),
            [this](const std::wstring &text) { enterValue(text); }, [this] { copyLine(); },
            [this](HWND field) { annotateField(field); }))
        return false;
    m_lineEditor.place(lineArea(), m_scale.dpi);
    m_image.setPlace(placeOf(Image1));

    fitWindow();
    acceptFiles(m_window); // a photo dropped on the window is read
    // Focus rectangles and underlined keys wait for the keyboard, as in a dialog.
    SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);

    // Bound only now, so that setting the controls up raises no change.
    m_bound = true;
    if (m_accessibleAsked)
        accessibleAsked();
    runHandler([this] { FormCreate(); });
    return true;
}

// The tooltip is wanted only once the pointer comes over the line: it is made then, not to
// delay the first frame.
void TMainForm::createToolTip()
{
    m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_toolTip)
        return;
    TOOLINFOW tool = toolInfo();
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, LPARAM(&tool));
    SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, m_scale(MaxTipWidth));
}

// The line's tooltip, with the details of the last update.
TOOLINFOW TMainForm::toolInfo()
{
    TOOLINFOW tool {};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = UINT_PTR(m_controls[Label1]);
    tool.lpszText = m_details.data();
    return tool;
}

// Asked while the controls are still being made, the names wait until they are all there.
void TMainForm::accessibleAsked()
{
    if (m_bound)
        m_accessibility.start([this] { annotate(); });
    else
        m_accessibleAsked = true;
}

// Names for screen readers, on the windows that take the focus, once one asks.
void TMainForm::annotate()
{
    for (std::size_t index = 0; index < ControlCount; ++index) {
        const FormControl &control = MainFormControls[index];
        if (*control.accessibleName)
            m_accessibility.setText(
                focusTarget(index), PROPID_ACC_NAME, widen(control.accessibleName));
        if (*control.accessibleDescription)
            m_accessibility.setText(
                focusTarget(index), PROPID_ACC_DESCRIPTION, widen(control.accessibleDescription));
        if (control.kind == ControlKind::SpinEdit)
            m_accessibility.setRole(m_spinEdit.edit(), ROLE_SYSTEM_SPINBUTTON);
    }
    annotateField(m_lineEditor.field());
    describeResult();
}

// The value field, once there is one.
void TMainForm::annotateField(HWND field)
{
    if (!field)
        return;
    m_accessibility.setText(field, PROPID_ACC_NAME, L"Номинал");
    m_accessibility.setText(
        field, PROPID_ACC_DESCRIPTION, L"Введите номинал, например 4,7 кОм ±5%, и нажмите Enter");
}

// The line's details and the band count. Every change ends in an update, which tells them
// again; the lists tell their colours themselves.
void TMainForm::describeResult()
{
    if (!m_accessibility.active())
        return;
    m_accessibility.setText(m_controls[Label1], PROPID_ACC_DESCRIPTION, m_line + L'\n' + m_details);
    m_accessibility.setText(m_spinEdit.edit(), PROPID_ACC_VALUE, windowText(m_spinEdit.edit()));
}

void TMainForm::onDestroy()
{
    m_accessibility.end(); // while the controls are still there
    PostQuitMessage(0);
}

HWND TMainForm::createControl(std::size_t index)
{
    const FormControl &control = MainFormControls[index];
    const int id = FirstControlId + int(index);
    const DWORD tabStop = control.tabOrder >= 0 ? WS_TABSTOP : 0;
    const RECT place = placeOf(index);
    HWND made = nullptr;
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    switch (control.kind) {
    case ControlKind::Image:
    case ControlKind::Panel:
        break;
    case ControlKind::StaticText:
        made = CreateWindowExW(0, WC_STATICW, widen(control.text).c_str(),
            WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, place.left,
            place.top, width, height, m_window, controlId(id), instance, nullptr);
        break;
    case ControlKind::List: {
        // Pick-only; the items, the swatches with the names, are painted here, and their
        // strings give type-ahead. The height given is the dropped list's, all items shown.
        const int items = int(listItemsOf(control.items).size());
        made = CreateWindowExW(0, WC_COMBOBOXW, nullptr,
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED
                | CBS_HASSTRINGS | tabStop,
            place.left, place.top, width, height + items * m_scale(ItemHeight) + m_scale(2),
            m_window, controlId(id), instance, nullptr);
        if (made) {
            fillList(made, control.items);
            fitList(made, height);
        }
        // Not sent the font: it paints none of its own text, and would size itself afresh.
        return made;
    }
    case ControlKind::SpinEdit:
        made = m_spinEdit.create(
            m_window, id, control.minValue, control.maxValue, control.value, tabStop != 0);
        if (made)
            m_spinEdit.setGeometry(place, m_scale.dpi);
        break;
    case ControlKind::Label:
        // Sized to its text with every update. Notifies, so that the tooltip and the line editor
        // see the pointer.
        made = CreateWindowExW(0, WC_STATICW, widen(control.text).c_str(),
            WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, place.left,
            place.top, width, height, m_window, controlId(id), instance, nullptr);
        break;
    }
    if (made)
        SendMessageW(made, WM_SETFONT, WPARAM(m_font), FALSE);
    return made;
}

// In the window's client area, through the panels that hold it.
RECT TMainForm::placeOf(std::size_t index) const
{
    const FormControl &control = MainFormControls[index];
    RECT place { m_scale(control.left), m_scale(control.top), m_scale(control.left + control.width),
        m_scale(control.top + control.height) };
    for (int at = control.parent; at >= 0; at = MainFormControls[std::size_t(at)].parent)
        OffsetRect(&place, m_scale(MainFormControls[std::size_t(at)].left),
            m_scale(MainFormControls[std::size_t(at)].top));
    return place;
}

// The panel of the result line, which the value field spans.
RECT TMainForm::lineArea() const
{
    const int panel = MainFormControls[Label1].parent;
    if (panel >= 0)
        return placeOf(std::size_t(panel));
    RECT client;
    GetClientRect(m_window, &client);
    return client;
}

void TMainForm::onPaint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_window, &paint);
    for (std::size_t index = 0; index < ControlCount; ++index) {
        const ControlKind kind = MainFormControls[index].kind;
        RECT place = placeOf(index);
        if (kind == ControlKind::Panel)
            DrawEdge(dc, &place, BDR_SUNKENOUTER, BF_RECT); // one lowered pixel
    }
    m_image.paint(dc);
    EndPaint(m_window, &paint);
}

void TMainForm::fillList(HWND list, ListItems items)
{
    const std::vector<ListItem> shown = listItemsOf(items);
    for (const ListItem &item : shown) {
        const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, LPARAM(widen(item.name).c_str()));
        SendMessageW(list, CB_SETITEMDATA, WPARAM(at),
            LPARAM(RGB(item.paint.r, item.paint.g, item.paint.b)));
    }
    SendMessageW(list, CB_SETMINVISIBLE, WPARAM(shown.size()), 0); // all drop down
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

// The closed list is as high as the form has it: its field and a border. What the border adds
// may differ between systems, so a new list is measured: if the field it was given is off, the
// lists made after it are given the corrected field and this one has its field set.
void TMainForm::fitList(HWND list, int height)
{
    RECT closed;
    GetWindowRect(list, &closed);
    const int missing = height - int(closed.bottom - closed.top);
    if (missing == 0)
        return;
    m_listField = std::max(1, m_listField + missing);
    setListField(list, height);
}

// A field set, the list measured, and the field set again by the difference: the height read
// back need not be the one given, so only the list's own height tells.
void TMainForm::setListField(HWND list, int height)
{
    int field = height - m_scale(SetListBorder);
    SendMessageW(list, CB_SETITEMHEIGHT, WPARAM(-1), field);
    RECT closed;
    GetWindowRect(list, &closed);
    field = std::max(1, field + height - int(closed.bottom - closed.top));
    SendMessageW(list, CB_SETITEMHEIGHT, WPARAM(-1), field);
}

void TMainForm::createFont()
{
    m_font = createFormFont(m_fontFace, m_scale.dpi);
}

// After a change of DPI: everything in its new place, the lists' items and fields resized.
void TMainForm::layOut()
{
    constexpr UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    for (std::size_t index = 0; index < ControlCount; ++index) {
        const FormControl &control = MainFormControls[index];
        const HWND shown = m_controls[index];
        const RECT place = placeOf(index);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        switch (control.kind) {
        case ControlKind::List:
            SendMessageW(shown, CB_SHOWDROPDOWN, FALSE, 0);
            SetWindowPos(shown, nullptr, place.left, place.top, width,
                height + int(listItemsOf(control.items).size()) * m_scale(ItemHeight) + m_scale(2),
                flags);
            SendMessageW(shown, CB_SETITEMHEIGHT, 0, m_scale(ItemHeight));
            setListField(shown, height);
            break;
        case ControlKind::StaticText:
            SetWindowPos(shown, nullptr, place.left, place.top, width, height, flags);
            break;
        case ControlKind::SpinEdit:
            m_spinEdit.setGeometry(place, m_scale.dpi);
            break;
        case ControlKind::Label:
            SetWindowPos(shown, nullptr, place.left, place.top, 0, 0, flags | SWP_NOSIZE);
            fitLabel();
            break;
        case ControlKind::Panel:
        case ControlKind::Image:
            break; // painted where they now are
        }
    }
    m_lineEditor.place(lineArea(), m_scale.dpi);
    m_image.setPlace(placeOf(Image1));
    if (m_toolTip)
        SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, m_scale(MaxTipWidth));
}

// Sized to its text in the window's font, as the label does on Linux.
void TMainForm::fitLabel()
{
    const HWND label = m_controls[Label1];
    const HDC dc = GetDC(label);
    const HGDIOBJ previous = SelectObject(dc, m_font);
    SIZE size {};
    GetTextExtentPoint32W(dc, m_line.c_str(), int(m_line.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    SetWindowPos(
        label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's outer size for the form's client area at this screen's DPI.
SIZE TMainForm::frameSize() const
{
    const RECT frame = formFrame(m_scale);
    return { frame.right - frame.left, frame.bottom - frame.top };
}

// The client area is the form's size at this screen's DPI.
void TMainForm::fitWindow()
{
    RECT client;
    GetClientRect(m_window, &client);
    if (client.right == m_scale(MainFormWindow.clientWidth)
        && client.bottom == m_scale(MainFormWindow.clientHeight))
        return;
    const SIZE size = frameSize();
    SetWindowPos(
        m_window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TMainForm::focusTarget(std::size_t index) const
{
    return MainFormControls[index].kind == ControlKind::SpinEdit ? m_spinEdit.edit()
                                                                 : m_controls[index];
}

HWND TMainForm::list(Selector selector) const
{
    return m_controls[Lists[std::size_t(selector)]];
}

void TMainForm::setBandCount(int count)
{
    m_spinEdit.setValue(count); // raises the change, as the user's edit does
}

// A list set from code raises no change of its own; the update follows as for the user's pick.
void TMainForm::select(Selector selector, int index)
{
    const HWND control = list(selector);
    SendMessageW(control, CB_SETCURSEL, WPARAM(index), 0);
    const std::size_t at = std::size_t(GetDlgCtrlID(control) - FirstControlId);
    if (m_shownIndex[at] != index) {
        m_shownIndex[at] = index;
        ComboBox1Change();
    }
}

void TMainForm::onCommand(int id, int code)
{
    switch (id) {
    case IDM_COPYLINE:
        copyKey();
        return;
    case IDM_PASTEVALUE:
        pasteKey();
        return;
    case IDM_ENTERVALUE:
        m_lineEditor.open();
        return;
    case IDM_OPENPHOTO:
        m_photo.chooseFile(m_window);
        return;
    }
    if ((code == CBN_SETFOCUS || code == EN_SETFOCUS) && id >= FirstControlId)
        saveFocus();
    const std::size_t index = std::size_t(id - FirstControlId);
    if (!m_bound || id < FirstControlId || index >= ControlCount)
        return;
    switch (MainFormControls[index].kind) {
    case ControlKind::List:
        // A change of the selection, however it ends: the list may have gone back to the item
        // it had when it opened.
        if (code == CBN_SELCHANGE || code == CBN_SELENDCANCEL || code == CBN_CLOSEUP) {
            const int shown = int(SendMessageW(m_controls[index], CB_GETCURSEL, 0, 0));
            if (shown != m_shownIndex[index]) {
                m_shownIndex[index] = shown;
                runHandler([this] { ComboBox1Change(); });
            }
        }
        break;
    case ControlKind::SpinEdit:
        if (code == EN_CHANGE)
            runHandler([this] { SpinEdit1Change(); });
        break;
    default:
        break;
    }
}

// A colour swatch, then the name, as the Linux lists show them.
void TMainForm::onMeasureItem(MEASUREITEMSTRUCT &item)
{
    if (item.CtlType == ODT_COMBOBOX)
        item.itemHeight = UINT(item.itemID == UINT(-1) ? m_listField : m_scale(ItemHeight));
}

void TMainForm::onDrawItem(const DRAWITEMSTRUCT &item)
{
    if (item.CtlType != ODT_COMBOBOX)
        return;
    const HDC dc = item.hDC;
    RECT box = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == UINT(-1))
        return;

    const int iconLeft = box.left + m_scale(TextGap);
    const int icon = m_scale(SwatchBox);
    const int side = icon * 3 / 4;
    RECT swatch;
    swatch.left = iconLeft + (icon - side) / 2;
    swatch.top = box.top + (box.bottom - box.top - side) / 2;
    swatch.right = swatch.left + side;
    swatch.bottom = swatch.top + side;
    const HGDIOBJ brush = GetStockObject(DC_BRUSH);
    SetDCBrushColor(dc, SwatchFrame);
    FillRect(dc, &swatch, HBRUSH(brush));
    InflateRect(&swatch, -m_scale(1), -m_scale(1));
    SetDCBrushColor(dc, COLORREF(item.itemData));
    FillRect(dc, &swatch, HBRUSH(brush));

    wchar_t name[64] {};
    if (SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) < LRESULT(std::size(name)))
        SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, LPARAM(name));
    RECT text = box;
    text.left = iconLeft + icon + m_scale(TextGap);
    const HGDIOBJ previous = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, previous);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
        DrawFocusRect(dc, &box);
}

// A plain window does not keep its focused control as a dialog does: the control is noted
// whenever it takes the focus and whenever the window loses it, since minimising takes the
// focus away before the window hears of its deactivation. It gets the focus back when the window
// does; the first Tab stop has it at first.
void TMainForm::saveFocus()
{
    const HWND focus = GetFocus();
    if (focus && IsChild(m_window, focus))
        m_focus = focus;
}

void TMainForm::restoreFocus()
{
    if (!m_focus || !IsWindow(m_focus) || !IsWindowVisible(m_focus) || !IsWindowEnabled(m_focus)) {
        m_focus = nullptr;
        for (std::size_t index = 0; index < ControlCount; ++index)
            if (MainFormControls[index].tabOrder == 0)
                m_focus = focusTarget(index);
    }
    if (m_focus)
        SetFocus(m_focus);
}

// The message and an open list would stay where the window was.
void TMainForm::onMove()
{
    m_lineEditor.hideMessage();
    for (std::size_t index = 0; index < ControlCount; ++index)
        if (MainFormControls[index].kind == ControlKind::List)
            SendMessageW(m_controls[index], CB_SHOWDROPDOWN, FALSE, 0);
}

void TMainForm::onSettingChange(const wchar_t *area)
{
    // The line already shown keeps its separator; the next update uses the new one.
    if (area && CompareStringOrdinal(area, -1, L"intl", -1, TRUE) == CSTR_EQUAL)
        readLocale();
}

void TMainForm::onDpiChanged(int dpi, const RECT &suggested)
{
    m_scale.dpi = dpi;
    const HFONT previous = m_font;
    createFont();
    for (std::size_t index = 0; index < ControlCount; ++index)
        if (m_controls[index] && MainFormControls[index].kind != ControlKind::List)
            SendMessageW(m_controls[index], WM_SETFONT, WPARAM(m_font), TRUE);
    layOut(); // the value field is given the new font here
    if (previous)
        DeleteObject(previous);
    const SIZE size = frameSize();
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, size.cx, size.cy,
        SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Enter in the line's field, or a paste: the bands follow the value, or a message says why not.
// No text at all is a clipboard that holds none, an image say. The text goes to the core as it
// is: what to ignore in it is the core's to say, for both windows alike.
void TMainForm::enterValue(const std::optional<std::wstring> &text)
{
    ValueEntry entry;
    runHandler([&] {
        entry = text ? MainFormRules::enterValue(*this, narrow(*text)) : PasteWithoutText();
    });
    if (entry.accepted)
        m_lineEditor.close();
    m_lineEditor.showMessage(widen(entry.message));
}

// The text field that has the focus, the band count's or the value field: the keys that copy
// and paste are its own there.
HWND TMainForm::focusedEdit() const
{
    const HWND focus = GetFocus();
    return focus && (focus == m_spinEdit.edit() || focus == m_lineEditor.field()) ? focus : nullptr;
}

// Ctrl+C copies the line, wherever the focus is; text selected in a text field is the user's
// to copy instead.
void TMainForm::copyKey()
{
    const HWND edit = focusedEdit();
    DWORD start = 0;
    DWORD end = 0;
    if (edit)
        SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    if (start != end)
        SendMessageW(edit, WM_COPY, 0, 0);
    else
        copyLine();
}

// Ctrl+V sets the bands from the clipboard's value, except in a text field, which pastes.
void TMainForm::pasteKey()
{
    if (const HWND edit = focusedEdit()) {
        SendMessageW(edit, WM_PASTE, 0, 0);
        return;
    }
    // The program the text comes from may hang or hold megabytes: the clipboard is read on a
    // thread of its own, and waited for no longer than the limit.
    switch (m_clipboard.start(m_window, MaxPasteCharacters)) {
    case ClipboardReader::Started:
        SetTimer(m_window, PasteTimer, PasteTimeLimitSeconds * 1000, nullptr);
        break;
    case ClipboardReader::Stuck:
        m_lineEditor.showMessage(widen(PasteStillWaiting().message));
        break;
    case ClipboardReader::Reading: // its answer or the time limit comes soon
    case ClipboardReader::Failed:
        break;
    }
}

void TMainForm::pasted(const ClipboardText &read)
{
    KillTimer(m_window, PasteTimer);
    switch (read.status) {
    case ClipboardText::Text:
        enterValue(read.text);
        break;
    case ClipboardText::NoText:
        enterValue(std::nullopt);
        break;
    case ClipboardText::TooLong:
        m_lineEditor.showMessage(widen(TextTooLong(m_decimalSeparator).message));
        break;
    case ClipboardText::Busy: // held by another program for a moment: as good as empty
        enterValue(std::wstring());
        break;
    case ClipboardText::Image: { // a photo opens beside the window
        std::wstring why;
        switch (m_photo.pasted(m_window, read, why)) {
        case PhotoWindow::Shown:
            break;
        case PhotoWindow::NotPhoto: // an icon, say: as good as no text
            enterValue(std::nullopt);
            break;
        case PhotoWindow::Unreadable:
            m_lineEditor.showMessage(why);
            break;
        }
        break;
    }
    case ClipboardText::ImageTooLarge:
        m_lineEditor.showMessage(
            widen(PhotoRefusalText(PhotoRefusal::PasteTooLarge, PhotoSource {})));
        break;
    }
}

// The clipboard's owner did not give its text in time.
void TMainForm::pasteTimedOut()
{
    KillTimer(m_window, PasteTimer);
    m_clipboard.giveUp();
    m_lineEditor.showMessage(widen(PasteWithoutAnswer().message));
}

// A reading from a photo, set as a paste sets a value: the band count first, so that the lists
// show and hide as for the spin edit, then the lists.
void TMainForm::applyBands(const TBandSelection &bands)
{
    runHandler([&] { MainFormRules::selectBands(*this, bands); });
}

void TMainForm::copyLine()
{
    // Held open by another program, or by a paste that still waits for one.
    if (!openClipboard(m_window)) {
        m_lineEditor.showMessage(CopyFailedMessage);
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (m_line.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        void *data = GlobalLock(memory);
        if (data) {
            std::memcpy(data, m_line.c_str(), bytes);
            GlobalUnlock(memory);
        }
        if (!data || !SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

void TMainForm::readLocale()
{
    m_decimalSeparator = systemDecimalSeparator();
}

// The one place where errors stop: an exception must not travel into the window procedure.
void TMainForm::runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        ReleaseCapture(); // a held spin button stops repeating under the box
        const std::wstring message = widen(error.what()) + L'.';
        MessageBoxW(
            m_window, message.c_str(), widen(MainFormWindow.title).c_str(), MB_OK | MB_ICONSTOP);
    }
}

int TMainForm::bandCount() const
{
    return m_spinEdit.value();
}

int TMainForm::selectedIndex(Selector selector) const
{
    return int(SendMessageW(list(selector), CB_GETCURSEL, 0, 0));
}

// The list's own flag: before the window first appears nothing is visible yet.
bool TMainForm::isShown(Selector selector) const
{
    return (GetWindowLongPtrW(list(selector), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TMainForm::setShown(Selector selector, bool shown)
{
    ShowWindow(list(selector), shown ? SW_SHOWNA : SW_HIDE);
}

std::string_view TMainForm::decimalSeparator() const
{
    return m_decimalSeparator;
}

void TMainForm::showResult(const ResultText &result)
{
    const HWND label = m_controls[Label1];
    m_line = widen(result.line);
    SetWindowTextW(label, m_line.c_str());
    fitLabel();
    m_details = widen(result.details);
    if (m_toolTip) {
        const TOOLINFOW tool = toolInfo();
        SendMessageW(m_toolTip, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
    }
    describeResult();
}

PictureSurface &TMainForm::picture()
{
    return m_image.surface();
}

void TMainForm::pictureChanged(const PictureRect &area)
{
    m_image.changed(area);
}

LRESULT CALLBACK TMainForm::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto *made = new (std::nothrow) TMainForm(window);
        if (!made)
            return FALSE;
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(made));
    }
    auto *self = reinterpret_cast<TMainForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return self->onCreate() ? 0 : -1;
    case WM_PAINT:
        self->onPaint();
        return 0;
    case WM_GETOBJECT: // a screen reader's question, answered below
    case AccessibleAsked: // or one of the controls was asked it
        self->accessibleAsked();
        if (message == AccessibleAsked)
            return 0;
        break;
    case WM_COMMAND:
        self->onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        self->onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        self->onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            self->m_lineEditor.hideMessage();
            self->saveFocus();
        } else if (!HIWORD(wParam)) { // the focus waits while the window is minimised
            self->restoreFocus();
        }
        return 0;
    case WM_SETFOCUS: // given to the window itself: after a restore, say
        self->restoreFocus();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xfff0) == SC_MAXIMIZE || (wParam & 0xfff0) == SC_SIZE)
            return 0; // no maximise button, no sizing border
        if ((wParam & 0xfff0) == SC_MINIMIZE)
            self->saveFocus();
        break;
    case WM_MOVE:
        self->onMove();
        break;
    // The border does not let the user resize the window, but another program may try: by a
    // maximise command, or by setting its size outright. The window keeps its size, once it has
    // one.
    case WM_GETMINMAXINFO: {
        if (!self->m_bound)
            break;
        const SIZE size = self->frameSize();
        auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
        limits->ptMinTrackSize = limits->ptMaxTrackSize = limits->ptMaxSize = { size.cx, size.cy };
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto *place = reinterpret_cast<WINDOWPOS *>(lParam);
        if (self->m_bound && !(place->flags & SWP_NOSIZE) && !IsIconic(window)) {
            const SIZE size = self->frameSize();
            place->cx = size.cx;
            place->cy = size.cy;
        }
        break;
    }
    case ClipboardReader::Done:
        if (const auto read = self->m_clipboard.take(wParam, lParam))
            self->pasted(*read);
        return 0;
    case WM_DROPFILES:
        self->m_photo.dropped(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == PasteTimer) {
            self->pasteTimedOut();
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        self->onSettingChange(reinterpret_cast<const wchar_t *>(lParam));
        break;
    case WM_SETCURSOR: // asked of the parent first: the pointer has come over a control
        if (!self->m_toolTip && reinterpret_cast<HWND>(wParam) == self->m_controls[Label1])
            self->createToolTip();
        break;
    case WM_DPICHANGED:
        self->onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DESTROY:
        self->onDestroy();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete self;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
