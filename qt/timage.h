#pragma once

#include "picture/picturesurface.h"

#include <QWidget>

// Shows a picture surface one to one at its top-left corner. It owns the surface, so the
// picture lives exactly as long as the window.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    // Call update() after painting on it.
    PictureSurface &surface() { return m_surface; }
    const PictureSurface &surface() const { return m_surface; }

    // The surface as an image over the same memory; null before the first paint.
    QImage image() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureSurface m_surface;
};
