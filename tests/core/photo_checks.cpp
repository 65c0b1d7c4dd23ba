// The photo reader's checks without a test framework, so that they also run where there is no
// Qt: its colour arithmetic against published figures, the body and the bands along made-up
// profiles, the reading's choices, rendered photos (kept as PPM beside their JPEGs), resistors
// drawn in a flat or veiled tone and lines with nothing to read. Prints one line per group of cases
// and each failure; exits 1 on any.
//   photo_checks DATA-FOLDER

#include "bandselections.h"
#include "canvas.h"
#include "checks.h"
#include "ppm.h"
#include "renderedphotos.h"

#include "photo/bandreader.h"
#include "photo/colour.h"
#include "photo/paints.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "photo/sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Photo;
using namespace bands;

namespace {

using C = BandColor;

std::string labText(const Lab &lab)
{
    return number(lab.L) + " " + number(lab.a) + " " + number(lab.b);
}

LinearRgb scaled(const LinearRgb &c, double k)
{
    return { c.r * k, c.g * k, c.b * k };
}

LinearRgb times(const LinearRgb &c, const LinearRgb &light)
{
    return { c.r * light.r, c.g * light.g, c.b * light.b };
}

// Lamps as a camera sees them, linear sRGB: a warm bulb, a neutral tube, daylight.
const LinearRgb Lamp2700 { 1.0, 0.58, 0.26 };
const LinearRgb Lamp4000 { 1.0, 0.80, 0.60 };
const LinearRgb Lamp6500 { 0.96, 1.0, 1.0 };

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", table 1: all 34 pairs.
bool ciede2000()
{
    const struct
    {
        Lab x, y;
        double de;
    } pairs[] = {
        { { 50.0000, 2.6772, -79.7751 }, { 50.0000, 0.0000, -82.7485 }, 2.0425 },
        { { 50.0000, 3.1571, -77.2803 }, { 50.0000, 0.0000, -82.7485 }, 2.8615 },
        { { 50.0000, 2.8361, -74.0200 }, { 50.0000, 0.0000, -82.7485 }, 3.4412 },
        { { 50.0000, -1.3802, -84.2814 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, -1.1848, -84.8006 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, -0.9009, -85.5211 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, 0.0000, 0.0000 }, { 50.0000, -1.0000, 2.0000 }, 2.3669 },
        { { 50.0000, -1.0000, 2.0000 }, { 50.0000, 0.0000, 0.0000 }, 2.3669 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0009 }, 7.1792 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0010 }, 7.1792 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0011 }, 7.2195 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0012 }, 7.2195 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0009, -2.4900 }, 4.8045 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0010, -2.4900 }, 4.8045 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0011, -2.4900 }, 4.7461 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 0.0000, -2.5000 }, 4.3065 },
        { { 50.0000, 2.5000, 0.0000 }, { 73.0000, 25.0000, -18.0000 }, 27.1492 },
        { { 50.0000, 2.5000, 0.0000 }, { 61.0000, -5.0000, 29.0000 }, 22.8977 },
        { { 50.0000, 2.5000, 0.0000 }, { 56.0000, -27.0000, -3.0000 }, 31.9030 },
        { { 50.0000, 2.5000, 0.0000 }, { 58.0000, 24.0000, 15.0000 }, 19.4535 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.1736, 0.5854 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.2972, 0.0000 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 1.8634, 0.5757 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.2592, 0.3350 }, 1.0000 },
        { { 60.2574, -34.0099, 36.2677 }, { 60.4626, -34.1751, 39.4387 }, 1.2644 },
        { { 63.0109, -31.0961, -5.8663 }, { 62.8187, -29.7946, -4.0864 }, 1.2630 },
        { { 61.2901, 3.7196, -5.3901 }, { 61.4292, 2.2480, -4.9620 }, 1.8731 },
        { { 35.0831, -44.1164, 3.7933 }, { 35.0232, -40.0716, 1.5901 }, 1.8645 },
        { { 22.7233, 20.0904, -46.6940 }, { 23.0331, 14.9730, -42.5619 }, 2.0373 },
        { { 36.4612, 47.8580, 18.3852 }, { 36.2715, 50.5065, 21.2231 }, 1.4146 },
        { { 90.8027, -2.0831, 1.4410 }, { 91.1528, -1.6435, 0.0447 }, 1.4441 },
        { { 90.9257, -0.5406, -0.9208 }, { 88.6381, -0.8985, -0.7239 }, 1.5381 },
        { { 6.7747, -0.2908, -2.4247 }, { 5.8714, -0.0985, -2.2286 }, 0.6377 },
        { { 2.0776, 0.0795, -1.1350 }, { 0.9033, -0.0636, -0.5514 }, 0.9082 },
    };
    Group group("CIEDE2000, Sharma's pairs");
    int row = 1;
    for (const auto &p : pairs) {
        const double forth = Ciede2000(p.x, p.y), back = Ciede2000(p.y, p.x);
        std::string failure;
        // The formula is symmetric, the hue means and rotation term included.
        if (std::fabs(forth - p.de) >= 5e-5 || std::fabs(back - p.de) >= 5e-5)
            failure = number(forth) + " and back " + number(back) + ", not " + number(p.de);
        group.add("pair " + std::to_string(row++), failure);
    }
    return group.report();
}

// The sRGB primaries and white in CIELAB (D65), as the sRGB and CIE definitions give them.
bool labOfPrimaries()
{
    const struct
    {
        const char *name;
        std::uint8_t r, g, b;
        Lab expected;
    } rows[] = {
        { "white", 255, 255, 255, { 100.0, 0.0, 0.0 } },
        { "red", 255, 0, 0, { 53.24, 80.09, 67.20 } },
        { "green", 0, 255, 0, { 87.73, -86.18, 83.18 } },
        { "blue", 0, 0, 255, { 32.30, 79.19, -107.86 } },
        { "mid grey", 119, 119, 119, { 50.03, 0.0, 0.0 } },
    };
    Group group("CIELAB of the sRGB primaries");
    for (const auto &row : rows) {
        const Lab lab = ToLab(LinearFromSrgb(row.r, row.g, row.b));
        const bool near = std::fabs(lab.L - row.expected.L) < 0.05
            && std::fabs(lab.a - row.expected.a) < 0.05 && std::fabs(lab.b - row.expected.b) < 0.05;
        group.add(row.name, near ? "" : labText(lab));
    }
    return group.report();
}

// A body paint under a lamp, as the rows of the body's checks name it.
struct BodyUnderLamp
{
    const char *name;
    BodyPaint paint;
    LinearRgb lamp;
};

// Beige under a cold light and blue under a warm one drift towards each other; which paint it
// is shows in which would need a real lamp to look like that.
bool bodyPaintFromItsLight()
{
    const BodyUnderLamp rows[] = {
        { "beige, warm bulb", BodyPaint::Beige, Lamp2700 },
        { "beige, neutral", BodyPaint::Beige, Lamp4000 },
        { "beige, daylight", BodyPaint::Beige, Lamp6500 },
        { "blue, warm bulb", BodyPaint::Blue, Lamp2700 },
        { "blue, neutral", BodyPaint::Blue, Lamp4000 },
        { "blue, daylight", BodyPaint::Blue, Lamp6500 },
    };
    Group group("body paint from its light");
    for (const auto &row : rows) {
        const BodyPaint other = row.paint == BodyPaint::Blue ? BodyPaint::Beige : BodyPaint::Blue;
        const LinearRgb seen = times(BodyReference(row.paint), row.lamp);
        const double own = DistanceFromLampLight(BodyReference(row.paint), seen);
        const double others = DistanceFromLampLight(BodyReference(other), seen);
        std::string failure;
        if (own >= 0.02)
            failure = "its own paint lies " + number(own) + " from a lamp";
        else if (others <= 0.04)
            failure = "the other paint lies only " + number(others) + " from a lamp";
        group.add(row.name, failure);
    }
    return group.report();
}

