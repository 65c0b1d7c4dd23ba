#pragma once

#include "form/photoform.h"
#include "form/photoviewmodel.h"
#include "win32/photoimage.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The photo with the line along the resistor: the one control of the photo window the system
// has none for. What the mouse and the keys do is the shared view model's
// (form/photoviewmodel.h); this draws it. Its text, the accessible name, tells the zoom.
class PhotoView
{
public:
    static constexpr wchar_t ClassName[] = L"ResistorPhotoView";
    // A line to read along, dragged or moved by the keys: its ends, in the photo's pixels.
    using LineDrawn = std::function<void(PixelPoint first, PixelPoint second)>;

    static bool registerClass(HINSTANCE instance);

    PhotoView() = default;
    PhotoView(const PhotoView &) = delete;
    PhotoView &operator=(const PhotoView &) = delete;
    ~PhotoView();

    HWND create(HWND parent, int id, LineDrawn lineDrawn);
    HWND window() const { return m_window; }

    // A copy of the photo is drawn from; the line goes.
    void setPhoto(const Photo &photo);
    // The photo and its copy go.
    void release();
    // A line given from elsewhere, not read here.
    void setLine(PixelPoint first, PixelPoint second);
    // The body's ends, as fractions of the line, and the bands.
    void setMarks(double bodyFrom, double bodyTo, std::vector<PhotoBandShown> marks);
    void clearMarks();
    // A line over the top of the view (a photo being read, one cut short); empty: none.
    void setNote(const std::wstring &note);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    void paint(HDC dc);
    void drawLine(HDC dc);
    void drawMarks(HDC dc, POINT first, POINT second);
    void drawNote(HDC dc, RECT client);
    POINT toView(PixelPoint point) const;
    PixelPoint viewPoint(POINT point) const; // a view pixel's centre
    PixelPoint alongLine(double fraction) const;
    void viewChanged();
    bool onKey(WPARAM key);
    void onButtonUp(UINT message, POINT at);

    HWND m_window = nullptr;
    LineDrawn m_lineDrawn;
    PhotoViewModel m_model;
    HBITMAP m_bitmap = nullptr; // the photo as the screen takes it: BGR
    bool m_panning = false;
    POINT m_panFrom {};
    double m_bodyFrom = 0;
    double m_bodyTo = 0;
    std::vector<PhotoBandShown> m_marks;
    std::wstring m_note;
};
