#pragma once

#include "colorcode/bandcolor.h"
#include "colorcode/bandselection.h"
#include "colorcode/bandtables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the photo reader's parts share: the photo and the line as the caller gives them, and
// how a band and a reading of the bands are told, in the colour code's band colours. Plain C++.

// 8-bit sRGB pixels, three bytes a pixel in R, G, B order, rows top to bottom.
struct RgbImage
{
    const std::uint8_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerLine = 0;
};

// Pixel coordinates, 0.5 being the centre of the first pixel.
struct PixelPoint
{
    double x = 0;
    double y = 0;
};

enum class BodyPaint { Beige, Blue };

// One band as found along the line; places are fractions of the line, 0 at its first point.
struct PhotoBand
{
    double from = 0;
    double to = 0;
    BandColor color = BandColor::Black; // the nearest paint, whatever place the band takes
    BandTableIndexes indexes;
    BandColor nextBest = BandColor::Black;
    double confidence = 0; // 0 to 1: how far the next-best paint is beyond the nearest
    bool seen = true; // false: a tolerance band taken to be where none stands out
};

// What the reader knows of its proposal that tells how likely it is right, for the model of
// sureness (photo/surenessmodel.inc). Costs are in the reading's units.
struct ReadingEvidence
{
    double nextMargin = 0; // the cheapest reading the same way round that differs, over it
    double directionMargin = 0; // the cheapest the other way round, over it
    double runsMargin = 0; // the cheapest other choice of runs that reads otherwise, over it
    double worstFit = 0; // the cost of the band furthest from its paint
    double meanFit = 0;
    double priors = 0; // what the code's likelihoods added: E series, tolerance, ...
    double gapEvidence = 0; // band widths by which the gaps tell this start; below 0, the other
    double widthRatio = 1; // the widest band over the middle one
    int bands = 0;
    int runs = 0; // runs found along the body, bands or not
    double bodySamples = 0; // the body's length in profile samples
    double dropped = 0; // what leaving out the runs not read as bands cost
    bool faintOffered = false; // a faint run was offered as a band
    bool faintKept = false; // and read as one
    double bodyLight = 0; // how far the light on the body lies from a lamp's (rg chromaticity)
    bool unseenBand = false; // a tolerance band was taken to be where none stands out
};

// One way of reading the found bands.
struct PhotoReading
{
    // count, the digits, multiplier and tolerance, and the shown flags that count implies.
    TBandSelection selection;
    bool fromFirstPoint = true; // the first band is the one nearest the line's first point
    std::vector<BandColor> colors; // in reading order
    double cost = 0; // lower is likelier; comparable between readings of one photo only
};

// The proposal with one band in doubt read otherwise: as the next-best paint its place allows,
// or, where it went unseen, left out.
struct BandDoubt
{
    int band = -1; // an index into the bands, in the line's order
    PhotoReading reading;
    // Or a three-band proposal read with a tolerance band where none stands out (band is -1):
    // a gold band on a tan body is often all but invisible. It would lie at [from, to).
    bool addsUnseen = false;
    double from = 0;
    double to = 0;
};

// The likeliest reading of the bands found, how sure it is, and the readings to offer beside
// it: the best one the other way round, and the proposal with each of its most doubtful bands
// read otherwise.
struct ReadingChoice
{
    bool found = false;
    PhotoReading reading; // the proposal
    double confidence = 0; // 0 to 1: the model's probability that the proposal is right
    bool sure = false;
    ReadingEvidence evidence;
    PhotoReading otherDirection;
    std::vector<BandDoubt> doubts; // the most doubtful first, each reading otherwise
};

// Bands in doubt offered read otherwise: one more is worth a choice, and a longer list only
// hides the likelier ones.
inline constexpr std::size_t MostDoubts = 2;
