#pragma once

#include "photo/types.h"

// The photo view of both windows without its window: how the photo is scaled and placed in the
// view, the line along the resistor, and what the mouse and the keys do to them. Points in the
// view are in its pixels (a pixel's centre at +0.5), points on the photo in the photo's pixels
// (0.5 the centre of the first). Plain C++.

// The keys the view answers, apart from each toolkit's codes.
enum class PhotoKey { ZoomIn, ZoomOut, Fit, Left, Right, Up, Down, SwitchEnd, Other };

struct PhotoKeyPress
{
    PhotoKey key = PhotoKey::Other;
    bool shift = false;
    bool control = false;
};

enum class PhotoKeyResult {
    Ignored, // not the view's: the window's (Enter applies, Escape closes)
    ViewChanged, // zoomed, panned, or the other end chosen
    LineMoved, // the line was proposed or moved: read along it again
};

class PhotoViewModel
{
public:
    static constexpr double ZoomStep = 1.25; // a notch of the wheel, a key
    // View pixels a photo pixel at most: large enough to put the line between two pixels.
    static constexpr double MaxScale = 16;
    // The mouse travels this far, in view pixels, to make a line rather than a click.
    static constexpr double ShortestLine = 8;
    // How far Shift+arrow moves the line's end, in view pixels, and with Ctrl too: fine enough
    // to put it on a lead, large enough to cross a photo in a few presses.
    static constexpr double LineStep = 2;
    static constexpr double BigLineStep = 24;

    // A new photo: the whole of it in view, no line. Zero sizes: no photo.
    void setPhotoSize(int width, int height);
    // The view resized: a fitted photo stays fitted; a zoomed one keeps its scale where it can.
    void setViewSize(double width, double height);
    bool hasPhoto() const { return m_photoWidth > 0 && m_photoHeight > 0; }

    // View pixels a photo pixel, from the whole photo in view up to MaxScale.
    double scale() const { return m_scale; }
    double fitScale() const;
    double maxScale() const;
    // The scale over the one that shows the whole photo: 1 fitted.
    double zoom() const { return m_scale / fitScale(); }
    // Where the photo's top left corner is in the view.
    PixelPoint offset() const { return m_offset; }
    bool fitted() const { return m_fitted; }

    PixelPoint toView(PixelPoint photoPoint) const;
    PixelPoint toPhoto(PixelPoint viewPoint) const;

    void fit();
    // The photo's point under `viewPoint` stays there.
    void zoomAt(double factor, PixelPoint viewPoint);
    // The photo follows: positive moves it right and down.
    void panBy(double dx, double dy);

    // The line, in the photo's pixels.
    bool hasLine() const { return m_hasLine; }
    PixelPoint first() const { return m_first; }
    PixelPoint second() const { return m_second; }
    // A line given from elsewhere (proposed on opening, say); the keys move its second end.
    void setLine(PixelPoint first, PixelPoint second);
    void clearLine();
    // A line across the photo's middle, along its longer side: a start for the keys.
    void proposeLine();
    // Which end the arrow keys move with Shift.
    bool movingSecond() const { return m_movingSecond; }

    // The mouse: pressed, moved and let go with the left button, in view points.
    void startLine(PixelPoint viewPoint);
    void dragLine(PixelPoint viewPoint);
    // True when the line is long enough to read; a click leaves no line.
    bool finishLine(PixelPoint viewPoint);
    bool drawing() const { return m_drawing; }
    // Escape while drawing: no line.
    void cancelLine();

    // The arrows pan; + and - zoom about the middle, 0 fits; with Shift the arrows move the
    // line's chosen end (by BigLineStep with Ctrl too) and the switch key chooses the other
    // one. With no line yet, the first of these proposes one.
    PhotoKeyResult pressKey(PhotoKeyPress press);

private:
    void keepInView();
    void moveEnd(double dx, double dy);
    void bringIntoView(PixelPoint photoPoint);
    PixelPoint clampedToPhoto(PixelPoint photoPoint) const;

    int m_photoWidth = 0;
    int m_photoHeight = 0;
    double m_viewWidth = 0;
    double m_viewHeight = 0;
    double m_scale = 1;
    PixelPoint m_offset;
    bool m_fitted = true; // follows the view's size until zoomed or panned
    bool m_hasLine = false;
    bool m_drawing = false;
    bool m_movingSecond = true;
    PixelPoint m_first;
    PixelPoint m_second;
};
