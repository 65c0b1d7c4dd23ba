#pragma once

#include "photo/bandreader.h"
#include "win32/photoimage.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The photo with the line the user drags along the resistor: the one control of the photo
// window the system has none for. The left button drags the line; the wheel zooms about the
// pointer, the right or middle button pans. From the keyboard the arrows pan, + and - zoom and
// 0 fits the photo again. Its text, the accessible name, tells the zoom.
class PhotoView
{
public:
    static constexpr wchar_t ClassName[] = L"ResistorPhotoView";
    // The line is finished: its ends, in the photo's pixels.
    using LineDrawn = std::function<void(PixelPoint first, PixelPoint second)>;

    // A mark on the photo: a band's place along the line, its number, whether it is in doubt.
    struct Mark
    {
        double from = 0;
        double to = 0;
        int number = 0;
        bool doubtful = false;
    };

    static bool registerClass(HINSTANCE instance);

    PhotoView() = default;
    PhotoView(const PhotoView &) = delete;
    PhotoView &operator=(const PhotoView &) = delete;
    ~PhotoView();

    HWND create(HWND parent, int id, LineDrawn lineDrawn);
    HWND window() const { return m_window; }

    // The photo is the caller's and must outlive the view's use of it; the line goes.
    void setPhoto(const Photo &photo);
    // The body's ends and the bands, as fractions of the line.
    void setMarks(double bodyFrom, double bodyTo, std::vector<Mark> marks);
    void clearMarks();
    // A line over the top of the view (a photo being read, one cut short); empty: none.
    void setNote(const std::wstring &note);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    void paint(HDC dc);
    void drawMarks(HDC dc);
    void drawNote(HDC dc, RECT client);
    double fitScale() const;
    double scale() const { return fitScale() * m_zoom; }
    POINT toView(PixelPoint point) const;
    PixelPoint toPhoto(POINT point) const;
    PixelPoint alongLine(double fraction) const;
    void zoomAbout(double zoom, POINT at);
    void keepInside();
    void pan(double dx, double dy);
    void tellZoom();
    bool onKey(WPARAM key);

    HWND m_window = nullptr;
    LineDrawn m_lineDrawn;
    const Photo *m_photo = nullptr;
    HBITMAP m_bitmap = nullptr; // the photo as the screen takes it: BGR
    double m_zoom = 1; // over the scale that fits the whole photo
    PixelPoint m_origin; // the photo's point at the view's top left corner
    bool m_hasLine = false;
    PixelPoint m_first;
    PixelPoint m_second;
    enum class Drag { None, Line, Pan } m_drag = Drag::None;
    POINT m_panFrom {};
    double m_bodyFrom = 0;
    double m_bodyTo = 0;
    std::vector<Mark> m_marks;
    std::wstring m_note;
};
