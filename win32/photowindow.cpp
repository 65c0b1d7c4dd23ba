#include "win32/photowindow.h"

#include "win32/formfont.h"
#include "win32/systemdll.h"
#include "win32/toplevel.h"

#include "form/decimalseparator.h"
#include "win32/resource.h"
#include "win32/windowowner.h"
#include "win32/wintext.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
// At 96 dots per inch: the size it opens at where the screen has room, and the least it is
// made, where the screen has that.
constexpr SIZE ClientSize { 900, 500 };
constexpr SIZE LeastClientSize { 600, 440 };
constexpr int Margin = 8;
constexpr int Gap = 6;
constexpr int ListBorder = 8; // a list's frame and its items' margins, all told
constexpr int ListScrollBar = 20;
constexpr int RadioIndent = 20; // the radio button's circle and its gap, beside its text
constexpr int ButtonWidth = 92;
constexpr int ButtonHeight = 28;
constexpr int ButtonPadding = 24;
constexpr int LeastViewWidth = 160;
constexpr int LeastListLines = 2;

HMENU controlId(int id)
{
    // For a child window, CreateWindowExW takes the control's number in its menu parameter.
    return reinterpret_cast<HMENU>(INT_PTR(id));
}

// The proposal, the other direction and the bands in doubt, each read otherwise.
const int ChoiceIds[]
    = { PhotoProposalId, PhotoOtherDirectionId, PhotoNextBestId, PhotoOtherDoubtId };
static_assert(std::size(ChoiceIds) == 2 + MostDoubts, "a button for each reading offered");

std::wstring fileName(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    // A path without a slash of either kind is already a bare name.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Below the main window, or beside it, where the screen has room: the lists and the picture stay
// in sight as a reading is applied. Failing that, a little below its top left corner, and whole
// on the screen where it fits.
RECT besideOwner(RECT frame, HWND owner)
{
    // Only the size of `frame` is used; its position is worked out here.
    RECT main;
    GetWindowRect(owner, &main);
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &area = monitor.rcWork;
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    // The candidates line up with the main window but are moved to stay in the work area. If the
    // window is larger than the area, its left and top edges win, which keeps the caption within
    // reach.
    const LONG left = std::max(area.left, std::min(main.left, area.right - width));
    const LONG top = std::max(area.top, std::min(main.top, area.bottom - height));
    // In order of preference: below, right, left, above. With a work area of 1920 × 1040, a main
    // window from (600, 200) to (1000, 700) and a frame of 826 × 445, below would end at 1145 and
    // fails; to the right it spans 1000 to 1826 and 200 to 645, and is taken.
    const POINT places[] = { { left, main.bottom }, { main.right, top }, { main.left - width, top },
        { left, main.top - height } };
    for (const POINT &place : places) {
        const RECT tried { place.x, place.y, place.x + width, place.y + height };
        if (tried.left >= area.left && tried.top >= area.top && tried.right <= area.right
            && tried.bottom <= area.bottom)
            return tried;
    }
    return keptInside(
        { main.left + 40, main.top + 60, main.left + 40 + width, main.top + 60 + height }, area);
}

} // namespace

bool PhotoWindow::registerClasses(HINSTANCE instance)
{
    // Both classes are needed before show is called: the view is a child made while this window is
    // being created.
    return registerTopLevelClass(instance, ClassName, windowProc)
        && PhotoView::registerClass(instance);
}

bool PhotoWindow::isPhotoWindow(HWND window)
{
    wchar_t name[32] {};
    // A null handle, or one whose class name cannot be had, is simply not a photo window.
    return window && GetClassNameW(window, name, int(std::size(name)))
        && std::wstring_view(name) == ClassName;
}

