#pragma once

#include "colorcode/paintcolor.h"

#include <QRgb>

// A paint colour as the pixel it should leave in an image.
inline QRgb rgb(PaintColor c)
{
    return qRgb(c.r, c.g, c.b);
}
