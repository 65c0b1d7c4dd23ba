#include "qt/timage.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TImage::sizeHint() const
{
    return { PictureSurface::Width, PictureSurface::Height };
}

QImage TImage::image() const
{
    // A view of the surface's own memory, not a copy.
    if (m_surface.isNull())
        return {};
    return QImage(reinterpret_cast<const uchar *>(m_surface.pixels()), PictureSurface::Width,
        PictureSurface::Height, PictureSurface::Width * 4, QImage::Format_RGB32);
}

void TImage::paintEvent(QPaintEvent *event)
{
    const QImage shown = image();
    if (shown.isNull())
        return;
    // Only what needs it: after a change that is the resistor's body alone.
    const QRect area = event->rect() & shown.rect();
    QPainter painter(this);
    // Scaled screens get whole device pixels per picture pixel, not a smoothed blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, shown, area);
}
