#pragma once

#include "colorcode/paintcolor.h"
#include "photo/colour.h"
#include "photo/types.h"

#include <array>

namespace Photo {

// How each band colour looks in photos once balanced against the body beside it: the mean
// and spread of its CIELAB colour, how its L, a and b go together, and of its sheen (log of the
// band's over the body's), measured on labelled real photos by tools/photomodel/train.py, which
// writes paintmodel.inc. Not the band tables' swatches, which are made to be told apart on a
// screen.
struct PaintModel
{
    BandColor color;
    Lab mean;
    Lab spread;
    // How L, a and b go together, as correlations: a darker band of a paint is often a weaker
    // one too.
    struct
    {
        double La, Lb, ab;
    } correlation;
    double sheen; // mean log sheen ratio
    double sheenSpread;
};

inline constexpr std::array<PaintModel, BandColorCount> PaintModels { {
#include "photo/paintmodel.inc"
} };

constexpr bool paintModelsInColourOrder()
{
    for (std::size_t i = 0; i < PaintModels.size(); ++i)
        if (PaintModels[i].color != static_cast<BandColor>(i))
            return false;
    return true;
}
static_assert(paintModelsInColourOrder(), "a colour's model is found at its place in BandColor");

// The colour a band of that paint most often shows, balanced: the model's mean.
LinearRgb TypicalColour(BandColor color);

// Carbon film bodies are beige, metal film ones light blue.
inline constexpr PaintColor BeigeBodyPaint { 214, 186, 146 };
inline constexpr PaintColor BlueBodyPaint { 96, 158, 206 };

} // namespace Photo
