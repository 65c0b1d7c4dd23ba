#include "window/timage.h"

#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TImage::sizeHint() const
{
    return { PictureSurface::Width, PictureSurface::Height };
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_surface.image().isNull())
        return;
    QPainter painter(this);
    // Scaled screens get whole device pixels per picture pixel, not a smoothed blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, PictureSurface::Width, PictureSurface::Height), m_surface.image());
}
