/*
 * Turns sRGB bytes into linear light, where colours are scaled, compared as ratios and averaged,
 * and from there into CIE Lab, where Ciede2000 tells how different two colours look. ToLab expects
 * linear values with white at 1, so bytes have to pass through SrgbToLinear or its table first;
 * FromLab leads back to linear light, not to bytes. Divisors that a black colour would make zero
 * are floored. Nothing is kept between calls but the table, which is filled once and then only
 * read.
 */
#include "photo/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Photo {

namespace {

    constexpr double Pi = 3.14159265358979323846;

    // Hues within this many degrees of 180 apart are 180 apart: the formula's tie, broken
    // towards the plain mean, whatever the rounding (the 32-bit build's x87 arithmetic keeps
    // wider intermediates than double and would otherwise break it the other way).
    constexpr double OppositeHues = 1e-9;

    double radians(double degrees)
    {
        return degrees * Pi / 180.0;
    }

    // The cube root with a straight line near black, where the root would be too steep. The two
    // meet at t = e: k * e is 8, and (8 + 16) / 116 = 6/29, the cube root of e.
    double labF(double t)
    {
        constexpr double e = 216.0 / 24389.0;
        constexpr double k = 24389.0 / 27.0;
        return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
    }

    // Hue angle in degrees, 0 to 360; 0 for a neutral colour.
    double hueDegrees(double b, double a)
    {
        if (a == 0 && b == 0)
            return 0;
        const double h = std::atan2(b, a) * 180.0 / Pi;
        // atan2 gives -180 to 180, so a hue of -90 becomes 270.
        return h < 0 ? h + 360.0 : h;
    }

} // namespace

double SrgbToLinear(std::uint8_t value)
{
    const double v = value / 255.0;
    // Bytes up to 10 (10 / 255 = 0.039) take the straight part, 11 and above the power curve.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Indexed by the byte, 256 entries. The table is built on the first call and lives until the
// program ends, so the pointer may be kept.
const float *SrgbToLinearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<float>(SrgbToLinear(std::uint8_t(i)));
        return t;
    }();
    return table.data();
}

LinearRgb LinearFromSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return { SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b) };
}

double Luminance(const LinearRgb &c)
{
    return 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
}

LinearRgb WithLuminanceOf(const LinearRgb &c, const LinearRgb &like)
{
    // All channels share one factor, so the chromaticity stays; black stays black, as the floor
    // keeps the factor finite.
    const double k = Luminance(like) / std::max(Luminance(c), 1e-6);
    return { c.r * k, c.g * k, c.b * k };
}

LinearRgb Ratio(const LinearRgb &x, const LinearRgb &y, double floor)
{
    return { x.r / std::max(y.r, floor), x.g / std::max(y.g, floor), x.b / std::max(y.b, floor) };
}

// Each channel's median is taken by itself, so the result may be a mix that no single sample has.
// Needs at least one colour; of an even count it takes the upper middle, the third of four.
LinearRgb MedianColour(const std::vector<LinearRgb> &colours)
{
    std::vector<double> r, g, b;
    for (const LinearRgb &c : colours)
        r.push_back(c.r), g.push_back(c.g), b.push_back(c.b);
    const auto median = [](std::vector<double> &v) {
        const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    };
    return { median(r), median(g), median(b) };
}

// The mean of the colours ranked between two percentages by luminance: of ten, 25 to 75 averages
// ranks 2 to 6, counted from 0. Needs a colour, fromPercent under 100 and toPercent at most 100.
LinearRgb MiddleByLight(const std::vector<LinearRgb> &colours, int fromPercent, int toPercent)
{
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t k = 0; k < colours.size(); ++k)
        order.emplace_back(Luminance(colours[k]), k);
    std::sort(order.begin(), order.end());
    const std::size_t from = order.size() * std::size_t(fromPercent) / 100;
    // At least one colour is averaged, so n is never zero: three colours at 40 to 60 give from 1
    // and to 2.
    const std::size_t to = std::max(from + 1, order.size() * std::size_t(toPercent) / 100);
    LinearRgb sum;
    for (std::size_t k = from; k < to; ++k) {
        const LinearRgb &c = colours[order[k].second];
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
    }
    const double n = double(to - from);
    return { sum.r / n, sum.g / n, sum.b / n };
}

// Blue is left out, being the rest up to 1. Black gives 0, 0 rather than a grey's thirds.
Chroma ChromaOf(const LinearRgb &c)
{
    const double s = std::max(c.r + c.g + c.b, 1e-6);
    return { c.r / s, c.g / s };
}

double ChromaDistance(const LinearRgb &x, const LinearRgb &y)
{
    const Chroma a = ChromaOf(x), b = ChromaOf(y);
    return std::hypot(a.r - b.r, a.g - b.g);
}

Lab ToLab(const LinearRgb &c)
{
    // sRGB to XYZ, then relative to the D65 white point.
    const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
    const double y = Luminance(c);
    const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    return { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
}

// Undoes ToLab step by step. Nothing is clamped: a Lab colour outside sRGB gives channels below 0
// or above 1.
LinearRgb FromLab(const Lab &lab)
{
    const double fy = (lab.L + 16.0) / 116.0, fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
    auto inverse = [](double f) {
        constexpr double e = 6.0 / 29.0;
        return f > e ? f * f * f : 3.0 * e * e * (f - 4.0 / 29.0);
    };
    const double x = inverse(fx) * 0.95047, y = inverse(fy), z = inverse(fz) * 1.08883;
    return { 3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
        -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
        0.0556434 * x - 0.2040259 * y + 1.0572252 * z };
}

double Ciede2000(const Lab &x, const Lab &y)
{
    const double pow25to7 = 6103515625.0;
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a by up to half for weak colours, and hardly at all once the mean chroma is well
    // above 25.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + pow25to7)));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b);
    const double c2p = std::hypot(a2, y.b);
    const double h1 = hueDegrees(x.b, a1);
    const double h2 = hueDegrees(y.b, a2);
    const bool neutral = c1p * c2p == 0;

    const double dL = y.L - x.L;
    const double dC = c2p - c1p;
    double dh = 0;
    if (!neutral) {
        // The short way round the circle: from 350 to 10 is -340, which becomes 20.
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));

    const double lMean = (x.L + y.L) / 2.0;
    const double cpMean = (c1p + c2p) / 2.0;
    // A neutral colour has hue 0, so the sum is just the other colour's hue and must not be
    // halved. Otherwise the mean lies on the shorter arc: 350 and 10 give 0, not 180.
    double hMean = h1 + h2;
    if (!neutral) {
        if (std::fabs(h1 - h2) <= 180.0 + OppositeHues)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0)
            hMean = (h1 + h2 + 360.0) / 2.0;
        else
            hMean = (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30.0))
        + 0.24 * std::cos(radians(2.0 * hMean)) + 0.32 * std::cos(radians(3.0 * hMean + 6.0))
        - 0.20 * std::cos(radians(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cpMean7 = std::pow(cpMean, 7.0);
    const double rC = 2.0 * std::sqrt(cpMean7 / (cpMean7 + pow25to7));
    const double lOff2 = (lMean - 50.0) * (lMean - 50.0);
    const double sL = 1.0 + 0.015 * lOff2 / std::sqrt(20.0 + lOff2);
    const double sC = 1.0 + 0.045 * cpMean;
    const double sH = 1.0 + 0.015 * cpMean * t;
    // Couples the chroma and hue differences for strong colours around hue 275, the blues;
    // elsewhere dTheta, and this with it, fades to nothing.
    const double rT = -std::sin(radians(2.0 * dTheta)) * rC;

    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

} // namespace Photo
