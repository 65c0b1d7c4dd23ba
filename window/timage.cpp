#include "window/timage.h"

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

void TImage::paintEvent(QPaintEvent *event)
{
    if (m_surface.image().isNull())
        return;
    // Only what needs it: after a change that is the resistor's body alone.
    const QRect area = event->rect() & m_surface.image().rect();
    QPainter painter(this);
    // Scaled screens get whole device pixels per picture pixel, not a smoothed blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, m_surface.image(), area);
}
