#pragma once

#include "photo/colour.h"
#include "photo/sampling.h"
#include "photo/types.h"

#include <vector>

namespace Photo {

// The body and the bands along a profile.

struct BodySpan
{
    bool found = false;
    BodyPaint paint = BodyPaint::Beige;
    LinearRgb measured; // the body as the photo shows it
    LinearRgb daylight; // the body's paint as under daylight: what measured is balanced to
    // Where a lead showed the light, daylight is as it tells; withoutLeads, as the ground or
    // the likeliest lamp would have it.
    bool leadSeen = false;
    LinearRgb withoutLeads;
    double chromaTolerance = 0.055; // how far in rg chromaticity the body's own samples stray
    int begin = 0; // samples [begin, end) lie on the body
    int end = 0;
    // Where bands are sought, [bandsBegin, bandsEnd): the body, and a band beyond either end
    // that stands against the end cap with no solid run of body colour past it.
    int bandsBegin = 0;
    int bandsEnd = 0;
};

// The body's colour is the commonest of its stretch of the line; the stretch is where the
// part is as wide as a body, or, where the outline could not be told from the background,
// from the first to the last run of that colour seen from the line's ends.
BodySpan FindBody(const Profile &profile);

// The paint's daylight colour, linear.
LinearRgb BodyReference(BodyPaint paint);

// The body paints makers use, as under daylight, linear.
const std::vector<LinearRgb> &BodyPaintColours();

// How far the light that turns the body's paint into what is measured lies from any lamp or
// daylight (the Planckian locus, 2400 to 10000 K), in rg chromaticity.
double DistanceFromLampLight(const LinearRgb &paint, const LinearRgb &measured);

struct BandRun
{
    int begin = 0; // samples [begin, end)
    int end = 0;
    LinearRgb colour; // balanced against the body beside it: as under daylight
    double sheen = 0; // the band's sheen over the body's
    double contrast = 0; // mean CIEDE2000 from the body's paint
    bool faint = false; // below a band's contrast: a band only if the reading wants one there
    bool pastEnd = false; // beyond the body's solid ends, against an end cap
};

// Runs along the body that differ from it, after each sample is balanced against the body
// colour interpolated from the stretches on either side.
std::vector<BandRun> FindBands(const Profile &profile, const BodySpan &body);

} // namespace Photo