// A profile with leads, a body and three bands, all under one lamp and half exposed: once
// balanced against the body, the lamp and the exposure fall out.
std::string balancedAgainstTheBody(BodyPaint paint, const LinearRgb &lamp)
{
    const LinearRgb light = scaled(lamp, 0.5);
    const LinearRgb bands[]
        = { TypicalColour(C::Red), TypicalColour(C::Blue), TypicalColour(C::Green) };
    Profile line;
    line.samples.resize(200);
    for (int i = 0; i < 200; ++i) {
        LinearRgb c = BodyReference(paint);
        if (i < 50 || i >= 150)
            c = { 0.5, 0.5, 0.5 }; // bare leads
        for (int k = 0; k < 3; ++k)
            if (i >= 65 + 16 * k && i < 73 + 16 * k)
                c = bands[k];
        ProfileSample &s = line.samples[std::size_t(i)];
        s.colour = times(c, light);
        s.inside = true;
    }

    const BodySpan body = FindBody(line);
    if (!body.found)
        return "no body";
    if (body.paint != paint)
        return "the other body paint";
    const std::vector<BandRun> runs = FindBands(line, body);
    if (runs.size() != 3)
        return std::to_string(runs.size()) + " bands";
    // Against the body, each band is as its paint is against the body's paint, per channel,
    // whichever paint near the true one the body was taken for.
    const LinearRgb paintOfBody = BodyReference(paint);
    for (int k = 0; k < 3; ++k) {
        const LinearRgb &seen = runs[std::size_t(k)].colour;
        const double ratios[3][2] = { { seen.r / body.daylight.r, bands[k].r / paintOfBody.r },
            { seen.g / body.daylight.g, bands[k].g / paintOfBody.g },
            { seen.b / body.daylight.b, bands[k].b / paintOfBody.b } };
        for (const auto &[got, wanted] : ratios)
            if (std::fabs(got / wanted - 1) >= 0.05)
                return "band " + std::to_string(k) + ": " + number(got) + " against "
                    + number(wanted);
    }
    return {};
}

// Yellow, violet, green and gold on a dark grey-brown body on white paper: balanced to a light
// paint, the violet, as light as the body, would turn pale lavender.
std::string onADarkBody()
{
    Canvas canvas = paper(400, 240);
    const std::vector<DrawnBand> bands { { -0.3, { 215, 190, 40 } }, { -0.15, { 95, 70, 130 } },
        { 0.0, { 40, 120, 70 } }, { 0.25, { 150, 120, 60 } } };
    DrawResistor(canvas, 200, 120, 0, 200, 60, 80, bands, { 90, 75, 60 });
    const PhotoResult result = ReadBandsFromPhoto(canvas.image(), { 10, 120 }, { 390, 120 });
    if (!result.found)
        return "nothing read";
    const std::vector<BandColor> expected { C::Yellow, C::Violet, C::Green, C::Gold };
    return result.reading.colors == expected ? "" : "read otherwise";
}

// The photo as under a light of another colour, channel by channel in linear light.
void underLight(Canvas &canvas, const LinearRgb &light)
{
    const double gains[3] = { light.r, light.g, light.b };
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
        const double linear = SrgbToLinear(canvas.pixels[i]) * gains[i % 3];
        const double v
            = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        canvas.pixels[i] = std::uint8_t(std::lround(255 * std::clamp(v, 0.0, 1.0)));
    }
}

// A body on a coloured ground, which tells nothing of the light, under a cast no lamp gives:
// its tinned leads, grey metal, show the cast, and the body's paint is found as it is.
std::string paintUnderACast(Rgb paint, Rgb ground, const LinearRgb &cast)
{
    Canvas canvas = paper(400, 240, ground);
    const std::vector<DrawnBand> bands { { -0.3, { 190, 40, 35 } }, { -0.15, { 30, 30, 30 } },
        { 0.0, { 110, 60, 40 } }, { 0.25, { 175, 140, 70 } } };
    const Rgb tinned { 225, 225, 225 }; // lighter than the body: tin mirrors the lamp
    DrawResistor(canvas, 200, 120, 0, 200, 60, 80, bands, paint, tinned);
    underLight(canvas, cast);
    const BodySpan body = FindBody(SampleProfile(canvas.image(), { 10, 120 }, { 390, 120 }));
    if (!body.found)
        return "no body";
    const LinearRgb drawn
        = LinearFromSrgb(std::uint8_t(paint.r), std::uint8_t(paint.g), std::uint8_t(paint.b));
    // Noise strays a few thousandths; the likeliest lamp's guess at the paint, three hundredths.
    const double off = ChromaDistance(body.daylight, drawn);
    return off < 0.01 ? "" : "the body's paint " + number(off) + " off";
}

bool bandsBalancedAgainstTheBody()
{
    const BodyUnderLamp rows[] = {
        { "beige, warm bulb", BodyPaint::Beige, Lamp2700 },
        { "beige, daylight", BodyPaint::Beige, Lamp6500 },
        { "blue, warm bulb", BodyPaint::Blue, Lamp2700 },
        { "blue, neutral", BodyPaint::Blue, Lamp4000 },
    };
    Group group("bands balanced against the body");
    for (const auto &row : rows)
        group.add(row.name, balancedAgainstTheBody(row.paint, row.lamp));
    group.add("violet on a dark body on white paper", onADarkBody());
    const LinearRgb magenta { 1.0, 0.75, 0.95 }, green { 0.8, 1.0, 0.75 };
    group.add("beige on blue under a magenta cast",
        paintUnderACast(DrawnBeige, { 50, 80, 140 }, magenta));
    group.add("blue on dark green under a green cast",
        paintUnderACast({ 100, 150, 200 }, { 40, 70, 50 }, green));
    return group.report();
}

// A line over a beige resistor under a warm lamp, a sample a pixel: lead to 50, a rounded
// end darkening for four samples, the body to 200, the other end and lead. Bands are given
// by their first sample and colour, eight samples wide.
struct SyntheticLine
{
    Profile profile;
    std::vector<ProfileSample> &samples = profile.samples;

    explicit SyntheticLine(const std::vector<std::pair<int, BandColor>> &bands)
    {
        samples.resize(250);
        const LinearRgb lamp { 0.9, 0.6, 0.3 };
        for (int i = 0; i < 250; ++i) {
            LinearRgb c = BodyReference(BodyPaint::Beige);
            if (i < 50 || i >= 200)
                c = { 0.55, 0.55, 0.55 }; // the bare lead
            else if (i < 54 || i >= 196)
                c = scaled(c, 0.12); // the rounded end, turned from the light
            for (const auto &[from, colour] : bands)
                if (i >= from && i < from + 8)
                    c = TypicalColour(colour);
            set(i, times(c, lamp));
        }
    }

