#pragma once

#include "photo/bandreader.h"
#include "photo/colour.h"

#include <vector>

// The line as a profile of colours, and the body and bands found along it.

struct ProfileSample
{
    LinearRgb colour; // median across the whole strip
    LinearRgb core; // median across its middle few pixels
    double sheen = 0; // spread of luminance across the strip
    bool inside = false; // some of the strip lay in the image
};

// One sample a pixel along the line, in a strip across it as wide as a fortieth of the line
// each side; a paint's flat colour survives the median where a highlight or a lead does not.
std::vector<ProfileSample> SampleProfile(
    const RgbImage &image, PixelPoint first, PixelPoint second);

struct BodySpan
{
    bool found = false;
    BodyPaint paint = BodyPaint::Beige;
    LinearRgb measured; // the body as the photo shows it
    LinearRgb gains { 1, 1, 1 }; // white balance: measured times gains is the paint's colour
    double chromaTolerance = 0.055; // how far in rg chromaticity the body's own samples stray
    int begin = 0; // samples [begin, end) lie on the body
    int end = 0;
};

// The body's colour is the commonest in the middle of the line, its paint the one whose light
// would be a plausible lamp, and it reaches from the first to the last stretch of that colour
// seen from the line's ends.
BodySpan FindBody(const std::vector<ProfileSample> &profile);

// The paint's daylight colour, linear.
LinearRgb BodyReference(BodyPaint paint);

// How far the light that turns the body's paint into what is measured lies from any lamp or
// daylight (the Planckian locus, 2400 to 10000 K), in rg chromaticity.
double DistanceFromLampLight(const LinearRgb &paint, const LinearRgb &measured);

struct BandRun
{
    int begin = 0; // samples [begin, end)
    int end = 0;
    LinearRgb colour; // white-balanced against the body beside it: as under daylight
    double sheen = 0; // the band's sheen over the body's
    double contrast = 0; // mean CIEDE2000 from the body's paint
};

// Runs along the body that differ from it, after each sample is balanced against the body
// colour interpolated from the stretches on either side.
std::vector<BandRun> FindBands(const std::vector<ProfileSample> &profile, const BodySpan &body);
