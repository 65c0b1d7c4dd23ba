#include "win32/photoview.h"

#include "win32/dpi.h"
#include "win32/windowowner.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double ZoomStep = 1.25; // a notch of the wheel, a key
constexpr double MaxZoom = 16;
constexpr int MinLine = 5; // pixels of the view: shorter, a click, not a line
constexpr int MarkLength = 12; // each side of the line, at 96 dots per inch
constexpr int LabelSize = 16;
constexpr COLORREF LineColour = RGB(255, 255, 0);
constexpr COLORREF BodyEndColour = RGB(0, 200, 255);
constexpr COLORREF DoubtColour = RGB(255, 64, 64);
constexpr COLORREF Outline = RGB(0, 0, 0);

void drawSegment(HDC dc, POINT a, POINT b, COLORREF colour, int width)
{
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Light on dark, so that it shows on any photo.
void drawOutlined(HDC dc, POINT a, POINT b, COLORREF colour, int width)
{
    drawSegment(dc, a, b, Outline, width + 2);
    drawSegment(dc, a, b, colour, width);
}

} // namespace

bool PhotoView::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
}

PhotoView::~PhotoView()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

HWND PhotoView::create(HWND parent, int id, LineDrawn lineDrawn)
{
    m_lineDrawn = std::move(lineDrawn);
    m_window = CreateWindowExW(WS_EX_CLIENTEDGE, ClassName, nullptr,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), this);
    return m_window;
}