    void set(int i, const LinearRgb &c)
    {
        ProfileSample &s = samples[std::size_t(i)];
        s.colour = c;
        s.sheen = 0.02;
        s.inside = true;
    }

    void multiply(int from, int to, double k)
    {
        for (int i = from; i < to; ++i)
            set(i, scaled(samples[std::size_t(i)].colour, k));
    }

    // A glint: the lamp's own light mirrored by the lacquer.
    void glint(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            const LinearRgb &c = samples[std::size_t(i)].colour;
            set(i, { c.r * 0.3 + 0.85, c.g * 0.3 + 0.6, c.b * 0.3 + 0.3 });
        }
    }
};

BandColor nearestPaint(const BandRun &run)
{
    const auto d = PaintDistances(run.colour, run.sheen);
    return BandColor(std::min_element(d.begin(), d.end()) - d.begin());
}

// Bands at 70, 90, 110 and the tolerance at 160; what a photo does to the profile must not
// add, drop or misplace one.
bool bandsAlongTheBody()
{
    const struct
    {
        const char *name;
        std::function<void(SyntheticLine &)> spoil;
    } rows[] = {
        { "clean", [](SyntheticLine &) {} },
        { "glint on the body", [](SyntheticLine &line) { line.glint(130, 133); } },
        { "glint across a band", [](SyntheticLine &line) { line.glint(93, 95); } },
        { "shadow over the far half", [](SyntheticLine &line) { line.multiply(125, 250, 0.4); } },
        { "whole line underexposed", [](SyntheticLine &line) { line.multiply(0, 250, 0.2); } },
    };
    const std::vector<std::pair<int, BandColor>> truth { { 70, C::Yellow }, { 90, C::Violet },
        { 110, C::Red }, { 160, C::Green } };
    Group group("bands along the body");
    for (const auto &row : rows) {
        group.add(row.name, [&]() -> std::string {
            SyntheticLine line(truth);
            row.spoil(line);
            const BodySpan body = FindBody(line.profile);
            if (!body.found)
                return "no body";
            if (body.paint != BodyPaint::Beige)
                return "a blue body";
            // The body ends where its paint does, past the dark ends and short of the leads.
            if (body.begin < 50 || body.begin > 55 || body.end < 195 || body.end > 200)
                return "the body from " + std::to_string(body.begin) + " to "
                    + std::to_string(body.end);
            const std::vector<BandRun> runs = FindBands(line.profile, body);
            if (runs.size() != truth.size())
                return std::to_string(runs.size()) + " bands";
            for (std::size_t i = 0; i < truth.size(); ++i) {
                const BandRun &run = runs[i];
                if (std::abs(run.begin - truth[i].first) > 1
                    || std::abs(run.end - (truth[i].first + 8)) > 1)
                    return "band " + std::to_string(i) + " at " + std::to_string(run.begin) + " to "
                        + std::to_string(run.end);
                if (nearestPaint(run) != truth[i].second)
                    return "band " + std::to_string(i) + " of another colour";
            }
            return {};
        }());
    }
    return group.report();
}

// A photo cropped close round the body: no outline, the line's first 28 samples an end cap
// turned to the lamp, paler and lighter than any of the body, a sliver of body colour too short
// for a solid run, a brown band on the cap from 30 and the body from 38. The band is sought
// past the body's solid run; the cap and the lead are no bands.
std::string bandOnALitCap()
{
    const std::vector<std::pair<int, BandColor>> truth { { 30, C::Brown }, { 70, C::Yellow },
        { 90, C::Violet }, { 110, C::Red }, { 160, C::Green } };
    SyntheticLine line({ truth.begin() + 1, truth.end() });
    const LinearRgb lamp { 0.9, 0.6, 0.3 }, beige = BodyReference(BodyPaint::Beige);
    const LinearRgb lit { 0.3 * beige.r + 0.7, 0.3 * beige.g + 0.7, 0.3 * beige.b + 0.7 };
    for (int i = 0; i < 54; ++i) {
        LinearRgb c = beige;
        if (i < 28)
            c = lit;
        else if (i >= 30 && i < 38)
            c = TypicalColour(C::Brown);
        line.set(i, times(c, lamp));
    }
    const BodySpan body = FindBody(line.profile);
    if (!body.found)
        return "no body";
    const std::vector<BandRun> runs = FindBands(line.profile, body);
    if (runs.size() != truth.size())
        return std::to_string(runs.size()) + " bands";
    for (std::size_t i = 0; i < truth.size(); ++i)
        if (std::abs(runs[i].begin - truth[i].first) > 1
            || std::abs(runs[i].end - (truth[i].first + 8)) > 1
            || nearestPaint(runs[i]) != truth[i].second)
            return "band " + std::to_string(i) + " at " + std::to_string(runs[i].begin) + " to "
                + std::to_string(runs[i].end) + " or of another colour";
    return {};
}

bool closeCrops()
{
    Group group("close crops");
    group.add("a band on a lit end cap", bandOnALitCap());
    return group.report();
}

// A band found where it is and looking like its paint, with a metallic sheen for gold and
// silver; placed by its centre along the body (0 to 1), a tenth of it wide.
FoundBand band(BandColor c, double centre)
{
    FoundBand b;
    b.from = centre - 0.04;
    b.to = centre + 0.04;
    b.distances = PaintDistances(TypicalColour(c), std::exp(PaintModels[std::size_t(c)].sheen));
    return b;
}

// A band that looks as much like one paint as another.
FoundBand doubtful(BandColor a, BandColor b, double centre)
{
    FoundBand found = band(a, centre);
    found.distances[std::size_t(b)] = found.distances[std::size_t(a)];
    return found;
}

std::vector<FoundBand> reversed(std::vector<FoundBand> bands)
{
    std::reverse(bands.begin(), bands.end());
    for (FoundBand &b : bands) {
        const double from = 1.0 - b.to;
        b.to = 1.0 - b.from;
        b.from = from;
    }
    return bands;
}

// Evenly spaced bands, from 0.15 of the body: no gap tells the direction.
std::vector<FoundBand> even(const std::vector<BandColor> &colors)
{
    std::vector<FoundBand> bands;
    for (std::size_t i = 0; i < colors.size(); ++i)
        bands.push_back(band(colors[i], 0.15 + 0.7 * double(i) / double(colors.size() - 1)));
    return bands;
}

// Digits and multiplier close together from 0.15, the tolerance apart at 0.82.
std::vector<FoundBand> usual(const std::vector<BandColor> &colors)
{
    std::vector<FoundBand> bands;
    for (std::size_t i = 0; i + 1 < colors.size(); ++i)
        bands.push_back(band(colors[i], 0.15 + 0.13 * double(i)));
    bands.push_back(band(colors.back(), 0.82));
    return bands;
}