bool PhotoWindow::chooseFile(HWND owner)
{
    // Zeroed because the dialog reads the buffer as the name to start with; empty means none.
    wchar_t path[MAX_PATH * 4] {};
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof dialog;
    // Over the photo window when the user is in it.
    dialog.hwndOwner = m_window && GetActiveWindow() == m_window ? m_window : owner;
    // Pairs of a name and its patterns, each ended by a zero. The list ends with two zeros, and
    // the second is the literal's own terminator.
    dialog.lpstrFilter = L"Фото (JPEG, PNG)\0*.jpg;*.jpeg;*.jpe;*.png\0"
                         L"Все изображения\0*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.tif;*.tiff\0"
                         L"Все файлы\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = DWORD(std::size(path));
    dialog.lpstrTitle = L"Открыть фото резистора";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const auto openFileName
        = systemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    // Cancelling and failing look alike here: nothing is opened and nothing is said.
    if (!openFileName || !openFileName(&dialog))
        return false;
    return openFile(owner, path);
}

bool PhotoWindow::dropped(HWND owner, HDROP drop)
{
    const auto dragQueryFile
        = systemFunction<decltype(&DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
    const auto dragFinish = systemFunction<decltype(&DragFinish)>(L"shell32.dll", "DragFinish");
    if (!dragQueryFile || !dragFinish)
        return false;
    PhotoRequest request;
    const UINT count = dragQueryFile(drop, 0xffffffff, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::wstring path(dragQueryFile(drop, index, nullptr, 0) + 1, L'\0');
        path.resize(dragQueryFile(drop, index, path.data(), UINT(path.size())));
        request.paths.push_back(std::move(path));
    }
    dragFinish(drop);
    if (request.paths.empty())
        return false;
    const PhotoSource source { narrow(fileName(request.paths.front())) };
    return startLoad(owner, std::move(request), source);
}

PhotoWindow::Pasted PhotoWindow::pasted(HWND owner, const ClipboardText &read, std::wstring &why)
{
    if (read.status != ClipboardText::Image)
        return NotPhoto;
    const bool png = read.imageFormat == ClipboardText::Png;
    const PhotoLoad header = png ? CheckPhotoPng(read.image) : CheckPhotoDib(read.image);
    if (header.refusal == PhotoRefusal::TooSmall)
        return NotPhoto;
    if (header.refusal != PhotoRefusal::None) {
        why = widen(PhotoRefusalText(header.refusal, {}, header.width, header.height));
        return Unreadable;
    }
    PhotoRequest request;
    request.kind = png ? PhotoRequest::Png : PhotoRequest::Dib;
    request.bytes = read.image;
    if (!startLoad(owner, std::move(request), {})) {
        why = widen(PhotoRefusalText(PhotoRefusal::TooLarge, {}));
        return Unreadable;
    }
    return Shown;
}

bool PhotoWindow::openFile(HWND owner, const std::wstring &path)
{
    PhotoRequest request;
    request.paths.push_back(path);
    return startLoad(owner, std::move(request), { narrow(fileName(path)) });
}

bool PhotoWindow::startLoad(HWND owner, PhotoRequest request, PhotoSource source)
{
    m_loadOwner = owner;
    m_loadSource = std::move(source);
    if (m_loader.start(std::move(request)))
        return true;
    // No thread to read it on: the system is out of memory. A paste says so itself.
    if (!m_loadSource.fromClipboard()) {
        const std::wstring message = widen(PhotoRefusalText(PhotoRefusal::TooLarge, m_loadSource));
        MessageBoxW(
            owner, message.c_str(), widen(PhotoWindowCaption).c_str(), MB_OK | MB_ICONWARNING);
    }
    return false;
}

// The read takes a while: the window says so, and Escape there gives it up.
void PhotoWindow::showLoading()
{
    if (!m_window) {
        if (!create(m_loadOwner))
            return;
        showResult(); // nothing found yet
    }
    m_view.setNote(widen(PhotoLoadingText(m_loadSource)));
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    SetFocus(m_view.window());
}

// The window opened only to say that a photo was being read has nothing left to show.
void PhotoWindow::cancelLoad()
{
    m_loader.cancel();
    if (!m_window)
        return;
    m_view.setNote({});
    if (m_photo.empty())
        DestroyWindow(m_window);
}

void PhotoWindow::loaded(PhotoLoaded loaded)
{
    PhotoSource source = m_loadSource;
    if (!loaded.path.empty())
        source.fileName = narrow(fileName(loaded.path));
    PhotoLoad &load = loaded.load;
    if (load.photo.empty()) {
        cancelLoad();
        const PhotoRefusal refusal
            = load.refusal == PhotoRefusal::None ? PhotoRefusal::NotAnImage : load.refusal;
        const std::wstring message
            = widen(PhotoRefusalText(refusal, source, load.width, load.height));
        const HWND over = m_window && IsWindowVisible(m_window) ? m_window : m_loadOwner;
        MessageBoxW(
            over, message.c_str(), widen(PhotoWindowCaption).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    m_view.setNote({});
    show(m_loadOwner, std::move(load.photo), widen(source.fileName),
        load.truncated ? PhotoTruncatedText(source) : std::string());
}

bool PhotoWindow::show(HWND owner, Photo photo, const std::wstring &source, const std::string &note)
{
    if (!m_window && !create(owner))
        return false;
    m_photo = std::move(photo);
    m_view.setPhoto(m_photo);
    // Where a line is proposed, it is shown and read at once: a few milliseconds, on this thread.
    const PhotoLineProposal line = m_form.open(m_photo.image(), systemDecimalSeparator(), note);
    if (line.proposed)
        m_view.setLine(line.first, line.second);
    showResult();
    const std::wstring caption = widen(PhotoWindowTitle({ narrow(source) }));
    SetWindowTextW(m_window, caption.c_str());
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    SetFocus(m_view.window());
    return true;
}

void PhotoWindow::setLine(PixelPoint first, PixelPoint second)
{
    if (!m_window || m_photo.empty())
        return;
    m_view.setLine(first, second);
    lineDrawn(first, second);
}

// As large as designed, where the work area has room; never larger than the work area.
bool PhotoWindow::create(HWND owner)
{
    m_owner = owner;
    m_scale.dpi = windowDpi(owner);
    RECT frame { 0, 0, m_scale(ClientSize.cx), m_scale(ClientSize.cy) };
    adjustWindowRect(frame, WindowStyle, 0, m_scale.dpi);
    const RECT area = workArea(frame);
    frame.right = frame.left + std::min(frame.right - frame.left, area.right - area.left);
    frame.bottom = frame.top + std::min(frame.bottom - frame.top, area.bottom - area.top);
    frame = besideOwner(frame, owner);
    return CreateWindowExW(0, ClassName, widen(PhotoWindowCaption).c_str(), WindowStyle, frame.left,
               frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
               GetModuleHandleW(nullptr), this)
        != nullptr;
}

bool PhotoWindow::onCreate()
{
    m_fontFace = formFontFace(m_scale.dpi);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](int id, const wchar_t *windowClass, const std::wstring &text, DWORD style,
                          DWORD exStyle = 0) {
        const HWND made = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | style, 0,
            0, 0, 0, m_window, controlId(id), instance, nullptr);
        m_controls[std::size_t(id - PhotoHintId)] = made;
        return made != nullptr;
    };
    const DWORD choice = BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP;
    // Made in the order Tab goes through them.
    const bool made
        = make(PhotoHintId, WC_STATICW, widen(PhotoHintText()), WS_VISIBLE | SS_NOPREFIX)
        && (m_controls[PhotoViewId - PhotoHintId] = m_view.create(m_window, PhotoViewId,
                [this](PixelPoint first, PixelPoint second) { lineDrawn(first, second); }))
        && make(PhotoBandsLabelId, WC_STATICW, widen(PhotoBandsCaption), WS_VISIBLE)
        && make(PhotoBandsId, WC_LISTBOXW, L"",
            WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
            WS_EX_CLIENTEDGE)
        && make(PhotoSummaryId, WC_STATICW, L"", WS_VISIBLE | SS_NOPREFIX)
        && make(PhotoProposalId, WC_BUTTONW, L"", WS_GROUP | WS_TABSTOP | choice)
        && make(PhotoOtherDirectionId, WC_BUTTONW, L"", choice)
        && make(PhotoNextBestId, WC_BUTTONW, L"", choice)
        && make(PhotoOtherDoubtId, WC_BUTTONW, L"", choice)
        && make(PhotoAppliedId, WC_STATICW, L"", WS_VISIBLE | WS_GROUP | SS_NOPREFIX)
        && make(PhotoApplyId, WC_BUTTONW, widen(PhotoApplyText),
            WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_DISABLED)
        && make(PhotoCloseId, WC_BUTTONW, widen(PhotoCloseText),
            WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    if (!made)
        return false;
    setFont();
    SendMessageW(m_window, DM_SETDEFID, PhotoApplyId, 0);
    acceptFiles(m_window);
    SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    return true;
}

// The main window's font at the window's DPI, for every control.
void PhotoWindow::setFont()
{
    const HFONT previous = m_font;
    m_font = createFormFont(m_fontFace, m_scale.dpi);
    for (const HWND control : m_controls)
        if (control && control != m_view.window())
            SendMessageW(control, WM_SETFONT, WPARAM(m_font), TRUE);
    if (previous)
        DeleteObject(previous);
}

// The height a text takes in the window's font, wrapped at a width, as a static or a
// multi-line button wraps it.
int PhotoWindow::textHeight(int id, const std::wstring &text, int width) const
{
    const HWND window = control(id);
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, m_font);
    RECT box { 0, 0, std::max(1, width), 0 };
    const UINT prefix = id == PhotoBandsLabelId || id == PhotoApplyId ? 0 : DT_NOPREFIX;
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &box,
        DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | prefix);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return box.bottom - box.top;
}

