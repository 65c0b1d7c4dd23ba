/*
 * Shows a photo in a child window with a line laid over it, and lets the mouse and the keys draw
 * that line, zoom and pan. windowProc passes input to the view model, which holds the line, the
 * zoom and the pan; the handlers then only invalidate, and paint draws everything from the model's
 * present state. A line the user finishes goes out through the callback given to create, and the
 * bands found along it come back through setMarks. The window class must be registered before
 * create is called.
 */
#include "win32/photoview.h"

#include "win32/dpi.h"
#include "win32/windowowner.h"
#include "win32/wintext.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int MarkLength = 12; // each side of the line, at 96 dots per inch
constexpr int LabelSize = 16;
constexpr COLORREF LineColour = RGB(255, 255, 0);
constexpr COLORREF BodyEndColour = RGB(0, 200, 255);
constexpr COLORREF DoubtColour = RGB(255, 64, 64);
constexpr COLORREF Outline = RGB(0, 0, 0);
constexpr int EndRing = 9; // around the end the keys move, at 96 dots per inch

void drawSegment(HDC dc, POINT a, POINT b, COLORREF colour, int width)
{
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    // A pen still selected into a device context must not be deleted, so the previous one goes
    // back first.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Light on dark, so that it shows on any photo.
void drawOutlined(HDC dc, POINT a, POINT b, COLORREF colour, int width)
{
    // The dark stroke goes down first and is 2 wider, which leaves a dark edge on either side: a 1
    // pixel yellow line lies on a 3 pixel black one.
    drawSegment(dc, a, b, Outline, width + 2);
    drawSegment(dc, a, b, colour, width);
}

COLORREF colourOf(PaintColor paint)
{
    return RGB(paint.r, paint.g, paint.b);
}

bool pressed(int key)
{
    // The high bit of the state tells that the key is down, and it makes the returned SHORT
    // negative.
    return GetKeyState(key) < 0;
}

// The keys the view model answers, from Windows' virtual keys.
PhotoKey photoKey(WPARAM key)
{
    switch (key) {
    case VK_ADD:
    // A virtual key names the key and not the character, so this one zooms in with or without
    // Shift.
    case VK_OEM_PLUS:
        return PhotoKey::ZoomIn;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return PhotoKey::ZoomOut;
    case '0':
    case VK_NUMPAD0:
        return PhotoKey::Fit;
    case VK_LEFT:
        return PhotoKey::Left;
    case VK_RIGHT:
        return PhotoKey::Right;
    case VK_UP:
        return PhotoKey::Up;
    case VK_DOWN:
        return PhotoKey::Down;
    case VK_SPACE:
        return PhotoKey::SwitchEnd;
    }
    return PhotoKey::Other;
}

} // namespace

bool PhotoView::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    // A change of size redraws the whole view, since the note's wrapping and the focus frame
    // depend on the width and height.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
}

PhotoView::~PhotoView()
{
    release();
}

// The callback is stored before the window is made, because messages reach windowProc while
// CreateWindowExW still runs. The size is zero until the parent places the view. Returns null
// where the window could not be made.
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
    // The old bitmap, marks and size go before the new photo comes in, so nothing of the previous
    // photo is drawn over it.
    release();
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
        // A DIB's rows are padded to a multiple of 4 bytes, while the photo's rows are packed. A
        // width of 5 takes 15 bytes and is rounded up to 16; a width of 4 takes 12 and stays 12.
        const std::size_t stride = (std::size_t(photo.width) * 3 + 3) & ~std::size_t(3);
        for (int y = 0; y < photo.height; ++y) {
            const std::uint8_t *from = photo.rgb.data() + std::size_t(y) * photo.width * 3;
            auto *to = static_cast<std::uint8_t *>(bits) + std::size_t(y) * stride;
            for (int x = 0; x < photo.width; ++x, from += 3, to += 3) {
                // The photo has red first and a 24-bit DIB has blue first, so the outer two bytes
                // change places.
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    }
    m_model.setPhotoSize(photo.width, photo.height);
    viewChanged();
}

// May be called repeatedly: the handle is set to null once deleted, so a second call deletes
// nothing. The note is kept, as it does not belong to the photo.
void PhotoView::release()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_panning = false;
    m_model.setPhotoSize(0, 0);
    m_bodyFrom = m_bodyTo = 0;
    m_marks.clear();
    // The destructor can run after the window has gone, and InvalidateRect given a null handle
    // would redraw every window.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// The callback is not called, so a caller that wants the line read must do that itself. The marks
// go because they are fractions of the line before.
void PhotoView::setLine(PixelPoint first, PixelPoint second)
{
    m_model.setLine(first, second);
    clearMarks();
}