bool direction()
{
    // Either way a valid E24 value with a valid tolerance: only the places tell.
    const std::vector<BandColor> fourBands { C::Brown, C::Green, C::Red, C::Red };
    // Gold cannot be a digit, even with nothing else to go by.
    const std::vector<BandColor> withGold { C::Red, C::Red, C::Brown, C::Gold };
    // Three bands (47 and 27 both in E24) start near the end they are read from.
    const std::vector<BandColor> threeBands { C::Yellow, C::Violet, C::Red };
    const std::vector<FoundBand> crowded { band(C::Yellow, 0.18), band(C::Violet, 0.32),
        band(C::Red, 0.46) };
    const std::vector<BandColor> fiveBands { C::Orange, C::Blue, C::Green, C::Green, C::Red };
    const struct
    {
        const char *name;
        std::vector<FoundBand> bands;
        bool fromFirst;
        std::vector<BandColor> expected;
    } rows[] = {
        { "tolerance apart at the second end", usual(fourBands), true, fourBands },
        { "tolerance apart at the first end", reversed(usual(fourBands)), false, fourBands },
        { "gold at the second end, even spacing", even(withGold), true, withGold },
        { "gold at the first end, even spacing", reversed(even(withGold)), false, withGold },
        { "three bands near the first end", crowded, true, threeBands },
        { "three bands near the second end", reversed(crowded), false, threeBands },
        { "five bands, tolerance apart at the first end", reversed(usual(fiveBands)), false,
            fiveBands },
    };
    Group group("reading direction");
    for (const auto &row : rows) {
        const ReadingChoice choice = ChooseReading(row.bands, 0.0, 1.0);
        std::string failure;
        if (!choice.found)
            failure = "no reading";
        else if (choice.reading.fromFirstPoint != row.fromFirst)
            failure = "read from the other end";
        else if (choice.reading.colors != row.expected)
            failure = "other colours";
        // Three bands are read, but never sure: a faint tolerance band may have gone unseen.
        else if (row.expected.size() == 3 && choice.sure)
            failure = "sure";
        group.add(row.name, failure);
    }
    return group.report();
}