int PhotoWindow::textWidth(const std::wstring &text) const
{
    RECT box {};
    const HDC dc = GetDC(m_window);
    const HGDIOBJ previous = SelectObject(dc, m_font);
    DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(m_window, dc);
    return int(box.right);
}

void PhotoWindow::place(int id, int left, int top, int width, int height) const
{
    SetWindowPos(control(id), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The photo takes what the panel leaves, its hint below it. The panel is as wide as the bands'
// widest line.
void PhotoWindow::layOut()
{
    if (!m_font)
        return;
    RECT client;
    GetClientRect(m_window, &client);
    const int margin = m_scale(Margin);
    const int panel = std::max(m_scale(300),
        textWidth(widen(PhotoWidestBandLine())) + m_scale(ListBorder + ListScrollBar));
    const int viewWidth = std::max(m_scale(LeastViewWidth), int(client.right) - panel - 3 * margin);
    const int hint = textHeight(PhotoHintId, windowText(control(PhotoHintId)), viewWidth);
    place(PhotoViewId, margin, margin, viewWidth,
        std::max(m_scale(LeastViewWidth), int(client.bottom) - 2 * margin - m_scale(Gap) - hint));
    place(PhotoHintId, margin, client.bottom - margin - hint, viewWidth, hint);
    layOutPanel(margin + viewWidth + margin, panel, client.bottom);
    InvalidateRect(m_window, nullptr, TRUE);
}

// The panel's texts, wrapped to its width, are measured: the status from the top, the buttons,
// the note that the bands were set and the readings from the bottom, and the bands' list takes
// the height left between them.
void PhotoWindow::layOutPanel(int left, int width, int height)
{
    const int margin = m_scale(Margin), gap = m_scale(Gap);
    const int line = textHeight(PhotoSummaryId, L"Ay", width);
    int top = margin;
    const int status = textHeight(PhotoSummaryId, windowText(control(PhotoSummaryId)), width);
    place(PhotoSummaryId, left, top, width, status);
    top += status + gap;
    place(PhotoBandsLabelId, left, top, width, line);
    const int listTop = top + line + m_scale(2);

    const int buttonHeight = std::max(m_scale(ButtonHeight), line + m_scale(10));
    int bottom = height - margin - buttonHeight;
    int right = left + width;
    for (const int id : { PhotoCloseId, PhotoApplyId }) {
        const int button = std::max(
            m_scale(ButtonWidth), textWidth(windowText(control(id))) + m_scale(ButtonPadding));
        right -= button;
        place(id, right, bottom, button, buttonHeight);
        right -= gap;
    }
    const int applied = textHeight(PhotoAppliedId, widen(PhotoAppliedText), width);
    bottom -= gap + applied;
    place(PhotoAppliedId, left, bottom, width, applied);
    int choices = 0;
    std::vector<int> heights;
    for (const int id : ChoiceIds) {
        const bool shown = GetWindowLongW(control(id), GWL_STYLE) & WS_VISIBLE;
        const int text = textHeight(id, windowText(control(id)), width - m_scale(RadioIndent));
        heights.push_back(shown ? text + m_scale(4) : 0);
        choices += shown ? heights.back() + gap : 0;
    }
    const int listHeight
        = std::max(LeastListLines * line + m_scale(ListBorder), bottom - gap - choices - listTop);
    place(PhotoBandsId, left, listTop, width, listHeight);
    top = listTop + listHeight + gap;
    for (std::size_t k = 0; k < std::size(ChoiceIds); ++k) {
        if (!heights[k])
            continue;
        place(ChoiceIds[k], left, top, width, heights[k]);
        top += heights[k] + gap;
    }
}

// Moved to a screen of another density: the font and the layout at the new one, at the size
// Windows suggests, kept inside the work area.
void PhotoWindow::onDpiChanged(int dpi, const RECT &suggested)
{
    m_scale.dpi = dpi;
    m_fontFace = formFontFace(dpi);
    setFont();
    const RECT area = workArea(suggested);
    RECT frame = suggested;
    frame.right = frame.left + std::min(frame.right - frame.left, area.right - area.left);
    frame.bottom = frame.top + std::min(frame.bottom - frame.top, area.bottom - area.top);
    frame = keptInside(frame, area);
    SetWindowPos(m_window, nullptr, frame.left, frame.top, frame.right - frame.left,
        frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(); // for the font, where the size stayed
}

// No smaller than its texts need, nor larger than the work area allows.
void PhotoWindow::onMinMaxInfo(MINMAXINFO &info) const
{
    RECT frame { 0, 0, m_scale(LeastClientSize.cx), m_scale(LeastClientSize.cy) };
    adjustWindowRect(frame, WindowStyle, 0, m_scale.dpi);
    RECT place;
    GetWindowRect(m_window, &place);
    const RECT area = workArea(place);
    info.ptMinTrackSize.x = std::min(frame.right - frame.left, area.right - area.left);
    info.ptMinTrackSize.y = std::min(frame.bottom - frame.top, area.bottom - area.top);
}

void PhotoWindow::lineDrawn(PixelPoint first, PixelPoint second)
{
    m_form.setResult(ReadBandsFromPhoto(m_photo.image(), first, second), systemDecimalSeparator());
    showResult();
}

// What was found, and the readings to choose from: the proposal chosen first.
void PhotoWindow::showResult()
{
    const std::vector<PhotoChoice> &choices = m_form.choices();
    for (std::size_t k = 0; k < std::size(ChoiceIds); ++k) {
        const HWND button = control(ChoiceIds[k]);
        const bool shown = k < choices.size();
        SetWindowTextW(button, shown ? widen(choices[k].text()).c_str() : L"");
        SendMessageW(
            button, BM_SETCHECK, int(k) == m_form.chosen() ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowWindow(button, shown ? SW_SHOWNA : SW_HIDE);
    }
    EnableWindow(control(PhotoApplyId), m_form.canApply());
    showReading();
}

// The bands in the chosen reading's order, numbered so on the photo too, and the status,
// whose doubt names a band by that order.
void PhotoWindow::showReading()
{
    SetWindowTextW(control(PhotoSummaryId), widen(m_form.status()).c_str());
    SetWindowTextW(control(PhotoAppliedId), L"");
    const HWND list = control(PhotoBandsId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    std::vector<PhotoBandShown> bands = m_form.bands();
    for (const PhotoBandShown &band : bands)
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(widen(band.line).c_str()));
    if (bands.empty())
        m_view.clearMarks();
    else
        m_view.setMarks(m_form.bodyFrom(), m_form.bodyTo(), std::move(bands));
    layOut(); // the status and the readings take the lines their texts need
}

void PhotoWindow::onCommand(int id, int code)
{
    switch (id) {
    case PhotoProposalId:
    case PhotoOtherDirectionId:
    case PhotoNextBestId:
    case PhotoOtherDoubtId:
        if (code == BN_CLICKED) {
            m_form.choose(int(
                std::find(std::begin(ChoiceIds), std::end(ChoiceIds), id) - std::begin(ChoiceIds)));
            showReading();
        }
        break;
    case PhotoApplyId:
    case IDOK: // Enter, from the dialog keys
        if (m_form.canApply()) {
            m_apply(m_form.chosenSelection());
            SetWindowTextW(control(PhotoAppliedId), widen(PhotoAppliedText).c_str());
        }
        break;
    case IDCANCEL: // Escape: gives up a photo being read, or else closes the window
        if (m_loader.loading()) {
            cancelLoad();
            break;
        }
        [[fallthrough]];
    case PhotoCloseId:
        DestroyWindow(m_window);
        break;
    case IDM_OPENPHOTO: // Ctrl+O here too
        SendMessageW(m_owner, WM_COMMAND, IDM_OPENPHOTO, 0);
        break;
    }
}

// For screen readers: the photo view is no control of the system's.
void PhotoWindow::annotate()
{
    const HWND view = m_view.window();
    m_accessibility.setText(view, PROPID_ACC_NAME, widen(PhotoViewName).c_str());
    m_accessibility.setText(view, PROPID_ACC_DESCRIPTION, windowText(control(PhotoHintId)));
    m_accessibility.setRole(view, ROLE_SYSTEM_GRAPHIC);
}

// Closed: the photo, its copy on the screen and what was read go with the window.
void PhotoWindow::release()
{
    m_photo = Photo();
    m_view.release();
    m_form.clear();
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    m_controls = {};
}

LRESULT CALLBACK PhotoWindow::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto *self = ownerOf<PhotoWindow>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        self->m_window = window;
        break;
    case WM_CREATE:
        return self->onCreate() ? 0 : -1;
    case WM_COMMAND:
        self->onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        self->layOut();
        break;
    case WM_GETMINMAXINFO:
        if (self->m_window)
            self->onMinMaxInfo(*reinterpret_cast<MINMAXINFO *>(lParam));
        return 0;
    case WM_DPICHANGED:
        self->onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_GETOBJECT:
    case AccessibleAsked:
        self->m_accessibility.start([self] { self->annotate(); });
        if (message == AccessibleAsked)
            return 0;
        break;
    case WM_MOUSEWHEEL: { // the view zooms when the pointer is over it, wherever the focus is
        POINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        const HWND view = self->m_view.window();
        RECT place;
        GetWindowRect(view, &place);
        if (PtInRect(&place, at))
            return SendMessageW(view, message, wParam, lParam);
        break;
    }
    case WM_DROPFILES:
        self->dropped(self->m_owner, reinterpret_cast<HDROP>(wParam));
        return 0;
    // A plain window keeps no focused control as a dialog does: it is noted when the window is
    // left, and given back when the user returns.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                self->m_focus = focus;
        } else if (!HIWORD(wParam)) {
            const HWND focus = self->m_focus && IsWindow(self->m_focus)
                    && IsWindowVisible(self->m_focus) && IsWindowEnabled(self->m_focus)
                ? self->m_focus
                : self->m_view.window();
            SetFocus(focus);
        }
        return 0;
    case WM_DESTROY:
        self->m_loader.cancel(); // closed while a photo was read: it is not wanted
        self->m_accessibility.end();
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        self->release();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
