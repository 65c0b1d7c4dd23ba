#pragma once

#include "photo/colour.h"
#include "photo/types.h"

#include <vector>

namespace Photo {

// From the photo and the user's line to a profile of colours along the resistor: the line is
// clipped to the photo, moved onto the body's own axis, and each sample is taken across the
// body's whole width with glare and clipped pixels left out, so that a line anywhere on the
// body reads the same. The cost is bounded whatever the line's length or the photo's size.

struct ProfileSample
{
    LinearRgb colour; // across the body's width, glints and clipped pixels left out
    double sheen = 0; // spread of luminance across the width, over the mean
    LinearRgb centre; // on the axis alone, where a lead's own metal shows
    bool inside = false; // enough of the width lay in the photo
    bool wide = false; // the part here is as wide as the body: no lead, no background
};

enum class LineCheck { Usable, NotFinite, OutsidePhoto };

struct Profile
{
    // Whether the line could be read at all: both ends finite numbers and some of it on the
    // photo. Where not, there are no samples.
    LineCheck check = LineCheck::Usable;
    // Evenly spaced along the line, the first at `from` and the last at `to`, fractions of
    // the user's whole line (the part outside the photo is cut off).
    std::vector<ProfileSample> samples;
    double from = 0;
    double to = 1;
    // The outline stood out from the background, so `wide` tells body from leads.
    bool outlined = false;
    double bodyWidth = 0; // across the line where outlined, pixels
    bool hasBackground = false;
    LinearRgb background;
    double partContrast = 1; // what stands out from the background, its texture allowed for
    double pixelsPerSample = 1;
};

// Most samples a profile takes along the line: bands stay several samples wide on a line
// from lead to lead, and the cost no longer grows with the photo's size.
inline constexpr int MaxProfileSamples = 480;

Profile SampleProfile(const RgbImage &image, PixelPoint first, PixelPoint second);

// Liang and Barsky's clipping of the segment a..b to the photo's rectangle (0..width,
// 0..height), as parameters t0 < t1 along it; false where it misses the photo.
bool ClipToPhoto(PixelPoint a, PixelPoint b, double width, double height, double &t0, double &t1);

// Whether a colour stands out from the profile's background as little as a shadow on it, by the
// measure the outline tells the part from it with; false where no background was told.
bool LikeBackground(const Profile &profile, const LinearRgb &colour);

// Fraction of the user's line that sample i of the profile stands for.
double FractionOf(const Profile &profile, double sample);

} // namespace Photo
