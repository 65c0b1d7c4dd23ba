#include "win32/photowindow.h"

#include "win32/systemdll.h"
#include "win32/toplevel.h"

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"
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

namespace {

constexpr DWORD WindowStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int ClientWidth = 820; // at 96 dots per inch
constexpr int ClientHeight = 416;

const wchar_t Caption[] = L"Распознавание по фото";

struct Place
{
    int id;
    int left, top, width, height;
};

// The photo on the left, 480 × 360 inside its border; what was found on the right.
constexpr Place Places[] = {
    { PhotoHintId, 8, 8, 484, 32 },
    { PhotoViewId, 8, 44, 484, 364 },
    { PhotoBodyId, 504, 8, 308, 20 },
    { PhotoBandsLabelId, 504, 32, 308, 18 },
    { PhotoBandsId, 504, 52, 308, 112 },
    { PhotoSummaryId, 504, 170, 308, 36 },
    { PhotoProposalId, 504, 210, 308, 44 },
    { PhotoOtherDirectionId, 504, 256, 308, 44 },
    { PhotoNextBestId, 504, 302, 308, 44 },
    { PhotoApplyId, 620, 380, 92, 28 },
    { PhotoCloseId, 720, 380, 92, 28 },
};

HMENU controlId(int id)
{
    return reinterpret_cast<HMENU>(INT_PTR(id));
}

std::wstring colourName(BandColor color)
{
    // The multiplier table is the one that has every colour.
    return widen(MultiplierColors[std::size_t(TableIndexesOf(color).multiplier)].name);
}

std::wstring lowered(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(text.data(), DWORD(text.size()));
    return text;
}

std::wstring percent(double fraction)
{
    return std::to_wstring(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + L"%";
}

std::wstring bandCount(int count)
{
    return std::to_wstring(count) + (count >= 5 ? L" полос" : L" полосы");
}

std::wstring direction(const PhotoReading &reading)
{
    return reading.fromFirstPoint ? L"чтение с начала линии" : L"чтение с конца линии";
}

std::wstring value(const PhotoReading &reading)
{
    try {
        return widen(ReadResistance(reading.selection, systemDecimalSeparator()));
    } catch (const std::exception &) {
        return L"?";
    }
}

std::wstring fileName(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Below the main window, or beside it, where the screen has room: the lists and the picture stay
// in sight as a reading is applied. Failing that, a little below its top left corner, and whole
// on the screen where it fits.
RECT besideOwner(RECT frame, HWND owner)
{
    RECT main;
    GetWindowRect(owner, &main);
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &area = monitor.rcWork;
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    const LONG left = std::max(area.left, std::min(main.left, area.right - width));
    const LONG top = std::max(area.top, std::min(main.top, area.bottom - height));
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
    return registerTopLevelClass(instance, ClassName, windowProc)
        && PhotoView::registerClass(instance);
}

bool PhotoWindow::isPhotoWindow(HWND window)
{
    wchar_t name[32] {};
    return window && GetClassNameW(window, name, int(std::size(name)))
        && std::wstring_view(name) == ClassName;
}

bool PhotoWindow::chooseFile(HWND owner)
{
    wchar_t path[MAX_PATH * 4] {};
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof dialog;
    // Over the photo window when the user is in it.
    dialog.hwndOwner = m_window && GetActiveWindow() == m_window ? m_window : owner;
    dialog.lpstrFilter = L"Фото (JPEG, PNG)\0*.jpg;*.jpeg;*.jpe;*.png\0"
                         L"Все изображения\0*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.tif;*.tiff\0"
                         L"Все файлы\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = DWORD(std::size(path));
    dialog.lpstrTitle = L"Открыть фото резистора";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    const auto openFileName
        = systemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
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
        MessageBoxW(owner, message.c_str(), Caption, MB_OK | MB_ICONWARNING);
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
        MessageBoxW(over, message.c_str(), Caption, MB_OK | MB_ICONWARNING);
        return;
    }
    const std::wstring name = source.fromClipboard() ? L"из буфера обмена" : widen(source.fileName);
    if (show(m_loadOwner, std::move(load.photo), name))
        m_view.setNote(load.truncated ? widen(PhotoTruncatedText(source)) : std::wstring());
}

bool PhotoWindow::show(HWND owner, Photo photo, const std::wstring &source)
{
    if (!m_window && !create(owner))
        return false;
    m_photo = std::move(photo);
    m_hasResult = false;
    m_view.setPhoto(m_photo);
    showResult();
    const std::wstring caption = std::wstring(Caption) + L" — " + source;
    SetWindowTextW(m_window, caption.c_str());
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    SetFocus(m_view.window());
    return true;
}

bool PhotoWindow::create(HWND owner)
{
    m_owner = owner;
    m_scale.dpi = windowDpi(owner);
    RECT frame { 0, 0, m_scale(ClientWidth), m_scale(ClientHeight) };
    adjustWindowRect(frame, WindowStyle, 0, m_scale.dpi);
    frame = besideOwner(frame, owner);
    return CreateWindowExW(0, ClassName, Caption, WindowStyle, frame.left, frame.top,
               frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
               GetModuleHandleW(nullptr), this)
        != nullptr;
}

bool PhotoWindow::onCreate()
{
    NONCLIENTMETRICSW metrics = nonClientMetrics(m_scale.dpi);
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](int id, const wchar_t *windowClass, const wchar_t *text, DWORD style,
                          DWORD exStyle = 0) {
        const HWND made = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, 0, 0, 0, 0,
            m_window, controlId(id), instance, nullptr);
        if (made)
            SendMessageW(made, WM_SETFONT, WPARAM(m_font), FALSE);
        m_controls[std::size_t(id - PhotoHintId)] = made;
        return made != nullptr;
    };
    // Made in the order Tab goes through them.
    const bool made = make(PhotoHintId, WC_STATICW,
                          L"Проведите мышью линию вдоль резистора от одного вывода до другого. "
                          L"Колесо мыши — масштаб, правая кнопка — сдвиг.",
                          WS_VISIBLE | SS_NOPREFIX)
        && (m_controls[PhotoViewId - PhotoHintId] = m_view.create(m_window, PhotoViewId,
                [this](PixelPoint first, PixelPoint second) { lineDrawn(first, second); }))
        && make(PhotoBodyId, WC_STATICW, L"", WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP)
        && make(PhotoBandsLabelId, WC_STATICW, L"&Полосы:", WS_VISIBLE)
        && make(PhotoBandsId, WC_LISTBOXW, nullptr,
            WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
            WS_EX_CLIENTEDGE)
        && make(PhotoSummaryId, WC_STATICW, L"", WS_VISIBLE | SS_NOPREFIX)
        && make(PhotoProposalId, WC_BUTTONW, L"",
            WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP)
        && make(PhotoOtherDirectionId, WC_BUTTONW, L"", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP)
        && make(PhotoNextBestId, WC_BUTTONW, L"", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP)
        && make(PhotoApplyId, WC_BUTTONW, L"П&рименить",
            WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_DISABLED)
        && make(PhotoCloseId, WC_BUTTONW, L"Закрыть", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    if (!made)
        return false;
    SendMessageW(m_window, DM_SETDEFID, PhotoApplyId, 0);
    layOut();
    acceptFiles(m_window);
    SendMessageW(m_window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    return true;
}

void PhotoWindow::layOut()
{
    for (const Place &place : Places)
        SetWindowPos(control(place.id), nullptr, m_scale(place.left), m_scale(place.top),
            m_scale(place.width), m_scale(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void PhotoWindow::lineDrawn(PixelPoint first, PixelPoint second)
{
    m_result = ReadBandsFromPhoto(m_photo.image(), first, second);
    m_hasResult = true;
    showResult();
}

// What was found, and the readings to choose from: the proposal chosen first.
void PhotoWindow::showResult()
{
    const bool found = m_hasResult && m_result.found;
    std::wstring body;
    std::wstring summary;
    if (!m_hasResult) {
        summary = L"Здесь появятся полосы, найденные вдоль линии.";
    } else if (m_result.lineRefused) {
        summary = L"Линия не лежит на фото: проведите её вдоль корпуса от вывода до вывода.";
    } else if (!found) {
        summary = L"Полосы не найдены: проведите линию вдоль корпуса через все полосы, от "
                  L"вывода до вывода.";
    } else {
        body = m_result.body == BodyPaint::Blue ? L"Корпус: голубой" : L"Корпус: бежевый";
        summary = m_result.sure ? L"Распознано уверенно (" + percent(m_result.confidence) + L")."
                                : L"Нет уверенности (" + percent(m_result.confidence)
                + L"): сверьте с фото и выберите чтение.";
    }
    SetWindowTextW(control(PhotoBodyId), body.c_str());
    SetWindowTextW(control(PhotoSummaryId), summary.c_str());

    const struct
    {
        int id;
        bool shown;
        const PhotoReading *reading;
    } choices[] = {
        { PhotoProposalId, found, &m_result.reading },
        { PhotoOtherDirectionId, found && !m_result.sure, &m_result.otherDirection },
        { PhotoNextBestId, found && m_result.hasNextBest, &m_result.nextBest },
    };
    for (const auto &choice : choices) {
        std::wstring text;
        if (choice.shown) {
            const PhotoReading &reading = *choice.reading;
            if (choice.id == PhotoProposalId)
                text = L"Как найдено: ";
            else if (choice.id == PhotoOtherDirectionId)
                text = L"В обратном порядке: ";
            else
                text = L"Полоса " + std::to_wstring(m_result.doubtfulBand + 1) + L" — "
                    + lowered(
                        colourName(m_result.bands[std::size_t(m_result.doubtfulBand)].nextBest))
                    + L": ";
            text += value(reading) + L"\n" + bandCount(reading.selection.count) + L", "
                + direction(reading);
        }
        const HWND button = control(choice.id);
        SetWindowTextW(button, text.c_str());
        SendMessageW(
            button, BM_SETCHECK, choice.id == PhotoProposalId ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowWindow(button, choice.shown ? SW_SHOWNA : SW_HIDE);
    }
    EnableWindow(control(PhotoApplyId), found);
    showReading();
}

const PhotoReading *PhotoWindow::chosenReading() const
{
    if (!m_hasResult || !m_result.found)
        return nullptr;
    const auto checked
        = [this](int id) { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (!m_result.sure && checked(PhotoOtherDirectionId))
        return &m_result.otherDirection;
    if (m_result.hasNextBest && checked(PhotoNextBestId))
        return &m_result.nextBest;
    return &m_result.reading;
}

// The bands in the chosen reading's order, numbered so on the photo too.
void PhotoWindow::showReading()
{
    const HWND list = control(PhotoBandsId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const PhotoReading *reading = chosenReading();
    if (!reading) {
        m_view.clearMarks();
        return;
    }
    const std::size_t count = m_result.bands.size();
    std::vector<PhotoView::Mark> marks;
    for (std::size_t at = 0; at < count && at < reading->colors.size(); ++at) {
        const std::size_t band = reading->fromFirstPoint ? at : count - 1 - at;
        const PhotoBand &found = m_result.bands[band];
        const bool doubtful = !m_result.sure && int(band) == m_result.doubtfulBand;
        std::wstring line = std::to_wstring(at + 1) + L". " + colourName(reading->colors[at])
            + L" — " + percent(found.confidence);
        if (doubtful)
            line += L", под сомнением";
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        marks.push_back({ found.from, found.to, int(at + 1), doubtful });
    }
    m_view.setMarks(m_result.bodyFrom, m_result.bodyTo, std::move(marks));
}

void PhotoWindow::onCommand(int id, int code)
{
    switch (id) {
    case PhotoProposalId:
    case PhotoOtherDirectionId:
    case PhotoNextBestId:
        if (code == BN_CLICKED)
            showReading();
        break;
    case PhotoApplyId:
    case IDOK: // Enter, from the dialog keys
        if (const PhotoReading *reading = chosenReading())
            m_apply(reading->selection);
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
    m_accessibility.setText(view, PROPID_ACC_NAME, L"Фото резистора");
    m_accessibility.setText(view, PROPID_ACC_DESCRIPTION, windowText(control(PhotoHintId)));
    m_accessibility.setRole(view, ROLE_SYSTEM_GRAPHIC);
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
        if (self->m_font)
            DeleteObject(self->m_font);
        self->m_font = nullptr;
        self->m_hasResult = false;
        self->m_photo = Photo();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