// Since the marks are fractions of the line, they need no update when the view is zoomed or
// panned. Ends with bodyTo no greater than bodyFrom mean that no body is drawn. The window must
// exist.
void PhotoView::setMarks(double bodyFrom, double bodyTo, std::vector<PhotoBandShown> marks)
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

POINT PhotoView::toView(PixelPoint point) const
{
    const PixelPoint at = m_model.toView(point);
    return { LONG(std::lround(at.x)), LONG(std::lround(at.y)) };
}

// A pixel covers a whole unit, so a click on pixel (10, 4) stands for (10.5, 4.5).
PixelPoint PhotoView::viewPoint(POINT point) const
{
    return { point.x + 0.5, point.y + 0.5 };
}

// The result is in photo pixels and unrounded, so rounding happens once, in toView. A fraction of
// 0.25 between (100, 40) and (300, 80) gives (150, 50).
PixelPoint PhotoView::alongLine(double fraction) const
{
    const PixelPoint first = m_model.first(), second = m_model.second();
    return { first.x + (second.x - first.x) * fraction, first.y + (second.y - first.y) * fraction };
}

// Zoomed, panned or another end chosen: drawn again, the zoom told.
void PhotoView::viewChanged()
{
    if (!m_window)
        return;
    // The window's text is what a screen reader names the view by, so it must follow each change
    // of zoom.
    SetWindowTextW(m_window, widen(PhotoViewNameWithZoom(m_model.zoom())).c_str());
    InvalidateRect(m_window, nullptr, FALSE);
}

// Returns whether the key was used; windowProc passes an unused one on to the default handling.
bool PhotoView::onKey(WPARAM key)
{
    const PhotoKeyPress press { photoKey(key), pressed(VK_SHIFT), pressed(VK_CONTROL) };
    switch (m_model.pressKey(press)) {
    case PhotoKeyResult::Ignored:
        return false;
    case PhotoKeyResult::ViewChanged:
        viewChanged();
        return true;
    case PhotoKeyResult::LineMoved:
        // The marks must be cleared before the callback, which may read the new line and call
        // setMarks before it returns. Clearing afterwards would wipe out the new bands.
        clearMarks();
        viewChanged();
        if (m_lineDrawn)
            m_lineDrawn(m_model.first(), m_model.second());
        return true;
    }
    return false;
}

// Any button's release ends a pan, but only the left one finishes a line. Where finishLine says
// that no line came of the drag, the view is still redrawn and nothing is reported.
void PhotoView::onButtonUp(UINT message, POINT at)
{
    m_panning = false;
    if (message != WM_LBUTTONUP || !m_model.drawing())
        return;
    const bool line = m_model.finishLine(viewPoint(at));
    InvalidateRect(m_window, nullptr, FALSE);
    if (line && m_lineDrawn)
        m_lineDrawn(m_model.first(), m_model.second());
}

