/*
 * Draws the resistor at fixed pixel places, back to front: later boxes cover earlier ones, so the
 * body goes down before its bands. Band colours come from the band tables through checkedAt, by
 * the indexes in the selection.
 */
#include "picture/resistorpicture.h"

#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"

#include <array>

namespace {

constexpr int BodyLeft = 80, BodyTop = 54, BodyRight = 220, BodyBottom = 162;
// Ties the body's corners to the published area: 220 - 80 is 140 and 162 - 54 is 108, and moving
// one alone stops the build.
static_assert(
    BandsArea == PictureRect { BodyLeft, BodyTop, BodyRight - BodyLeft, BodyBottom - BodyTop });
// Left edges, 20 apart for bands 10 wide; the last band ends at 175, short of the body's edge at
// 220.
constexpr std::array<int, 5> SlotLeft { 85, 105, 125, 145, 165 };
constexpr int SlotWidth = 10;

void paintBody(PictureSurface &surface)
{
    surface.setFillColor(BodyColor);
    surface.outlinedBox(BodyLeft, BodyTop, BodyRight, BodyBottom);
}

// A band spans the body's full height, its outline rows included.
void paintSlot(PictureSurface &surface, int slot, PaintColor color)
{
    const int left = SlotLeft[static_cast<std::size_t>(slot)];
    surface.setFillColor(color);
    surface.filledBox(left, BodyTop, left + SlotWidth, BodyBottom);
}

} // namespace

void DrawResistorOutline(PictureSurface &surface)
{
    surface.setFillColor(BodyColor);
    surface.outlinedBox(40, 46, 80, 170); // left cap
    // The corners run right to left; outlinedBox reorders them, so x goes from 220 to 259.
    surface.outlinedBox(260, 46, 220, 170); // right cap
    surface.outlinedBox(BodyLeft, BodyTop, BodyRight, BodyBottom);
    surface.outlinedBox(10, 100, 40, 116); // left lead
    surface.outlinedBox(260, 100, 290, 116); // right lead
}

void DrawBands(PictureSurface &surface, const TBandSelection &selection)
{
    paintBody(surface);
    paintSlot(surface, 0, checkedAt(DigitColors, selection.d1).paint);
    paintSlot(surface, 1, checkedAt(DigitColors, selection.d2).paint);
    // A third digit takes slot 2 and moves the multiplier to slot 3 and the tolerance to 4.
    // Indexes a count does not use, such as d3 at 4, are not looked up and cannot throw.
    switch (selection.count) {
    case 3:
        paintSlot(surface, 2, checkedAt(MultiplierColors, selection.m).paint);
        break;
    case 4:
        paintSlot(surface, 2, checkedAt(MultiplierColors, selection.m).paint);
        paintSlot(surface, 3, checkedAt(ToleranceColors, selection.t).paint);
        break;
    case 5:
        paintSlot(surface, 2, checkedAt(DigitColors, selection.d3).paint);
        paintSlot(surface, 3, checkedAt(MultiplierColors, selection.m).paint);
        paintSlot(surface, 4, checkedAt(ToleranceColors, selection.t).paint);
        break;
    default:
        break; // a count still being typed: only the two digits
    }
}
