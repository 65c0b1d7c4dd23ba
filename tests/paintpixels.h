#pragma once

#include "colorcode/bandtables.h"
#include "colorcode/paintcolor.h"
#include "coreoracle.h"

#include <QImage>
#include <QMetaType>
#include <QRgb>
#include <QTest>

#include <array>
#include <cstddef>
#include <optional>

// A paint colour as the pixel it should leave in an image.
inline QRgb rgb(PaintColor c)
{
    return qRgb(c.r, c.g, c.b);
}

// Where the picture's band slots are, as the independent model of the picture has them.
using CoreOracle::SlotLeft;
inline constexpr int SlotWidth = 10;
inline constexpr int BodyTopRow = 54;
inline constexpr int BodyBottomRow = 161;

// The slot whose band covers column x, or -1.
inline int slotAt(int x)
{
    for (int slot = 0; slot < 5; ++slot) {
        if (x >= SlotLeft[std::size_t(slot)] && x < SlotLeft[std::size_t(slot)] + SlotWidth)
            return slot;
    }
    return -1;
}

// What each slot shows, first to fifth; empty: bare body.
using SlotColors = CoreOracle::SlotColors;
Q_DECLARE_METATYPE(SlotColors)

// Checks every pixel of a picture against the model of the resistor with these bands.
inline void verifySlots(const QImage &picture, const SlotColors &bands)
{
    QCOMPARE(picture.size(), QSize(300, 216));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb expected = rgb(CoreOracle::expectedPixel(x, y, bands));
            if (picture.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(picture.pixel(x, y), 6, 16, QLatin1Char('0'))
                                     .arg(expected, 6, 16, QLatin1Char('0'))));
        }
    }
}