// An orange-looking last band of four is a tolerance band, and orange has no tolerance: it
// reads as one that has, and yellow, with none either, keeps the other direction out.
std::string eachPlaceTakesOnlyItsColours()
{
    const ReadingChoice choice
        = ChooseReading(usual({ C::Yellow, C::Violet, C::Red, C::Orange }), 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    if (!choice.reading.fromFirstPoint)
        return "read from the other end";
    const std::vector<BandColor> &colors = choice.reading.colors;
    if (!std::equal(colors.begin(), colors.begin() + 3,
            std::vector<BandColor> { C::Yellow, C::Violet, C::Red }.begin()))
        return "other digits or multiplier";
    if (colors[3] == C::Orange)
        return "an orange tolerance";
    if (choice.reading.selection.t < 0)
        return "no tolerance in the selection";
    return choice.sure ? "sure" : "";
}

// The second digit after a yellow first, looking as much like one colour as another.
std::string seriesBreaksATie(BandColor looks, BandColor orLooks, BandColor expected)
{
    std::vector<FoundBand> bands = usual({ C::Yellow, looks, C::Red, C::Gold });
    bands[1] = doubtful(looks, orLooks, 0.28);
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    return choice.reading.colors[1] == expected ? "" : "the other second digit";
}

// A band at `place` of yellow, violet, red, gold that looks `nearerBy` more like `rare` than
// like `common`: what hardly any part is made with loses to what many are.
std::string rarityOutweighsALook(
    std::size_t place, BandColor rare, BandColor common, double nearerBy)
{
    std::vector<FoundBand> bands = usual({ C::Yellow, C::Violet, C::Red, C::Gold });
    bands[place] = doubtful(rare, common, place == 3 ? 0.82 : 0.15 + 0.13 * double(place));
    bands[place].distances[std::size_t(rare)] -= nearerBy;
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    if (choice.reading.colors[place] != common)
        return "read " + std::to_string(int(choice.reading.colors[place]));
    return {};
}

// Five bands whose third digit looks `nearerBy` more like `rare` than like the zero it is: the
// E24 value that kits of ±1 % parts hold wins over one in no series.
std::string fiveBandsHoldE24(const std::vector<BandColor> &colors, BandColor rare, double nearerBy)
{
    std::vector<FoundBand> bands = usual(colors);
    bands[2] = doubtful(rare, colors[2], 0.41);
    bands[2].distances[std::size_t(rare)] -= nearerBy;
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    if (choice.reading.colors != colors)
        return "read " + std::to_string(int(choice.reading.colors[2])) + " third";
    return {};
}

// 22 or 27 kΩ, both in E12: the reader says it is unsure, which band is in doubt, what it
// would read with the other colour there, and what the other direction would give.
std::string doubtOffersTheAlternatives()
{
    std::vector<FoundBand> bands = usual({ C::Red, C::Red, C::Orange, C::Gold });
    bands[1] = doubtful(C::Red, C::Violet, 0.28);
    bands = reversed(bands);

    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    if (choice.sure)
        return "sure";
    if (choice.reading.fromFirstPoint)
        return "read from the first point";
    // The second band read is the third along the line.
    if (choice.doubts.empty())
        return "no next-best reading";
    const BandDoubt &next = choice.doubts.front();
    if (next.band != 2)
        return "band " + std::to_string(next.band) + " in doubt";
    const std::vector<BandColor> digits { choice.reading.colors[1], next.reading.colors[1] };
    if (!std::is_permutation(
            digits.begin(), digits.end(), std::vector<BandColor> { C::Red, C::Violet }.begin()))
        return "the doubtful band not read red and violet";
    if (next.reading.colors[0] != C::Red || next.reading.colors[3] != C::Gold)
        return "the next-best reading changes another band";
    // Any other band in doubt comes after, as a reading of its own.
    for (std::size_t k = 1; k < choice.doubts.size(); ++k) {
        const BandDoubt &d = choice.doubts[k];
        if (d.band == next.band || d.reading.colors == next.reading.colors
            || d.reading.cost < next.reading.cost)
            return "band " + std::to_string(d.band) + " offered as a doubt out of turn";
    }
    if (!choice.otherDirection.fromFirstPoint)
        return "the other direction's reading is this one's";
    if (choice.otherDirection.cost <= choice.reading.cost)
        return "the other direction costs less";
    return {};
}

// The same clear colours, but the tolerance band twice as wide as the rest: two bands run
// together, or a shadow beside one.
std::string aBandWiderThanTheOthersIsDoubtful()
{
    std::vector<FoundBand> bands = usual({ C::Brown, C::Black, C::Red, C::Gold });
    if (!ChooseReading(bands, 0.0, 1.0).sure)
        return "unsure of the bands alike";
    bands.back().to += 0.08;
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    return choice.sure ? "sure" : "";
}

// The second band looks as much like one paint as another by itself (the series prefers
// neither much), but beside the brown first band it looks like `seen`: bands under one light are
// read alike where they look alike, apart where they do not.
std::string besideTheFirstBand(BandColor looks, BandColor orLooks, BandColor seen)
{
    std::vector<FoundBand> bands = usual({ C::Brown, looks, C::Orange, C::Gold });
    bands[1] = doubtful(looks, orLooks, 0.28);
    const BandColor colours[] = { C::Brown, seen, C::Orange, C::Gold };
    for (std::size_t k = 0; k < bands.size(); ++k) {
        bands[k].measured = true;
        bands[k].lab = ToLab(TypicalColour(colours[k]));
    }
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    return choice.reading.colors[1] == seen ? "" : "the second band read otherwise";
}

constexpr double RoundingSlack = 1e-12;

// Whatever the model of sureness was trained on: a reading is never less likely right for a
// wider margin to the next one, nor more for a band further from its paint or a rarer value.
std::string surenessFollowsTheEvidence()
{
    const ReadingEvidence clear
        = ChooseReading(usual({ C::Brown, C::Black, C::Red, C::Gold }), 0.0, 1.0).evidence;
    const struct
    {
        const char *name;
        double ReadingEvidence::*figure;
        bool rises;
    } rows[] = {
        { "next reading's margin", &ReadingEvidence::nextMargin, true },
        { "other direction's margin", &ReadingEvidence::directionMargin, true },
        { "other runs' margin", &ReadingEvidence::runsMargin, true },
        { "worst fit", &ReadingEvidence::worstFit, false },
        { "mean fit", &ReadingEvidence::meanFit, false },
        { "priors paid", &ReadingEvidence::priors, false },
        { "runs left out", &ReadingEvidence::dropped, false },
    };
    for (const auto &row : rows) {
        ReadingEvidence e = clear;
        double last = row.rises ? 0.0 : 1.0;
        for (double v = 0; v <= 20; v += 0.25) {
            e.*row.figure = v;
            const double p = ProbabilityRight(e);
            if (!(p >= 0 && p <= 1))
                return std::string(row.name) + ": no probability";
            // Within rounding: the 32-bit build computes in x87's longer registers.
            if (row.rises ? p < last - RoundingSlack : p > last + RoundingSlack)
                return std::string(row.name) + ": " + (row.rises ? "falls" : "rises") + " at "
                    + number(v);
            last = p;
        }
    }
    return {};
}

// Clear bands with the tolerance apart are read right, with the model's probability as their
// confidence; four of them are sure. (Of five, the tuning photos hold mostly blue parts read
// wrong, and the model holds five clear bands just short of sure.)
std::string clearBandsAreRead(const std::vector<BandColor> &colors)
{
    const ReadingChoice choice = ChooseReading(usual(colors), 0.0, 1.0);
    if (!choice.found)
        return "no reading";
    if (choice.reading.colors != colors)
        return "other colours";
    if (std::abs(choice.confidence - ProbabilityRight(choice.evidence)) > RoundingSlack)
        return "a confidence not the model's";
    return choice.sure || colors.size() == 5 ? "" : "unsure";
}

// The second of five bands crowded against the first, as an end cap's rim beside a band on
// the cap: the digits are printed evenly spaced, so that reading costs clearly more than the
// same bands evenly placed, though its first gap, narrower, points the more firmly at its start.
std::string crowdedBandCostsMore()
{
    const std::vector<FoundBand> even
        = usual({ C::Yellow, C::Grey, C::Violet, C::Silver, C::Gold });
    std::vector<FoundBand> crowded = even;
    crowded[1] = band(C::Grey, 0.235);
    const ReadingChoice a = ChooseReading(even, 0.0, 1.0), b = ChooseReading(crowded, 0.0, 1.0);
    if (!a.found || !b.found)
        return "no reading";
    return b.reading.cost > a.reading.cost + 1.0 ? "" : "crowded costs no more";
}

bool readingChoices()
{
    Group group("reading choices");
    group.add("each place takes only its colours", eachPlaceTakesOnlyItsColours());
    group.add("43 (E24), not 42", seriesBreaksATie(C::Red, C::Orange, C::Orange));
    group.add("47 (E24), not 46", seriesBreaksATie(C::Blue, C::Violet, C::Violet));
    group.add("43 (E24), not 40", seriesBreaksATie(C::Black, C::Orange, C::Orange));
    // A four-band part of ±0.05 %, of ±10 % or ±1 % beside one of ±5 %, of 470 MΩ, of a value
    // in no series.
    group.add("gold, not grey, for a tolerance", rarityOutweighsALook(3, C::Grey, C::Gold, 4.0));
    group.add(
        "gold, not silver, for a tolerance", rarityOutweighsALook(3, C::Silver, C::Gold, 1.0));
    group.add("gold, not brown, for a tolerance", rarityOutweighsALook(3, C::Brown, C::Gold, 2.5));
    group.add("47 MΩ, not 470 MΩ", rarityOutweighsALook(2, C::Violet, C::Blue, 4.0));
    group.add("47, not 46 (in no series)", rarityOutweighsALook(1, C::Blue, C::Violet, 8.0));
    group.add("330 (E24, not E96), not 339",
        fiveBandsHoldE24({ C::Orange, C::Orange, C::Black, C::Black, C::Brown }, C::White, 4.0));
    group.add("510 (E24, not E96), not 519",
        fiveBandsHoldE24({ C::Green, C::Brown, C::Black, C::Brown, C::Brown }, C::White, 4.0));
    group.add("doubt offers the alternatives", doubtOffersTheAlternatives());
    group.add("a band crowded against its neighbour costs more", crowdedBandCostsMore());
    group.add("a band wider than the others is doubtful", aBandWiderThanTheOthersIsDoubtful());
    group.add(
        "black or brown, looking like the brown", besideTheFirstBand(C::Black, C::Brown, C::Brown));
    group.add(
        "black or brown, looking unlike it", besideTheFirstBand(C::Black, C::Brown, C::Black));
    group.add(
        "red or brown, looking like the brown", besideTheFirstBand(C::Red, C::Brown, C::Brown));
    group.add("red or brown, looking unlike it", besideTheFirstBand(C::Red, C::Brown, C::Red));
    group.add("sureness follows the evidence", surenessFollowsTheEvidence());
    group.add(
        "four clear bands are sure", clearBandsAreRead({ C::Yellow, C::Violet, C::Red, C::Gold }));
    group.add("five clear bands are read",
        clearBandsAreRead({ C::Orange, C::Blue, C::Green, C::Green, C::Red }));
    return group.report();
}

// A strip of paper little taller than the part's length, a beige body 200 px long and `width`
// across lying level on it with 80 px leads.
Canvas partOnAStrip(const std::vector<DrawnBand> &bands, double width = 40)
{
    Canvas canvas = paper(400, 160);
    DrawResistor(canvas, 200, 80, 0, 200, width, 80, bands);
    return canvas;
}

// The part on the strip read from lead to lead, left to right.
PhotoResult readAcross(const Canvas &strip)
{
    return ReadBandsFromPhoto(strip.image(), { 10, 80 }, { 390, 80 });
}

// Whether `expected` is read from the line's first point.
std::string readingOtherwise(const PhotoResult &result, const std::vector<BandColor> &expected)
{
    if (!result.found)
        return "nothing read";
    if (result.reading.colors != expected || !result.reading.fromFirstPoint)
        return "read " + std::to_string(result.reading.colors.size()) + " bands otherwise";
    return {};
}

// Whether one band is shown for each read, all seen but the one at `unseenAt` (-1: none).
std::string shownOtherwise(const PhotoResult &result, std::size_t count, int unseenAt)
{
    if (result.bands.size() != count)
        return std::to_string(result.bands.size()) + " bands shown";
    for (std::size_t k = 0; k < result.bands.size(); ++k)
        if (result.bands[k].seen != (int(k) != unseenAt))
            return "band " + std::to_string(k) + (result.bands[k].seen ? " seen" : " unseen");
    return {};
}

// Whether a band taken to be at `unseenAt` where none stands out is handled as it must be: never
// sure of it, the reading of the others (`without`) offered first, and the band between its
// neighbours (or the body's end).
std::string unseenOtherwise(
    const PhotoResult &result, int unseenAt, const std::vector<BandColor> &without)
{
    if (result.sure)
        return "sure";
    if (result.doubts.empty() || result.doubts.front().band != unseenAt
        || result.doubts.front().reading.colors != without)
        return "the three bands not offered";
    const std::size_t at = std::size_t(unseenAt);
    const PhotoBand &band = result.bands[at];
    const double before = at > 0 ? result.bands[at - 1].to : result.bodyFrom;
    const double after = at + 1 < result.bands.size() ? result.bands[at + 1].from : result.bodyTo;
    if (!(band.from > before && band.to < after))
        return "the unseen band off its place";
    return {};
}

// Three bands, red, red, orange, bunched towards the body's left end, with what lies beyond: the
// faded gold band of a 22 kΩ ±5 % leaves room for it; a ±20 % part has none there, its bands
// spread along the whole body. Of the bands drawn, the last `shades` are no bands.
std::string toleranceBand(
    const std::vector<DrawnBand> &bands, int unseenAt, double width = 40, std::size_t shades = 0)
{
    const PhotoResult result = readAcross(partOnAStrip(bands, width));
    const std::vector<BandColor> expected = unseenAt < 0 && bands.size() - shades < 4
        ? std::vector<BandColor> { C::Red, C::Red, C::Orange }
        : std::vector<BandColor> { C::Red, C::Red, C::Orange, C::Gold };
    std::string failure = readingOtherwise(result, expected);
    if (failure.empty())
        failure = shownOtherwise(result, expected.size(), unseenAt);
    if (!failure.empty())
        return failure;
    // Read as three, the reading with a gold band unseen past them is the first offered.
    if (unseenAt < 0 && expected.size() == 3) {
        if (result.doubts.empty() || !result.doubts.front().addsUnseen
            || result.doubts.front().reading.colors
                != std::vector<BandColor> { C::Red, C::Red, C::Orange, C::Gold })
            return "no unseen gold band offered";
        const BandDoubt &added = result.doubts.front();
        if (!(added.from > result.bands[2].to && added.to < result.bodyTo))
            return "the unseen band offered off its place";
    }
    if (unseenAt < 0)
        return {};
    for (std::size_t k = 1; k < result.doubts.size(); ++k)
        if (result.doubts[k].band == unseenAt || result.doubts[k].reading.colors.size() != 4)
            return "the unseen band offered twice";
    return unseenOtherwise(result, unseenAt, { C::Red, C::Red, C::Orange });
}

// The bands with a gold one against the right end, and a shadow cast below the body as deep as
// it is wide, from its left end to short of the right end cap: the outline is twice as wide
// where the shadow lies, and the cap beyond, no narrower a part for that, still the body's.
std::string beyondAShadow(const std::vector<DrawnBand> &bands)
{
    Canvas canvas = paper(400, 240);
    fill(canvas, { 120, 100, 80 }, 200, 160, 110,
        [](double x, double y) { return x >= 100 && x <= 260 && y >= 140 && y <= 180; });
    DrawResistor(canvas, 200, 120, 0, 200, 40, 80, bands);
    const PhotoResult result = ReadBandsFromPhoto(canvas.image(), { 10, 120 }, { 390, 120 });
    const std::string failure = readingOtherwise(result, { C::Red, C::Red, C::Orange, C::Gold });
    if (!failure.empty())
        return failure;
    if (result.bands.size() != 4 || !result.bands.back().seen)
        return "the gold band not seen";
    return {};
}

// Two red digits and a gold tolerance band apart from them by room for one more: the silver
// multiplier of 0.22 Ω ±5 %, faded into the body, is taken to be there (unseenAt, or -1 where
// it is drawn), a ±20 % part of 2.2 Ω being rarer.
std::string multiplierBand(const std::vector<DrawnBand> &bands, int unseenAt)
{
    const PhotoResult result = readAcross(partOnAStrip(bands));
    std::string failure = readingOtherwise(result, { C::Red, C::Red, C::Silver, C::Gold });
    if (failure.empty())
        failure = shownOtherwise(result, 4, unseenAt);
    if (!failure.empty() || unseenAt < 0)
        return failure;
    return unseenOtherwise(result, unseenAt, { C::Red, C::Red, C::Gold });
}

// The first band on the left end cap's shoulder, which faces other light than the body's
// middle and looks greyer than its paint, from the body's end to 40 px in: the band is sought
// there too.
std::string bandOnAShoulder(const std::vector<DrawnBand> &bands)
{
    Canvas canvas = partOnAStrip({ bands.begin() + 1, bands.end() });
    const auto onBody = [](double x, double y) {
        return std::hypot(std::max(std::abs(x - 200) - 80, 0.0), y - 80) <= 20;
    };
    const double from = 200 + bands[0].from * 200, to = from + bands[0].width * 200;
    fill(canvas, { 200, 180, 150 }, 120, 80, 30,
        [&](double x, double y) { return x < 150 && onBody(x, y) && (x < from || x > to); });
    fill(canvas, bands[0].colour, 120, 80, 30,
        [&](double x, double y) { return x >= from && x <= to && onBody(x, y); });
    return readingOtherwise(readAcross(canvas), { C::Red, C::Red, C::Orange, C::Gold });
}

// A beige body on white paper, read along its axis: the colours read, in order from the first
// point.
std::string readsAs(const std::vector<DrawnBand> &bands, const std::vector<BandColor> &expected)
{
    return readingOtherwise(readAcross(partOnAStrip(bands)), expected);
}

bool whichRunsAreBands()
{
    const Rgb red { 190, 40, 35 }, orange { 230, 110, 30 }, gold { 175, 140, 70 };
    const std::vector<DrawnBand> bunched { { -0.3, red }, { -0.18, red }, { -0.06, orange } };
    std::vector<DrawnBand> withGold = bunched;
    withGold.push_back({ 0.2, gold });
    Group group("which runs are bands");
    group.add("room after three bands", toleranceBand(bunched, 3));
    // The photo ends short of where the outline first looks for background.
    group.add("room after three bands on a slim body", toleranceBand(bunched, 3, 28));
    group.add("the gold band drawn", toleranceBand(withGold, -1));
    // Printed up to the body's very end: no body colour shows past it.
    std::vector<DrawnBand> goldAtTheEnd = bunched;
    goldAtTheEnd.push_back({ 0.43, gold });
    group.add("a gold band against the end", toleranceBand(goldAtTheEnd, -1));
    group.add("a gold band beyond a shadow's end", beyondAShadow(goldAtTheEnd));
    group.add("three bands along the whole body",
        toleranceBand({ { -0.3, red }, { -0.04, red }, { 0.22, orange } }, -1));
    // A shade narrower than the bands before the tolerance band, as an end cap's edge or a
    // shadow's rim draws one.
    std::vector<DrawnBand> withLine = withGold;
    withLine.push_back({ 0.08, { 150, 120, 90 }, 1.0 / 20 });
    group.add("a narrow shade between the bands", toleranceBand(withLine, -1));
    // A shade as wide as a band against the first one, as a glint's rim or a blur leaves.
    const std::vector<DrawnBand> withShade { { -0.3, red }, { -0.04, red }, { 0.22, orange },
        { -0.3 + 1.0 / 14, { 120, 90, 60 } } };
    group.add("a shade against a band", toleranceBand(withShade, -1, 40, 1));
    const std::vector<DrawnBand> apart { { -0.3, red }, { -0.18, red }, { 0.2, gold } };
    group.add("room for a multiplier before the tolerance band", multiplierBand(apart, 2));
    std::vector<DrawnBand> withSilver = apart;
    withSilver.insert(withSilver.begin() + 2, { -0.06, { 150, 150, 155 } });
    group.add("the silver multiplier drawn", multiplierBand(withSilver, -1));
    // The first band on the end cap and the cap's shaded rim against it, no body between them
    // and nearly as wide as a band.
    const Rgb yellow { 225, 190, 40 }, violet { 130, 70, 160 }, silver { 170, 170, 170 };
    group.add("an end cap's rim against the first band",
        readsAs({ { -0.42, yellow }, { -0.35, { 180, 165, 140 }, 1.0 / 15 }, { -0.25, violet },
                    { -0.08, silver }, { 0.25, gold } },
            { C::Yellow, C::Violet, C::Silver, C::Gold }));
    group.add("a band on an end cap's greyer shoulder",
        bandOnAShoulder({ { -0.38, red }, { -0.22, red }, { -0.08, orange }, { 0.22, gold } }));
    return group.report();
}

// A body 200 px long and 72 across drawn from x 100 to 300, read along a line from x 10: the
// body found runs from sample 90 to 290, give or take its rounded ends.
constexpr int BodyEndSlack = 6;

bool bodyEnds()
{
    const Rgb red { 190, 40, 35 }, orange { 230, 110, 30 }, gold { 175, 140, 70 };
    const struct
    {
        const char *name;
        std::vector<DrawnBand> bands;
    } rows[] = {
        { "bands apart", { { -0.3, red }, { -0.18, red }, { -0.06, orange }, { 0.2, gold } } },
        // A sliver of body colour between them, too short for a solid run of it.
        { "bands crowded against an end",
            { { -0.47, red }, { -0.385, red }, { -0.30, orange }, { 0.2, gold } } },
    };
    Group group("the body's ends");
    for (const auto &row : rows) {
        Canvas canvas = paper(400, 240);
        DrawResistor(canvas, 200, 120, 0, 200, 72, 80, row.bands);
        const BodySpan body = FindBody(SampleProfile(canvas.image(), { 10, 120 }, { 390, 120 }));
        std::string failure;
        if (!body.found)
            failure = "no body";
        else if (std::abs(body.begin - 90) > BodyEndSlack
            || std::abs(body.end - 290) > BodyEndSlack)
            failure = "body from " + std::to_string(body.begin) + " to " + std::to_string(body.end);
        group.add(row.name, failure);
    }
    return group.report();
}

// A light blue body 200 px long and 60 across, its lacquer mirroring the lamp along a broad
// stripe down its middle over two bands and the body between them: there the body is lighter
// and paler, and the light spreads across it as over metal. The stripe is the body, not a band.
bool glossyBody()
{
    const Rgb blue { 100, 150, 200 }, lit { 136, 174, 218 }; // lit: 0.12 of white added, linear
    const Rgb brown { 110, 60, 40 }, black { 30, 30, 30 }, red { 190, 40, 35 },
        gold { 175, 140, 70 };
    const std::vector<DrawnBand> bands { { -0.40, brown }, { -0.22, black }, { -0.04, red },
        { 0.14, red }, { 0.36, gold } };
    const struct
    {
        const char *name;
        double from, to; // the stripe along the body, in body lengths from its centre
    } rows[] = {
        { "no stripe", 1, 1 },
        { "a stripe over the body and two bands", -0.32, 0.1 },
    };
    Group group("a glossy body");
    for (const auto &row : rows) {
        Canvas canvas = paper(400, 200);
        DrawResistor(canvas, 200, 100, 0, 200, 60, 80, bands, blue);
        // Over the body between the bands, across most of its width.
        fill(canvas, lit, 200, 100, 200, [&](double x, double y) {
            const double u = (x - 200) / 200;
            const bool onBand = std::any_of(bands.begin(), bands.end(),
                [&](const DrawnBand &b) { return u >= b.from && u <= b.from + b.width; });
            return u >= row.from && u <= row.to && !onBand && std::abs(y - 100) <= 22;
        });
        const PhotoResult result = ReadBandsFromPhoto(canvas.image(), { 10, 100 }, { 390, 100 });
        std::string failure;
        if (!result.found)
            failure = "nothing found";
        else if (result.reading.colors
            != std::vector<BandColor> { C::Brown, C::Black, C::Red, C::Red, C::Gold })
            failure = "read " + std::to_string(result.reading.colors.size()) + " bands otherwise";
        group.add(row.name, failure);
    }
    return group.report();
}

std::string readPhoto(
    const RenderedPhoto &photo, const PpmImage &image, PixelPoint first, PixelPoint second)
{
    const RgbImage rgb { image.pixels.data(), image.width, image.height, image.width * 3 };
    const PhotoResult result = ReadBandsFromPhoto(rgb, first, second);
    if (!result.found)
        return "nothing found";
    if (result.body != photo.body)
        return "the other body paint";
    if (result.reading.fromFirstPoint != photo.fromFirst)
        return "read from the other end";
    if (selectionText(result.reading.selection) != selectionText(photo.expected))
        return "read " + selectionText(result.reading.selection) + ", not "
            + selectionText(photo.expected);
    if (int(result.bands.size()) != photo.expected.count)
        return std::to_string(result.bands.size()) + " bands shown";
    // The bands lie on the body, in the line's order.
    for (std::size_t i = 0; i < result.bands.size(); ++i) {
        if (result.bands[i].from <= result.bodyFrom || result.bands[i].to >= result.bodyTo)
            return "band " + std::to_string(i) + " off the body";
        if (i > 0 && result.bands[i].from <= result.bands[i - 1].to)
            return "band " + std::to_string(i) + " out of order";
    }
    return {};
}

// Pictures of the rendered set (tools/photoset, seed 1), decoded from their JPEGs once: noise,
// JPEG artefacts, a warm lamp; a dome's highlight down the body, gold bands and a gold
// tolerance band on pale bodies, window light on a blue one, a glossy body and a blue one on
// wood. The line is moved across the body too: anywhere on it, it reads the same.
bool renderedPhotos(const std::string &data)
{
    using namespace bands;
    std::vector<RenderedPhoto> photos = renderedSet();
    // Balanced to the wood it lies on as if that were white under a warm lamp, the body looks a
    // deeper blue than any paint: read against the blue paints near it too, its brown
    // multiplier is not taken for black. (The line proposal finds no line on it yet, so it is
    // read here only.)
    photos.push_back({ "a light blue body on wood: 1,05 kΩ ±0,5%", "render-blue-wood-5-bands.ppm",
        { 376.0, 81.3 }, { 189.0, 228.9 }, BodyPaint::Blue, true,
        fiveBands(Brown, Black, Green, MBrown, TGreen) });
    Group group("rendered photos");
    for (const RenderedPhoto &p : photos) {
        PpmImage image;
        const std::string path = data + "/" + p.file;
        const bool read = ReadPpm(path, image);
        const double dx = p.second.x - p.first.x, dy = p.second.y - p.first.y;
        const double length = std::hypot(dx, dy);
        for (const double shift : { 0.0, -6.0, 6.0 }) {
            const PixelPoint across { -dy / length * shift, dx / length * shift };
            const std::string name = shift == 0
                ? p.name
                : std::string(p.name) + ", the line " + number(shift) + " px across";
            group.add(name,
                read ? readPhoto(p, image, { p.first.x + across.x, p.first.y + across.y },
                    { p.second.x + across.x, p.second.y + across.y })
                     : "cannot read " + path);
        }
    }
    return group.report();
}

// A resistor drawn flat on a grey ground, lit evenly: a beige body 240 px long and 40 across
// with leads, bands 14 px wide, the tolerance apart. The photo's tone is spoilt as a camera
// may spoil it: each band's ratio to the body taken to a power below 1 (a flat tone curve) and
// a veil of light over everything (flare, or the lacquer mirroring bright surroundings).
constexpr int DrawnWidth = 320, DrawnHeight = 80;

std::vector<std::uint8_t> drawnResistor(
    const std::vector<BandColor> &colours, double flatness, double veil)
{
    constexpr int width = DrawnWidth, height = DrawnHeight;
    constexpr int top = 20, bottom = 60, left = 40, right = 280;
    // The digits and multiplier from 80, 24 px apart; the tolerance at 220.
    const auto startOf
        = [&](std::size_t k) { return k + 1 == colours.size() ? 220 : 80 + 24 * int(k); };
    const LinearRgb ground { 0.18, 0.18, 0.18 }, lead { 0.5, 0.5, 0.5 };
    const LinearRgb body = BodyReference(BodyPaint::Beige);
    const auto toByte = [](double linear) {
        const double v = std::clamp(linear, 0.0, 1.0);
        const double srgb = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return std::uint8_t(std::lround(255 * srgb));
    };
    const auto flattened = [&](double c, double b) {
        return b * std::pow(std::max(c, 1e-6) / b, flatness) + veil * Luminance(body);
    };
    std::vector<std::uint8_t> pixels(std::size_t(width * height * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            LinearRgb c = ground;
            if (y >= top && y < bottom && x >= left && x < right) {
                c = { flattened(body.r, body.r), flattened(body.g, body.g),
                    flattened(body.b, body.b) };
                for (std::size_t k = 0; k < colours.size(); ++k)
                    if (x >= startOf(k) && x < startOf(k) + 14) {
                        const LinearRgb paint = TypicalColour(colours[k]);
                        c = { flattened(paint.r, body.r), flattened(paint.g, body.g),
                            flattened(paint.b, body.b) };
                    }
            } else if (std::abs(y - 40) < 2) {
                c = lead;
            }
            std::uint8_t *p = &pixels[std::size_t((y * width + x) * 3)];
            p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b);
        }
    return pixels;
}

// A flat or veiled photo greys its dark bands and pales the rest; read through the tone that
// fits it, the bands still read as printed.
bool flatPhotos()
{
    const struct
    {
        const char *name;
        double flatness, veil;
    } rows[] = {
        { "as the colour model has it", 1.0, 0.0 },
        { "a flat tone", 0.55, 0.0 },
        { "a veil of light", 1.0, 0.1 },
        { "a flat tone under a veil", 0.67, 0.06 },
    };
    const std::vector<BandColor> colours { C::Brown, C::Black, C::Red, C::Gold };
    Group group("flat photos");
    for (const auto &row : rows) {
        const std::vector<std::uint8_t> pixels = drawnResistor(colours, row.flatness, row.veil);
        const RgbImage image { pixels.data(), DrawnWidth, DrawnHeight, DrawnWidth * 3 };
        const PhotoResult result = ReadBandsFromPhoto(
            image, { 10, DrawnHeight / 2.0 }, { DrawnWidth - 10, DrawnHeight / 2.0 });
        std::string failure;
        if (!result.found)
            failure = "nothing found";
        else if (selectionText(result.reading.selection)
            != selectionText(fourBands(Brown, Black, MRed, TGold)))
            failure = "read " + selectionText(result.reading.selection);
        group.add(row.name, failure);
    }
    return group.report();
}

bool nothingToRead()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PixelPoint a { 4, 24 }, b { 60, 24 };
    // refused: refused outright, as no line to read, rather than read and found empty.
    const struct
    {
        const char *name;
        bool noPixels;
        PixelPoint first, second;
        bool refused;
    } rows[] = {
        { "no pixels", true, a, b, true },
        { "a line of no length", false, a, a, false },
        { "a line outside the picture", false, { -100, -50 }, { -10, -80 }, true },
        { "a picture of one colour", false, a, b, false },
        { "an end not a number", false, { nan, 24 }, b, true },
        { "an end at infinity", false, a, { 60, -inf }, true },
        { "ends too far apart to measure", false, { -1e308, 24 }, { 1e308, 24 }, true },
        // Lengths an int cannot hold, or no memory a sample a pixel: read where they cross.
        { "a line of 2^31 pixels", false, { -2147483648.0, 24 }, { 60, 24 }, false },
        { "a line of 10^9 pixels", false, { 4, 24 }, { 1e9, 24 }, false },
    };
    std::vector<std::uint8_t> pixels(64 * 48 * 3, 128);
    Group group("nothing to read");
    for (const auto &row : rows) {
        const RgbImage image
            = row.noPixels ? RgbImage {} : RgbImage { pixels.data(), 64, 48, 64 * 3 };
        const PhotoResult result = ReadBandsFromPhoto(image, row.first, row.second);
        std::string failure;
        if (result.found)
            failure = "found a resistor";
        else if (result.lineRefused != row.refused)
            failure = result.lineRefused ? "refused" : "not refused";
        else if (result.bands.size() >= 3)
            failure = std::to_string(result.bands.size()) + " bands";
        group.add(row.name, failure);
    }
    return group.report();
}