void PhotoView::paint(HDC target)
{
    RECT client;
    GetClientRect(m_window, &client);
    // Drawn off screen first: the line follows the pointer without flicker.
    const HDC dc = CreateCompatibleDC(target);
    // Made to match the target and not the new memory context: that one starts with a monochrome
    // bitmap, and a buffer matching it would have no colours.
    const HBITMAP buffer = CreateCompatibleBitmap(target, client.right, client.bottom);
    const HGDIOBJ previousBuffer = SelectObject(dc, buffer);
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (m_bitmap && m_model.hasPhoto()) {
        // Only the part in view, so that a high zoom stretches no more than it shows.
        const PixelPoint origin = m_model.toPhoto({ 0, 0 });
        const PixelPoint end = m_model.toPhoto({ double(client.right), double(client.bottom) });
        const BITMAP size = [this] {
            BITMAP bitmap {};
            GetObjectW(m_bitmap, sizeof bitmap, &bitmap);
            return bitmap;
        }();
        // The edges are rounded outwards so that pixels partly in view are included, then kept
        // within the bitmap. A view from 10.4 to 50.2 takes columns 10 up to but not including 51.
        const int left = std::max(0, int(std::floor(origin.x)));
        const int top = std::max(0, int(std::floor(origin.y)));
        const int right = std::min(int(size.bmWidth), int(std::ceil(end.x)));
        const int bottom = std::min(int(std::abs(size.bmHeight)), int(std::ceil(end.y)));
        if (right > left && bottom > top) {
            const HDC source = CreateCompatibleDC(target);
            const HGDIOBJ previous = SelectObject(source, m_bitmap);
            // Shrinking averages neighbouring pixels, which keeps thin bands from dropping out;
            // enlarging repeats pixels, so their edges stay sharp. GDI wants the brush origin set
            // again after HALFTONE.
            SetStretchBltMode(dc, m_model.scale() < 1 ? HALFTONE : COLORONCOLOR);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            // The corners go through the same toView as the line's ends, so the photo and the line
            // stay together. They may fall slightly outside the view, where the buffer clips them.
            const POINT from = toView({ double(left), double(top) });
            const POINT to = toView({ double(right), double(bottom) });
            StretchBlt(dc, from.x, from.y, to.x - from.x, to.y - from.y, source, left, top,
                right - left, bottom - top, SRCCOPY);
            SelectObject(source, previous);
            DeleteDC(source);
        }
    }
    drawLine(dc);
    drawNote(dc, client);
    if (GetFocus() == m_window
        && !(SendMessageW(m_window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        // The frame is drawn by inverting pixels, so a second drawing would remove it. The buffer
        // is filled afresh at each paint, so it is drawn just once.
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
    // The first DrawTextW only measures: it moves the bottom of this rectangle to fit the wrapped
    // lines, and the band behind the text is sized from that.
    RECT text { client.left + margin, client.top + margin, client.right - margin, client.bottom };
    DrawTextW(
        dc, m_note.c_str(), int(m_note.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    RECT band { client.left, client.top, client.right, text.bottom + margin };
    FillRect(dc, &band, GetSysColorBrush(COLOR_INFOBK));
    // Measuring can also change the right edge to suit the text, so it is set back to wrap in the
    // full width.
    text.right = client.right - margin;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, m_note.c_str(), int(m_note.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

void PhotoView::drawLine(HDC dc)
{
    if (!m_model.hasLine())
        return;
    const Scale scale { windowDpi(m_window) };
    const POINT first = toView(m_model.first());
    const POINT second = toView(m_model.second());
    drawOutlined(dc, first, second, LineColour, 1);
    // The line's start: a ring, as where the reading's "start of the line" is; the end the keys
    // move, a dotted one while they can.
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const HPEN ringPen = CreatePen(PS_SOLID, 2, LineColour);
    const HGDIOBJ previousPen = SelectObject(dc, ringPen);
    const int ring = scale(4);
    // Ellipse leaves out the right and bottom edges, hence the 1 added. With a radius of 4 around
    // x = 50 the box runs from 46 to 55 and the ring covers 46 to 54, centred on the point.
    Ellipse(dc, first.x - ring, first.y - ring, first.x + ring + 1, first.y + ring + 1);
    // Keys arrive only while the view has the focus, so the dotted ring is shown only then;
    // windowProc redraws when the focus changes.
    if (GetFocus() == m_window) {
        const HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
        SelectObject(dc, dotted);
        const POINT moved = m_model.movingSecond() ? second : first;
        const int around = scale(EndRing);
        Ellipse(dc, moved.x - around, moved.y - around, moved.x + around + 1, moved.y + around + 1);
        // Takes the dotted pen out of the context so that it can be deleted.
        SelectObject(dc, ringPen);
        DeleteObject(dotted);
    }
    SelectObject(dc, previousPen);
    DeleteObject(ringPen);
    SelectObject(dc, previousBrush);
    if (!m_model.drawing())
        drawMarks(dc, first, second);
}

void PhotoView::drawMarks(HDC dc, POINT first, POINT second)
{
    const Scale scale { windowDpi(m_window) };
    const double dx = double(second.x - first.x);
    const double dy = double(second.y - first.y);
    const double length = std::hypot(dx, dy);
    // Both ends are whole pixels, so this catches the case where they coincide, which would make
    // the divisions below divide by zero.
    if (length < 1)
        return;
    // A step of one pixel at right angles to the line: for dx = 30 and dy = 40 the length is 50
    // and the step is (-0.8, 0.6).
    const double nx = -dy / length; // across the line
    const double ny = dx / length;
    // Gives two points, reach view pixels to either side of the line, so marks keep their size at
    // any zoom. With the step above and a reach of 12, (100, 100) gives (90, 107) and (109, 92),
    // the fractions being cut off.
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
    // A negative height asks for the size of the characters themselves, without the spacing above
    // them.
    font.lfHeight = -scale(12);
    font.lfWeight = FW_BOLD;
    std::wcscpy(font.lfFaceName, L"Tahoma");
    const HFONT labelFont = CreateFontIndirectW(&font);
    const HGDIOBJ previousFont = SelectObject(dc, labelFont);
    SetBkMode(dc, TRANSPARENT);
    for (const PhotoBandShown &mark : m_marks) {
        const COLORREF edge = mark.doubtful ? DoubtColour : LineColour;
        for (const double at : { mark.from, mark.to }) {
            const auto [a, b] = across(at, scale(MarkLength));
            drawOutlined(dc, a, b, edge, 1);
        }
        // The number in a box of the band's colour beside it, every other one on the other
        // side: bands lie close together.
        const auto [one, other] = across((mark.from + mark.to) / 2, scale(MarkLength + 10));
        // On a line running left to right, odd numbers go below and even ones above. At 96 dots
        // per inch the box's centre is 22 pixels away and its half is 8, so it starts at 14, clear
        // of the mark that ends at 12.
        const POINT beside = mark.number % 2 ? one : other;
        const int half = scale(LabelSize) / 2;
        RECT box { beside.x - half, beside.y - half, beside.x + half, beside.y + half };
        // The whole box is filled first and then a smaller one inside it, which leaves the first
        // colour as a border. The stock brush takes its colour from the context and is not to be
        // deleted.
        SetDCBrushColor(dc, mark.doubtful ? DoubtColour : Outline);
        FillRect(dc, &box, HBRUSH(GetStockObject(DC_BRUSH)));
        InflateRect(&box, -scale(2), -scale(2));
        SetDCBrushColor(dc, colourOf(mark.paint));
        FillRect(dc, &box, HBRUSH(GetStockObject(DC_BRUSH)));
        const PaintColor p = mark.paint;
        // Brightness weighted by how strongly the eye sees each colour, on a scale up to 255,000.
        // Yellow (255, 255, 0) gives 225,930 and gets black digits; red (255, 0, 0) gives 76,245
        // and gets white ones.
        const bool light = p.r * 299 + p.g * 587 + p.b * 114 > 140'000;
        SetTextColor(dc, light ? RGB(0, 0, 0) : RGB(255, 255, 255));
        const std::wstring number = std::to_wstring(mark.number);
        DrawTextW(dc, number.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, previousFont);
    DeleteObject(labelFont);
}

// Cases that break go on to the default handling as well, while those that return end there.
LRESULT CALLBACK PhotoView::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto *self = ownerOf<PhotoView>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    // Read as signed values, because a captured pointer left of or above the view has negative
    // coordinates. It has meaning only for mouse messages.
    const POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_NCCREATE:
        // Set here and not only in create, since the messages that follow during creation already
        // use it.
        self->m_window = window;
        break;
    case WM_SIZE:
        self->m_model.setViewSize(LOWORD(lParam), HIWORD(lParam));
        self->viewChanged();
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
        // The focus frame and the dotted ring depend on these states. The default handling still
        // has to run, as it stores the new UI state that paint asks for.
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_GETDLGCODE:
        // Without this, dialog keyboard handling would use the arrows to move between controls.
        // Tab is not claimed, so it still leaves the view.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (self->onKey(wParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        if (!self->m_model.hasPhoto())
            return 0;
        // Keeps the moves and the release coming to this window when the pointer leaves it during
        // a drag.
        SetCapture(window);
        self->m_model.startLine(self->viewPoint(at));
        self->clearMarks();
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus(window);
        SetCapture(window);
        self->m_panning = true;
        self->m_panFrom = at;
        return 0;
    case WM_MOUSEMOVE:
        if (self->m_model.drawing()) {
            self->m_model.dragLine(self->viewPoint(at));
            InvalidateRect(window, nullptr, FALSE);
        } else if (self->m_panning) {
            self->m_model.panBy(at.x - self->m_panFrom.x, at.y - self->m_panFrom.y);
            // Each move pans by the step since the last one: a pointer going from 100 to 104 and
            // then 110 pans by 4 and then 6.
            self->m_panFrom = at;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        self->onButtonUp(message, at); // before the capture goes, which ends a drag unread
        ReleaseCapture();
        return 0;
    // Also sent by the ReleaseCapture above, so a line still being drawn when another button is
    // released is given up here, as it is when another window takes the capture.
    case WM_CAPTURECHANGED:
        self->m_panning = false;
        if (self->m_model.drawing()) {
            self->m_model.cancelLine();
            InvalidateRect(window, nullptr, FALSE);
        }
        break;
    case WM_CONTEXTMENU:
        return 0; // the right button pans
    case WM_MOUSEWHEEL: {
        POINT pointer = at; // on the screen
        ScreenToClient(window, &pointer);
        // Fine wheels send parts of a notch: a delta of 60 is 0.5. Used as an exponent, two halves
        // multiply to one full step, and turning back undoes the zoom.
        const double notches = GET_WHEEL_DELTA_WPARAM(wParam) / double(WHEEL_DELTA);
        self->m_model.zoomAt(std::pow(PhotoViewModel::ZoomStep, notches), self->viewPoint(pointer));
        self->viewChanged();
        return 0;
    }
    case WM_NCDESTROY:
        // The last message the window gets. The bitmap is freed, and the handle cleared so that
        // later calls to release or viewChanged do not touch a window that has gone.
        self->release();
        self->m_window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