void PhotoView::setPhoto(const Photo &photo)
{
    m_photo = &photo;
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = photo.width;
    info.bmiHeader.biHeight = -photo.height; // top down, as the photo's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap && bits) {
        const std::size_t stride = (std::size_t(photo.width) * 3 + 3) & ~std::size_t(3);
        for (int y = 0; y < photo.height; ++y) {
            const std::uint8_t *from = photo.rgb.data() + std::size_t(y) * photo.width * 3;
            auto *to = static_cast<std::uint8_t *>(bits) + std::size_t(y) * stride;
            for (int x = 0; x < photo.width; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    }
    m_hasLine = false;
    m_drag = Drag::None;
    clearMarks();
    m_zoom = 1;
    keepInside();
    tellZoom();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PhotoView::setMarks(double bodyFrom, double bodyTo, std::vector<Mark> marks)
{
    m_bodyFrom = bodyFrom;
    m_bodyTo = bodyTo;
    m_marks = std::move(marks);
    InvalidateRect(m_window, nullptr, FALSE);
}

void PhotoView::clearMarks()
{
    m_bodyFrom = m_bodyTo = 0;
    m_marks.clear();
    InvalidateRect(m_window, nullptr, FALSE);
}

// The whole photo fits at zoom 1, small ones enlarged too.
double PhotoView::fitScale() const
{
    RECT client;
    GetClientRect(m_window, &client);
    if (!m_photo || m_photo->empty() || client.right <= 0 || client.bottom <= 0)
        return 1;
    return std::min(double(client.right) / m_photo->width, double(client.bottom) / m_photo->height);
}

POINT PhotoView::toView(PixelPoint point) const
{
    const double s = scale();
    return { LONG(std::lround((point.x - m_origin.x) * s)),
        LONG(std::lround((point.y - m_origin.y) * s)) };
}

PixelPoint PhotoView::toPhoto(POINT point) const
{
    const double s = scale();
    return { m_origin.x + (point.x + 0.5) / s, m_origin.y + (point.y + 0.5) / s };
}

PixelPoint PhotoView::alongLine(double fraction) const
{
    return { m_first.x + (m_second.x - m_first.x) * fraction,
        m_first.y + (m_second.y - m_first.y) * fraction };
}

// The photo's point under `at` stays there.
void PhotoView::zoomAbout(double zoom, POINT at)
{
    zoom = std::clamp(zoom, 1.0, MaxZoom);
    const PixelPoint under { m_origin.x + at.x / scale(), m_origin.y + at.y / scale() };
    m_zoom = zoom;
    m_origin = { under.x - at.x / scale(), under.y - at.y / scale() };
    keepInside();
    tellZoom();
    InvalidateRect(m_window, nullptr, FALSE);
}

// Smaller than the view, the photo is centred; larger, it covers the view.
void PhotoView::keepInside()
{
    if (!m_photo)
        return;
    RECT client;
    GetClientRect(m_window, &client);
    const double s = scale();
    const double shownWidth = client.right / s;
    const double shownHeight = client.bottom / s;
    const auto fit = [](double origin, double shown, double size) {
        return shown >= size ? (size - shown) / 2 : std::clamp(origin, 0.0, size - shown);
    };
    m_origin.x = fit(m_origin.x, shownWidth, m_photo->width);
    m_origin.y = fit(m_origin.y, shownHeight, m_photo->height);
}

// By view pixels: the photo follows the pointer.
void PhotoView::pan(double dx, double dy)
{
    m_origin.x -= dx / scale();
    m_origin.y -= dy / scale();
    keepInside();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PhotoView::tellZoom()
{
    const std::wstring name
        = L"Фото резистора, масштаб " + std::to_wstring(std::lround(m_zoom * 100)) + L"%";
    SetWindowTextW(m_window, name.c_str());
}

bool PhotoView::onKey(WPARAM key)
{
    RECT client;
    GetClientRect(m_window, &client);
    const POINT centre { client.right / 2, client.bottom / 2 };
    const double step = std::max(client.right, client.bottom) / 10.0;
    switch (key) {
    case VK_LEFT:
        pan(step, 0);
        return true;
    case VK_RIGHT:
        pan(-step, 0);
        return true;
    case VK_UP:
        pan(0, step);
        return true;
    case VK_DOWN:
        pan(0, -step);
        return true;
    case VK_ADD:
    case VK_OEM_PLUS:
        zoomAbout(m_zoom * ZoomStep, centre);
        return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        zoomAbout(m_zoom / ZoomStep, centre);
        return true;
    case '0':
    case VK_NUMPAD0:
        zoomAbout(1, centre);
        return true;
    }
    return false;
}

void PhotoView::paint(HDC target)
{
    RECT client;
    GetClientRect(m_window, &client);
    // Drawn off screen first: the line follows the pointer without flicker.
    const HDC dc = CreateCompatibleDC(target);
    const HBITMAP buffer = CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ previousBuffer = SelectObject(dc, buffer);
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (m_bitmap && m_photo) {
        // Only the part in view, so that a high zoom stretches no more than it shows.
        const double s = scale();
        const int left = std::max(0, int(std::floor(m_origin.x)));
        const int top = std::max(0, int(std::floor(m_origin.y)));
        const int right = std::min(m_photo->width, int(std::ceil(m_origin.x + client.right / s)));
        const int bottom
            = std::min(m_photo->height, int(std::ceil(m_origin.y + client.bottom / s)));
        if (right > left && bottom > top) {
            const HDC source = CreateCompatibleDC(target);
            const HGDIOBJ previous = SelectObject(source, m_bitmap);
            SetStretchBltMode(dc, s < 1 ? HALFTONE : COLORONCOLOR);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            const POINT from = toView({ double(left), double(top) });
            const POINT to = toView({ double(right), double(bottom) });
            StretchBlt(dc, from.x, from.y, to.x - from.x, to.y - from.y, source, left, top,
                right - left, bottom - top, SRCCOPY);
            SelectObject(source, previous);
            DeleteDC(source);
        }
    }
    drawMarks(dc);
    drawNote(dc, client);
    if (GetFocus() == m_window
        && !(SendMessageW(m_window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT focus = client;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, previousBuffer);
    DeleteObject(buffer);
    DeleteDC(dc);
}

void PhotoView::setNote(const std::wstring &note)
{
    if (note == m_note)
        return;
    m_note = note;
    InvalidateRect(m_window, nullptr, FALSE);
}

// In the colours of a tooltip, across the top, wrapped to the view's width.
void PhotoView::drawNote(HDC dc, RECT client)
{
    if (m_note.empty())
        return;
    const Scale scale { windowDpi(m_window) };
    NONCLIENTMETRICSW metrics = nonClientMetrics(scale.dpi);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HGDIOBJ previousFont = SelectObject(dc, font);
    const int margin = scale(6);
    RECT text { client.left + margin, client.top + margin, client.right - margin, client.bottom };
    DrawTextW(
        dc, m_note.c_str(), int(m_note.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    RECT band { client.left, client.top, client.right, text.bottom + margin };
    FillRect(dc, &band, GetSysColorBrush(COLOR_INFOBK));
    text.right = client.right - margin;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, m_note.c_str(), int(m_note.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

void PhotoView::drawMarks(HDC dc)
{
    if (!m_hasLine)
        return;
    const Scale scale { windowDpi(m_window) };
    const POINT first = toView(m_first);
    const POINT second = toView(m_second);
    drawOutlined(dc, first, second, LineColour, 1);
    // The line's start: a ring, as where the reading's "start of the line" is.
    const int ring = scale(4);
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const HPEN ringPen = CreatePen(PS_SOLID, 2, LineColour);
    const HGDIOBJ previousPen = SelectObject(dc, ringPen);
    Ellipse(dc, first.x - ring, first.y - ring, first.x + ring + 1, first.y + ring + 1);
    SelectObject(dc, previousPen);
    DeleteObject(ringPen);
    SelectObject(dc, previousBrush);

    const double dx = double(second.x - first.x);
    const double dy = double(second.y - first.y);
    const double length = std::hypot(dx, dy);
    if (length < 1)
        return;
    const double nx = -dy / length; // across the line
    const double ny = dx / length;
    const auto across = [&](double fraction, int reach) {
        const POINT at = toView(alongLine(fraction));
        return std::pair<POINT, POINT> {
            { LONG(at.x + nx * reach), LONG(at.y + ny * reach) },
            { LONG(at.x - nx * reach), LONG(at.y - ny * reach) },
        };
    };
    if (m_bodyTo > m_bodyFrom) {
        for (const double end : { m_bodyFrom, m_bodyTo }) {
            const auto [a, b] = across(end, scale(MarkLength));
            drawOutlined(dc, a, b, BodyEndColour, 2);
        }
    }
    LOGFONTW font {};
    font.lfHeight = -scale(12);
    font.lfWeight = FW_BOLD;
    std::wcscpy(font.lfFaceName, L"Tahoma");
    const HFONT labelFont = CreateFontIndirectW(&font);
    const HGDIOBJ previousFont = SelectObject(dc, labelFont);
    SetBkMode(dc, TRANSPARENT);
    for (const Mark &mark : m_marks) {
        const COLORREF colour = mark.doubtful ? DoubtColour : LineColour;
        for (const double edge : { mark.from, mark.to }) {
            const auto [a, b] = across(edge, scale(MarkLength));
            drawOutlined(dc, a, b, colour, 1);
        }
        // The number in a box beside the band, every other one on the other side: bands lie
        // close together.
        const auto [one, other] = across((mark.from + mark.to) / 2, scale(MarkLength + 10));
        const POINT beside = mark.number % 2 ? one : other;
        const int half = scale(LabelSize) / 2;
        RECT box { beside.x - half, beside.y - half, beside.x + half, beside.y + half };
        FillRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
        InflateRect(&box, -1, -1);
        SetDCBrushColor(dc, colour);
        FillRect(dc, &box, HBRUSH(GetStockObject(DC_BRUSH)));
        SetTextColor(dc, Outline);
        const std::wstring number = std::to_wstring(mark.number);
        DrawTextW(dc, number.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, previousFont);
    DeleteObject(labelFont);
}

LRESULT CALLBACK PhotoView::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto *self = ownerOf<PhotoView>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_NCCREATE:
        self->m_window = window;
        break;
    case WM_SIZE:
        self->keepInside();
        break;
    case WM_ERASEBKGND:
        return 1; // painted whole
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        self->paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (self->onKey(wParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        if (!self->m_photo)
            return 0;
        SetCapture(window);
        self->m_drag = Drag::Line;
        self->m_hasLine = true;
        self->m_first = self->m_second = self->toPhoto(at);
        self->clearMarks();
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus(window);
        SetCapture(window);
        self->m_drag = Drag::Pan;
        self->m_panFrom = at;
        return 0;
    case WM_MOUSEMOVE:
        if (self->m_drag == Drag::Line) {
            self->m_second = self->toPhoto(at);
            InvalidateRect(window, nullptr, FALSE);
        } else if (self->m_drag == Drag::Pan) {
            self->pan(at.x - self->m_panFrom.x, at.y - self->m_panFrom.y);
            self->m_panFrom = at;
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const Drag ended = self->m_drag;
        self->m_drag = Drag::None;
        ReleaseCapture();
        if (ended == Drag::Line && message == WM_LBUTTONUP) {
            self->m_second = self->toPhoto(at);
            const POINT a = self->toView(self->m_first);
            const POINT b = self->toView(self->m_second);
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) < MinLine) {
                self->m_hasLine = false;
                InvalidateRect(window, nullptr, FALSE);
            } else if (self->m_lineDrawn) {
                self->m_lineDrawn(self->m_first, self->m_second);
            }
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        self->m_drag = Drag::None;
        break;
    case WM_CONTEXTMENU:
        return 0; // the right button pans
    case WM_MOUSEWHEEL: {
        POINT pointer = at; // on the screen
        ScreenToClient(window, &pointer);
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / double(WHEEL_DELTA);
        self->zoomAbout(self->m_zoom * std::pow(ZoomStep, notches), pointer);
        return 0;
    }
    case WM_NCDESTROY:
        self->m_window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