// However long the line, the samples along it are bounded, and cover only the photo.
std::string longLinesAreSampledWithinThePhoto()
{
    std::vector<std::uint8_t> pixels(640 * 480 * 3, 200);
    const RgbImage image { pixels.data(), 640, 480, 640 * 3 };
    const Profile profile = SampleProfile(image, { -1e7, 240 }, { 1e7, 240 });
    if (profile.samples.empty())
        return "no samples";
    if (int(profile.samples.size()) > MaxProfileSamples)
        return std::to_string(profile.samples.size()) + " samples";
    // The photo's width is a tiny middle part of the line.
    if (!(profile.from > 0.4999 && profile.to < 0.5001 && profile.from < profile.to))
        return "sampled from " + number(profile.from) + " to " + number(profile.to);
    if (FractionOf(profile, 0) != profile.from)
        return "the first sample is not where the photo begins";
    return {};
}

bool longLines()
{
    Group group("long lines");
    group.add("sampled within the photo", longLinesAreSampledWithinThePhoto());
    return group.report();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::printf("usage: photo_checks DATA-FOLDER\n");
        return 2;
    }
    try {
        bool passed = true;
        for (bool groupPassed : { ciede2000(), labOfPrimaries(), bodyPaintFromItsLight(),
                 bandsBalancedAgainstTheBody(), bandsAlongTheBody(), direction(), readingChoices(),
                 whichRunsAreBands(), bodyEnds(), closeCrops(), glossyBody(),
                 renderedPhotos(argv[1]), flatPhotos(), nothingToRead(), longLines() })
            passed = passed && groupPassed;
        return passed ? 0 : 1;
    } catch (const std::exception &error) {
        std::printf("FAIL: %s\n", error.what());
        return 1;
    }
}
