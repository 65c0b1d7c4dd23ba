#pragma once

#include "colorcode/bandselection.h"
#include "picture/picturesurface.h"

// The part of the picture DrawBands paints; nothing outside it changes after the outline.
inline constexpr PictureRect BandsArea { 80, 54, 140, 108 };

// Caps, body and leads; painted once, before the first DrawBands.
void DrawResistorOutline(PictureSurface &surface);

// Repaints the body, wiping the old bands, then one band per slot from the left. Slots do not
// move with the band count: fewer bands leave bare body on the right. An index outside its
// table throws RangeCheckError with the slots before it already painted.
void DrawBands(PictureSurface &surface, const TBandSelection &selection);
