#pragma once

// The rendered photos the checks read (tools/photoset, seed 1; PPM copies of the JPEGs in
// tests/data): what each shows, a line dragged along it from lead to lead, and its reading.

#include "bandselections.h"

#include "photo/types.h"

#include <vector>

struct RenderedPhoto
{
    const char *name;
    const char *file;
    PixelPoint first, second;
    BodyPaint body;
    bool fromFirst;
    TBandSelection expected;
};

inline const std::vector<RenderedPhoto> &renderedSet()
{
    using namespace bands;
    static const std::vector<RenderedPhoto> photos {
        { "beige, 4 bands: 2 MΩ ±5%", "photo-beige-4-bands.ppm", { 252.2, 35.7 }, { 224.7, 277.7 },
            BodyPaint::Beige, true, fourBands(Red, Black, MGreen, TGold) },
        { "blue, 5 bands: 1,74 kΩ ±0,5%, from the second point", "photo-blue-5-bands.ppm",
            { 141.4, 54.8 }, { 348.3, 257.5 }, BodyPaint::Blue, false,
            fiveBands(Brown, Violet, Yellow, MBrown, TGreen) },
        { "dome light, gold multiplier and tolerance: 4,3 Ω ±5%", "render-dome-gold-bands.ppm",
            { 266.1, 274.5 }, { 198.8, 37.8 }, BodyPaint::Beige, true,
            fourBands(Yellow, Orange, MGold, TGold) },
        { "gold tolerance on a pale body: 150 Ω ±5%", "render-beige-gold-tolerance.ppm",
            { 345.5, 190.8 }, { 120.0, 188.7 }, BodyPaint::Beige, true,
            fourBands(Brown, Green, MBrown, TGold) },
        { "window light on a blue body: 787 Ω ±1%", "render-blue-window-5-bands.ppm",
            { 24.4, 234.2 }, { 403.6, 110.7 }, BodyPaint::Blue, false,
            fiveBands(Violet, Grey, Violet, MBlack, TBrown) },
        { "a glossy body on wood: 2,2 kΩ ±5%", "render-beige-gloss-on-wood.ppm", { 58.2, 28.8 },
            { 442.3, 307.9 }, BodyPaint::Beige, false, fourBands(Red, Red, MRed, TGold) },
        // Never sure: as likely, a faint tolerance band went unseen.
        { "three bands, a ±20 % part, from the second point: 68 Ω ±20%", "render-beige-3-bands.ppm",
            { 279.9, 19.2 }, { 251.1, 256.2 }, BodyPaint::Beige, false,
            threeBands(Blue, Grey, MBlack) },
    };
    return photos;
}
