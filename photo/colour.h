#pragma once

#include <cstdint>
#include <vector>

namespace Photo {

// Colour arithmetic of the photo reader: linear RGB (sRGB primaries, D65), CIELAB and the
// CIEDE2000 difference.

struct LinearRgb
{
    double r = 0;
    double g = 0;
    double b = 0;
};

struct Lab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

// The light an 8-bit sRGB value stands for, 0 to 1.
double SrgbToLinear(std::uint8_t value);
// Table-driven SrgbToLinear for the hot loops.
const float *SrgbToLinearTable();

LinearRgb LinearFromSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Relative luminance Y, 1 for white.
double Luminance(const LinearRgb &c);

// c scaled to the luminance of `like`: its chromaticity at another exposure.
LinearRgb WithLuminanceOf(const LinearRgb &c, const LinearRgb &like);

// x over y, channel by channel, y kept above floor: the light that makes a paint y look x.
LinearRgb Ratio(const LinearRgb &x, const LinearRgb &y, double floor);

// The median of each channel; the colours must not be empty.
LinearRgb MedianColour(const std::vector<LinearRgb> &colours);

// The mean of the colours from fromPercent to toPercent of the way up in luminance: a glint
// only adds light, and shade only takes it, so the middle is the paint. Not empty.
LinearRgb MiddleByLight(const std::vector<LinearRgb> &colours, int fromPercent, int toPercent);

// rg chromaticity, r / (r + g + b) and g / (r + g + b): hue and saturation apart from the
// light.
struct Chroma
{
    double r = 0;
    double g = 0;
};

Chroma ChromaOf(const LinearRgb &c);

// Distance in rg chromaticity.
double ChromaDistance(const LinearRgb &x, const LinearRgb &y);

// CIELAB against D65 white of luminance 1: a colour brighter than white gets L above 100.
Lab ToLab(const LinearRgb &c);

// The inverse of ToLab; colours outside the sRGB gamut come back with channels below 0 or
// above 1.
LinearRgb FromLab(const Lab &lab);

// CIEDE2000 colour difference with the parametric factors kL = kC = kH = 1 (Sharma, Wu and
// Dalal's formulation, mean hue taken as they do where the hues are 180 degrees apart).
double Ciede2000(const Lab &x, const Lab &y);

} // namespace Photo
