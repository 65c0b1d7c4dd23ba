#pragma once

#include "colorcode/paintcolor.h"

#include <QImage>

// The raster the resistor is painted on. It comes into being, white all over, with the first
// paint, and keeps its pixels until they are painted over.
class PictureSurface
{
public:
    static constexpr int Width = 300;
    static constexpr int Height = 216;

    void setFillColor(PaintColor color);

    // Both boxes cover x from the smaller to the larger corner and likewise y, the larger x
    // and y excluded. The outlined box has a one-pixel black ring around the fill.
    void outlinedBox(int x1, int y1, int x2, int y2);
    void filledBox(int x1, int y1, int x2, int y2);

    // Null until the first paint.
    const QImage &image() const { return m_image; }

private:
    void fill(const QRect &rect, QRgb color);

    QImage m_image;
    QRgb m_fillColor = qRgb(255, 255, 255);
};
