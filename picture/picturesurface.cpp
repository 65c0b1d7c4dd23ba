#include "picture/picturesurface.h"

#include <algorithm>
#include <utility>

namespace {

QRect boxRect(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Corners far outside the surface must not overflow the width and height.
    const auto clampToSurface = [](int v) { return std::clamp(v, -1, 1 << 16); };
    x1 = clampToSurface(x1);
    x2 = clampToSurface(x2);
    y1 = clampToSurface(y1);
    y2 = clampToSurface(y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace

void PictureSurface::setFillColor(PaintColor color)
{
    m_fillColor = qRgb(color.r, color.g, color.b);
}

void PictureSurface::outlinedBox(int x1, int y1, int x2, int y2)
{
    // The ring as four strips, so that no pixel is written twice.
    const QRect box = boxRect(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    const QRgb black = qRgb(0, 0, 0);
    fill(QRect(box.left(), box.top(), box.width(), 1), black);
    fill(QRect(box.left(), box.bottom(), box.width(), 1), black);
    fill(QRect(box.left(), box.top(), 1, box.height()), black);
    fill(QRect(box.right(), box.top(), 1, box.height()), black);
    fill(box.adjusted(1, 1, -1, -1), m_fillColor);
}

void PictureSurface::filledBox(int x1, int y1, int x2, int y2)
{
    fill(boxRect(x1, y1, x2, y2), m_fillColor);
}

void PictureSurface::fill(const QRect &rect, QRgb color)
{
    if (m_image.isNull()) {
        m_image = QImage(Width, Height, QImage::Format_RGB32);
        m_image.fill(Qt::white);
    }
    // Direct writes: exact pixels with no smoothing, and cheaper than setting up a painter.
    const QRect clipped = rect.intersected(m_image.rect());
    if (clipped.isEmpty())
        return;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        std::fill_n(line + clipped.left(), clipped.width(), color);
    }
}
