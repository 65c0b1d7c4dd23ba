#pragma once

#include "colorcode/bandtables.h"
#include "colorcode/paintcolor.h"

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

// The picture's five band slots, told independently of the painting code: where each begins,
// and the body's outline rows, which a band paints over.
inline constexpr int SlotLeft[] = { 85, 105, 125, 145, 165 };
inline constexpr int SlotWidth = 10;
inline constexpr int BodyTopRow = 54;
inline constexpr int BodyBottomRow = 161;

// The slot whose band covers column x, or -1.
inline int slotAt(int x)
{
    for (int slot = 0; slot < 5; ++slot) {
        if (x >= SlotLeft[slot] && x < SlotLeft[slot] + SlotWidth)
            return slot;
    }
    return -1;
}

// What each slot shows, first to fifth; empty: bare body.
using SlotColors = std::array<std::optional<PaintColor>, 5>;
Q_DECLARE_METATYPE(SlotColors)

// Checks a picture's slots across their whole width: a band over the body and its outline,
// a bare slot as body inside the outline, body between the slots and on the caps, the
// background untouched.
inline void verifySlots(const QImage &picture, const SlotColors &bands)
{
    QCOMPARE(picture.size(), QSize(300, 216));
    const QRgb body = rgb(BodyColor);
    const QRgb outline = qRgb(0, 0, 0);
    for (int slot = 0; slot < 5; ++slot) {
        const std::optional<PaintColor> &band = bands[std::size_t(slot)];
        const int left = SlotLeft[slot];
        for (int x = left; x < left + SlotWidth; ++x) {
            for (const int y : { BodyTopRow, 100, BodyBottomRow }) {
                const QRgb expected = band ? rgb(*band) : (y == 100 ? body : outline);
                QVERIFY2(picture.pixel(x, y) == expected,
                    qPrintable(QStringLiteral("slot %1: pixel %2,%3 is %4, expected %5")
                                   .arg(slot + 1)
                                   .arg(x)
                                   .arg(y)
                                   .arg(picture.pixel(x, y), 0, 16)
                                   .arg(expected, 0, 16)));
            }
        }
        // The body shows between the bands, so a band is exactly as wide as its slot.
        QCOMPARE(picture.pixel(left - 1, 100), body);
        QCOMPARE(picture.pixel(left + SlotWidth, 100), body);
    }
    QCOMPARE(picture.pixel(60, 100), body); // a cap
    QCOMPARE(picture.pixel(295, 5), qRgb(255, 255, 255)); // the background
}
