#include "photo/lineproposal.h"

#include "photo/colour.h"
#include "photo/sampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The photo is looked at on a grid of at most this many cells along its longer side: a body
// a tenth of the photo long is still some thirty cells, and leads, thinner than a cell, fade
// into the background.
constexpr int GridCells = 320;
// A cell is at least this many pixels a side, so that it averages out a sensor's noise.
constexpr double MinCellSize = 3;
// Pixels averaged a cell, at most this many a side: the cost stays bounded.
constexpr int SamplesPerCellSide = 4;
// The background is taken locally, from blocks of about this fraction of the grid a side, so
// that a vignette or light falling off across the photo is not taken for the part.
constexpr int BackgroundBlocks = 6;
// A block with less background than this share of its cells takes the photo's own.
constexpr double MinBackgroundShare = 0.25;
// What stands out from the background: a shift in rg chromaticity (a beige body on white
// paper shows twice this), or light: a lighter part, or a part far darker than a shadow.
constexpr double HueContrast = 0.025;
constexpr double LighterContrast = 0.35; // in natural log of luminance
constexpr double DarkerContrast = 1.0;
// A shadow is darker than its ground by at least as much as a lighter part is lighter, and
// the light that fills it shifts its hue less than twice as far as a body's paint must.
constexpr double ShadowDarker = 0.35; // in natural log of luminance
constexpr double ShadowHueFactor = 2;
// Sensor noise and a textured ground (wood, cloth) raise those: a cell stands out only where
// it differs from the background by this many times the median difference of all cells.
constexpr double NoiseFactor = 3.0;
// A body is at least this many cells, and this many cells long.
constexpr int MinBodyCells = 20;
constexpr double MinBodyLength = 6;
// Along the blob, the body is where it is at least this share of the body's width: leads are
// thinner, and a shadow or an end cap that widens it a little stays in.
constexpr double WideFraction = 0.7;
// A body is longer than it is wide, but not a thread.
constexpr double MinElongation = 1.6;
constexpr double MaxElongation = 8;
// Share of the body's box along its axis that the body fills: a capsule fills most of it, a
// bent lead or two crossing parts do not.
constexpr double MinFill = 0.6;
// A body without its shadow is ragged where its shaded side went with the shadow: it need
// fill three quarters as much.
constexpr double MinShadowlessFill = 0.45;
// Anything else standing out at this share of the body's blob makes it no longer clear which
// part the user means: another resistor, a capacitor, a hand. The blob has its leads and
// shadow, a small part far away less of them: a part a third the size is a rival.
constexpr double RivalShare = 0.3;
// A blob with this share of its cells within EdgeBand cells of the photo's edge lies along
// it, and is neither body nor rival however large: a part is never that thin along the edge.
constexpr int EdgeBand = 3;
constexpr double MinEdgeShare = 0.7;
// Where more than this share of the photo differs from its background, the background is not
// known well enough to say what stands on it.
constexpr double MaxForegroundShare = 0.25;
// The line reaches past each end of the body by this share of its length, onto the leads, as
// a user would drag it.
constexpr double LeadReach = 0.5;
// Beyond each end of the body, this share of its length must still be photo: a body cut
// short by the photo, or a band across a photo cropped to the body, is no body alone, while
// a close-up of a body most of the photo long still has room for a stretch of its leads.
constexpr double EndRoom = 0.2;
// Shadowy cells are not all shadow, a body's dark bands are such too: the cells left once
// they go are joined again across gaps up to twice this many cells wide.
constexpr int BandGap = 2;
// What is left must still be this share of the blob to be taken for the body itself (a low
// light casts a shadow thrice the body's size): else the body is a dark one, and the blob is
// all there is.
constexpr double MinLitShare = 0.25;
// Pieces of a body up to twice this many cells apart are one blob: wide enough for a band
// that matches the ground (brown on wood), too narrow to join parts laid apart.
constexpr int JoinGap = 2;
// The lane of a lit piece is as wide as its cells across its axis but this share at either
// side: a lead or a speck of glare joined to the piece would widen it onto the shadow.
constexpr double LaneTrim = 0.1;
// The lane is taken for the body where it is longer than the lit piece by this factor (less
// is a cap's shading or a shadow at an end), and turns from its axis by no more than this
// many degrees (more is a shadow the lane took in after all).
constexpr double MinLaneGain = 1.15;
constexpr double MaxLaneTurn = 10;
// The widest opening tried, in cells.
constexpr int MaxOpening = 2;
// The photo-wide medians take every this many cells: plenty for a median, at a fraction of
// the cost.
constexpr std::size_t MedianStride = 4;
// The ends of a body, this share of its length each, are its caps' shading: no band.
constexpr double BandedEnds = 0.1;

struct Cell
{
    float r = 0; // rg chromaticity
    float g = 0;
    float light = 0; // natural log of luminance
};

struct Grid
{
    int width = 0;
    int height = 0;
    double cellSize = 1; // pixels a cell side
    std::vector<Cell> cells; // row by row
};

Cell cellOf(double r, double g, double b)
{
    const Photo::LinearRgb colour { r, g, b };
    const Photo::Chroma chroma = Photo::ChromaOf(colour);
    return { float(chroma.r), float(chroma.g),
        float(std::log(std::max(Photo::Luminance(colour), 1e-4))) };
}

Grid downscale(const RgbImage &image)
{
    Grid grid;
    grid.cellSize = std::max(MinCellSize, double(std::max(image.width, image.height)) / GridCells);
    grid.width = std::max(1, int(std::ceil(image.width / grid.cellSize)));
    grid.height = std::max(1, int(std::ceil(image.height / grid.cellSize)));
    grid.cells.resize(std::size_t(grid.width) * std::size_t(grid.height));
    const float *linear = Photo::SrgbToLinearTable();
    for (int cy = 0; cy < grid.height; ++cy) {
        const int y0 = std::min(image.height - 1, int(cy * grid.cellSize));
        const int y1 = std::min(image.height, std::max(y0 + 1, int((cy + 1) * grid.cellSize)));
        const int ny = std::min(SamplesPerCellSide, y1 - y0);
        for (int cx = 0; cx < grid.width; ++cx) {
            const int x0 = std::min(image.width - 1, int(cx * grid.cellSize));
            const int x1 = std::min(image.width, std::max(x0 + 1, int((cx + 1) * grid.cellSize)));
            const int nx = std::min(SamplesPerCellSide, x1 - x0);
            double r = 0, g = 0, b = 0;
            for (int j = 0; j < ny; ++j) {
                const int y = y0 + (y1 - y0) * (2 * j + 1) / (2 * ny);
                const std::uint8_t *row = image.pixels + std::ptrdiff_t(y) * image.bytesPerLine;
                for (int i = 0; i < nx; ++i) {
                    const std::uint8_t *p = row + 3 * (x0 + (x1 - x0) * (2 * i + 1) / (2 * nx));
                    r += linear[p[0]];
                    g += linear[p[1]];
                    b += linear[p[2]];
                }
            }
            const double n = nx * ny;
            grid.cells[std::size_t(cy) * std::size_t(grid.width) + std::size_t(cx)]
                = cellOf(r / n, g / n, b / n);
        }
    }
    return grid;
}

// How far a cell must differ from its background to stand out from it.
struct Contrast
{
    double hue = HueContrast;
    double lighter = LighterContrast;
    double darker = DarkerContrast;
};

// How a cell stands out from its background, if it does: as a cast shadow may (darker, its
// hue a little shifted), or otherwise.
enum Standing : char { AsBackground = 0, Distinct = 1, Shadowy = 2 };

Standing standing(const Cell &c, const Cell &background, const Contrast &contrast)
{
    const double hue = std::hypot(c.r - background.r, c.g - background.g);
    const double light = c.light - background.light;
    if (light > contrast.lighter)
        return Distinct;
    if (hue <= contrast.hue && light >= -contrast.darker)
        return AsBackground;
    const bool cast = light < -ShadowDarker && hue < ShadowHueFactor * contrast.hue;
    return cast || hue <= contrast.hue ? Shadowy : Distinct;
}

float median(std::vector<float> &values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The channel-by-channel median of the cells the mask leaves out (all where there is none).
bool medianCell(const std::vector<const Cell *> &cells, Cell &out)
{
    if (cells.empty())
        return false;
    std::vector<float> r, g, light;
    r.reserve(cells.size());
    g.reserve(cells.size());
    light.reserve(cells.size());
    for (const Cell *c : cells) {
        r.push_back(c->r);
        g.push_back(c->g);
        light.push_back(c->light);
    }
    out = { median(r), median(g), median(light) };
    return true;
}

std::vector<char> maskAgainst(
    const Grid &grid, const std::vector<Cell> &background, const Contrast &contrast)
{
    std::vector<char> mask(grid.cells.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = standing(grid.cells[i], background[i], contrast);
    return mask;
}

Cell photoMedian(const Grid &grid)
{
    std::vector<const Cell *> some;
    some.reserve(grid.cells.size() / MedianStride + 1);
    for (std::size_t i = 0; i < grid.cells.size(); i += MedianStride)
        some.push_back(&grid.cells[i]);
    Cell global;
    medianCell(some, global);
    return global;
}

// Most cells are background: their median difference from the photo's median is its noise
// and texture.
Contrast contrastOf(const Grid &grid, const Cell &global)
{
    std::vector<float> hue, light;
    hue.reserve(grid.cells.size() / MedianStride + 1);
    light.reserve(grid.cells.size() / MedianStride + 1);
    for (std::size_t i = 0; i < grid.cells.size(); i += MedianStride) {
        const Cell &c = grid.cells[i];
        hue.push_back(float(std::hypot(c.r - global.r, c.g - global.g)));
        light.push_back(std::abs(c.light - global.light));
    }
    const double hueNoise = NoiseFactor * median(hue), lightNoise = NoiseFactor * median(light);
    return { std::max(HueContrast, hueNoise), std::max(LighterContrast, lightNoise),
        std::max(DarkerContrast, lightNoise) };
}

// The background under each cell: first the photo's median, then, with what stood out from
// it left out, each block's median, blended between block centres.
std::vector<Cell> localBackground(const Grid &grid, const Cell &global, const Contrast &contrast)
{
    const std::vector<char> first
        = maskAgainst(grid, std::vector<Cell>(grid.cells.size(), global), contrast);

    const int bw = std::max(1, (grid.width + BackgroundBlocks - 1) / BackgroundBlocks);
    const int bh = std::max(1, (grid.height + BackgroundBlocks - 1) / BackgroundBlocks);
    const int blocksX = (grid.width + bw - 1) / bw, blocksY = (grid.height + bh - 1) / bh;
    std::vector<Cell> blocks(std::size_t(blocksX) * std::size_t(blocksY), global);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx) {
            std::vector<const Cell *> cells;
            int total = 0;
            for (int y = by * bh; y < std::min(grid.height, (by + 1) * bh); ++y)
                for (int x = bx * bw; x < std::min(grid.width, (bx + 1) * bw); ++x) {
                    ++total;
                    const std::size_t i = std::size_t(y) * std::size_t(grid.width) + std::size_t(x);
                    if (!first[i])
                        cells.push_back(&grid.cells[i]);
                }
            if (cells.size() >= MinBackgroundShare * total)
                medianCell(cells, blocks[std::size_t(by) * std::size_t(blocksX) + std::size_t(bx)]);
        }

    std::vector<Cell> background(grid.cells.size());
    auto block = [&](int x, int y) -> const Cell & {
        x = std::clamp(x, 0, blocksX - 1);
        y = std::clamp(y, 0, blocksY - 1);
        return blocks[std::size_t(y) * std::size_t(blocksX) + std::size_t(x)];
    };
    for (int y = 0; y < grid.height; ++y) {
        const double fy = (y + 0.5) / bh - 0.5;
        const int y0 = int(std::floor(fy));
        const float wy = float(fy - y0);
        for (int x = 0; x < grid.width; ++x) {
            const double fx = (x + 0.5) / bw - 0.5;
            const int x0 = int(std::floor(fx));
            const float wx = float(fx - x0);
            const Cell &a = block(x0, y0), &b = block(x0 + 1, y0), &c = block(x0, y0 + 1),
                       &d = block(x0 + 1, y0 + 1);
            auto mix = [&](float Cell::*m) {
                return (1 - wy) * ((1 - wx) * a.*m + wx * b.*m)
                    + wy * ((1 - wx) * c.*m + wx * d.*m);
            };
            background[std::size_t(y) * std::size_t(grid.width) + std::size_t(x)]
                = { mix(&Cell::r), mix(&Cell::g), mix(&Cell::light) };
        }
    }
    return background;
}

// One step of a 3 by 3 square, growing or shrinking the mask: a pass along the rows and one
// down the columns.
std::vector<char> squareStep(const std::vector<char> &in, bool grow, int width, int height)
{
    auto line = [&](const std::vector<char> &from, bool rows) {
        std::vector<char> out(from.size());
        const int n = rows ? width : height, lines = rows ? height : width;
        const std::size_t step = rows ? 1 : std::size_t(width);
        for (int l = 0; l < lines; ++l) {
            const std::size_t start = rows ? std::size_t(l) * std::size_t(width) : std::size_t(l);
            for (int i = 0; i < n; ++i) {
                const std::size_t at = start + std::size_t(i) * step;
                const bool before = from[i > 0 ? at - step : at] != 0,
                           after = from[i + 1 < n ? at + step : at] != 0;
                out[at] = grow ? (before || from[at] || after) : (before && from[at] && after);
            }
        }
        return out;
    };
    return line(line(in, true), false);
}

// Shrinks the mask by the first radius, then grows it back, then grows and shrinks it by the
// second: an opening, then a closing.
std::vector<char> openedThenClosed(
    const std::vector<char> &mask, int width, int height, int opening, int closing)
{
    std::vector<char> out = mask;
    for (int i = 0; i < opening; ++i)
        out = squareStep(out, false, width, height);
    for (int i = 0; i < opening + closing; ++i)
        out = squareStep(out, true, width, height);
    for (int i = 0; i < closing; ++i)
        out = squareStep(out, false, width, height);
    return out;
}

// An opening of the given radius, then a closing of one cell: specks of noise and leads
// thinner than the opening go, and gaps a cell wide are filled, so that a band that matches
// the background does not cut the body in two.
std::vector<char> cleaned(const std::vector<char> &mask, int width, int height, int opening)
{
    return openedThenClosed(mask, width, height, opening, 1);
}

struct Blob
{
    std::vector<int> cells; // y * width + x
};

std::vector<Blob> blobsOf(const std::vector<char> &mask, int width, int height)
{
    std::vector<Blob> blobs;
    std::vector<char> seen(mask.size());
    std::vector<int> stack;
    for (int start = 0; start < int(mask.size()); ++start) {
        if (!mask[std::size_t(start)] || seen[std::size_t(start)])
            continue;
        Blob blob;
        stack.assign(1, start);
        seen[std::size_t(start)] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            blob.cells.push_back(i);
            const int x = i % width, y = i / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= width || yy >= height)
                        continue;
                    const int j = yy * width + xx;
                    if (mask[std::size_t(j)] && !seen[std::size_t(j)]) {
                        seen[std::size_t(j)] = 1;
                        stack.push_back(j);
                    }
                }
        }
        blobs.push_back(std::move(blob));
    }
    return blobs;
}

struct Axis
{
    double cx = 0, cy = 0; // the centre, in cells
    double ux = 1, uy = 0; // unit along
};

// Cell i's place along the axis and across it, from its centre, in cells.
double alongAxis(int i, int width, const Axis &a)
{
    return (i % width + 0.5 - a.cx) * a.ux + (i / width + 0.5 - a.cy) * a.uy;
}

double acrossAxis(int i, int width, const Axis &a)
{
    return -(i % width + 0.5 - a.cx) * a.uy + (i / width + 0.5 - a.cy) * a.ux;
}

Axis principalAxis(const std::vector<int> &cells, int width)
{
    double sx = 0, sy = 0;
    for (int i : cells) {
        sx += i % width + 0.5;
        sy += i / width + 0.5;
    }
    const double n = double(cells.size());
    Axis axis;
    axis.cx = sx / n;
    axis.cy = sy / n;
    double xx = 0, yy = 0, xy = 0;
    for (int i : cells) {
        const double dx = i % width + 0.5 - axis.cx, dy = i / width + 0.5 - axis.cy;
        xx += dx * dx;
        yy += dy * dy;
        xy += dx * dy;
    }
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    axis.ux = std::cos(angle);
    axis.uy = std::sin(angle);
    return axis;
}

// The body's stretch of the blob's widths along its axis: the body's width is the one that
// the longest run of at least that width makes the most of, as the largest rectangle under
// them, so that neither long thin leads nor a wider shadow at one end take its place. Then
// the run at WideFraction of that width around it.
void bodyStretch(const std::vector<int> &widths, int &first, int &last)
{
    const int bins = int(widths.size());
    double bestArea = -1;
    int width = 1, at = 0;
    std::vector<int> levels(widths);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (const int level : levels) {
        if (level <= 0)
            continue;
        for (int i = 0; i < bins;) {
            if (widths[std::size_t(i)] < level) {
                ++i;
                continue;
            }
            int j = i;
            while (j < bins && widths[std::size_t(j)] >= level)
                ++j;
            // A run longer than a body of its width can be is a lead, or a lead and the body:
            // only the length a body could have counts.
            const double area = level * std::min(double(j - i), MaxElongation * level);
            if (area > bestArea) {
                bestArea = area;
                width = level;
                at = i;
            }
            i = j;
        }
    }
    const double wide = WideFraction * width;
    first = last = at;
    while (first > 0 && widths[std::size_t(first - 1)] >= wide)
        --first;
    while (last + 1 < bins && widths[std::size_t(last + 1)] >= wide)
        ++last;
}

// A blob's body: the stretch along its axis as wide as a body, with its own axis and ends.
struct Body
{
    bool bodyLike = false;
    bool touchesEdge = false; // leads may run off the photo, the body may not
    Axis axis;
    double from = 0, to = 0; // along the axis from its centre, in cells
};

Body bodyOf(const Blob &blob, int width, int height, double minFill = MinFill)
{
    Body body;
    if (int(blob.cells.size()) < MinBodyCells)
        return body;
    const Axis axis = principalAxis(blob.cells, width);
    std::vector<double> along;
    along.reserve(blob.cells.size());
    double lo = 0, hi = 0;
    for (int i : blob.cells) {
        along.push_back(alongAxis(i, width, axis));
        lo = std::min(lo, along.back());
        hi = std::max(hi, along.back());
    }
    // Cells a unit of length along the axis: the blob's width there.
    const int bins = int(hi - lo) + 1;
    const auto binOf = [&](std::size_t k) { return std::min(bins - 1, int(along[k] - lo)); };
    std::vector<int> count(static_cast<std::size_t>(bins));
    for (std::size_t k = 0; k < along.size(); ++k)
        ++count[std::size_t(binOf(k))];
    int first = 0, last = 0;
    bodyStretch(count, first, last);

    std::vector<int> kept;
    for (std::size_t k = 0; k < along.size(); ++k) {
        const int bin = binOf(k);
        if (bin >= first && bin <= last)
            kept.push_back(blob.cells[k]);
    }
    body.axis = principalAxis(kept, width);
    double minAcross = 0, maxAcross = 0;
    for (int i : kept) {
        const int x = i % width, y = i / width;
        body.touchesEdge
            = body.touchesEdge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
        const double u = alongAxis(i, width, body.axis), v = acrossAxis(i, width, body.axis);
        body.from = std::min(body.from, u);
        body.to = std::max(body.to, u);
        minAcross = std::min(minAcross, v);
        maxAcross = std::max(maxAcross, v);
    }
    const double length = body.to - body.from + 1;
    const double boxWidth = maxAcross - minAcross + 1;
    const double meanWidth = kept.size() / length;
    body.bodyLike = length >= MinBodyLength && length >= MinElongation * meanWidth
        && length <= MaxElongation * meanWidth && kept.size() >= minFill * length * boxWidth;
    return body;
}

// The blob's cells as far across the axis of its largest lit piece as most of that piece
// reaches: dark bands, shadowy too, cut the lit body in pieces along its axis, and a body taken
// from one piece alone ends at a band; a shadow cast beside the body stays out of the lane.
Blob laneOf(const Blob &blob, const Blob &lit, int width)
{
    const Axis axis = principalAxis(lit.cells, width);
    std::vector<double> offsets;
    offsets.reserve(lit.cells.size());
    for (int i : lit.cells)
        offsets.push_back(acrossAxis(i, width, axis));
    std::sort(offsets.begin(), offsets.end());
    const std::size_t last = offsets.size() - 1;
    const double lo = offsets[std::size_t(LaneTrim * last)];
    const double hi = offsets[last - std::size_t(LaneTrim * last)];
    Blob lane;
    for (int i : blob.cells) {
        const double v = acrossAxis(i, width, axis);
        if (v >= lo && v <= hi)
            lane.cells.push_back(i);
    }
    return lane;
}

// The body without the shadowy cells, where that leaves a body of its own, else the body as
// found: a shadow cast beside the body would draw its axis aside and stretch it, and one
// that joins a lead to the body can make the blob no body at all.
Body withoutShadow(
    const Blob &blob, const std::vector<char> &standings, const Body &body, int width, int height)
{
    // Looked at in the blob's box only, with room for the closing and a ring beyond it, so
    // that the cost stays that of the blob.
    const int margin = BandGap + 1;
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int i : blob.cells) {
        x0 = std::min(x0, i % width);
        x1 = std::max(x1, i % width);
        y0 = std::min(y0, i / width);
        y1 = std::max(y1, i / width);
    }
    x0 = std::max(0, x0 - margin);
    y0 = std::max(0, y0 - margin);
    const int boxWidth = std::min(width - 1, x1 + margin) - x0 + 1;
    const int boxHeight = std::min(height - 1, y1 + margin) - y0 + 1;
    std::vector<char> lit(std::size_t(boxWidth) * std::size_t(boxHeight));
    for (int i : blob.cells)
        lit[std::size_t((i / width - y0) * boxWidth + i % width - x0)]
            = standings[std::size_t(i)] == Distinct;
    lit = openedThenClosed(lit, boxWidth, boxHeight, 0, BandGap);
    std::vector<Blob> parts = blobsOf(lit, boxWidth, boxHeight);
    if (parts.empty())
        return body;
    Blob &largest = *std::max_element(parts.begin(), parts.end(),
        [](const Blob &x, const Blob &y) { return x.cells.size() < y.cells.size(); });
    if (largest.cells.size() < MinLitShare * blob.cells.size())
        return body;
    for (int &i : largest.cells)
        i = (i / boxWidth + y0) * width + i % boxWidth + x0;
    const Body piece = bodyOf(largest, width, height, MinShadowlessFill);
    if (!piece.bodyLike)
        return body;
    // Where the lane makes the body clearly longer along much the same axis, the piece
    // ended at a band.
    const Body lane = bodyOf(laneOf(blob, largest, width), width, height, MinShadowlessFill);
    const double cosine = std::abs(piece.axis.ux * lane.axis.ux + piece.axis.uy * lane.axis.uy);
    const bool longer = lane.to - lane.from > MinLaneGain * (piece.to - piece.from);
    return lane.bodyLike && longer && cosine > std::cos(MaxLaneTurn * Pi / 180) ? lane : piece;
}

// Cuts the segment a..b to the photo; it always crosses it, running through a body on it.
void clipToPhoto(PixelPoint &a, PixelPoint &b, double width, double height)
{
    double t0 = 0, t1 = 1;
    if (!Photo::ClipToPhoto(a, b, width, height, t0, t1))
        return;
    const PixelPoint start = a;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Held to the rectangle: x87 arithmetic can leave an end a rounding error outside it.
    const auto inside = [width, height](double x, double y) {
        return PixelPoint { std::clamp(x, 0.0, width), std::clamp(y, 0.0, height) };
    };
    a = inside(start.x + t0 * dx, start.y + t0 * dy);
    b = inside(start.x + t1 * dx, start.y + t1 * dy);
}

// Whether the body's colour changes along its axis, as bands make it: a lone band of a body
// that does not stand out from the ground (tan on wood) is as long as a body is, but one colour.
bool banded(const Blob &blob, const Body &body, const Grid &grid, const Contrast &contrast)
{
    const int length = int(body.to - body.from) + 1;
    std::vector<std::vector<const Cell *>> bins(static_cast<std::size_t>(length));
    std::vector<const Cell *> all;
    for (int i : blob.cells) {
        const int bin = int(alongAxis(i, grid.width, body.axis) - body.from);
        if (bin < 0 || bin >= length)
            continue;
        bins[std::size_t(bin)].push_back(&grid.cells[std::size_t(i)]);
        all.push_back(&grid.cells[std::size_t(i)]);
    }
    Cell whole;
    if (!medianCell(all, whole))
        return false;
    const int margin = int(BandedEnds * length);
    for (int b = margin; b < length - margin; ++b) {
        Cell c;
        if (!medianCell(bins[std::size_t(b)], c))
            continue;
        if (std::hypot(c.r - whole.r, c.g - whole.g) > contrast.hue
            || std::abs(c.light - whole.light) > contrast.lighter)
            return true;
    }
    return false;
}

// The mask's blobs, those that come within twice JoinGap cells of each other taken as one:
// a band that matches the ground cuts a body in pieces that the closing does not join, and
// each piece would be the other's rival.
std::vector<Blob> joinedBlobs(const std::vector<char> &mask, int width, int height)
{
    std::vector<char> grown = mask;
    for (int i = 0; i < JoinGap; ++i)
        grown = squareStep(grown, true, width, height);
    std::vector<Blob> groups = blobsOf(grown, width, height);
    for (Blob &group : groups)
        group.cells.erase(std::remove_if(group.cells.begin(), group.cells.end(),
                              [&](int i) { return !mask[std::size_t(i)]; }),
            group.cells.end());
    return groups;
}

// Whether the blob lies mostly along the photo's edge: the dark corner of a lens, the edge
// of the sheet the part lies on, no part beside it (a part cut by the edge has most of
// itself inside).
bool alongTheEdge(const Blob &blob, const Grid &grid)
{
    const auto near = std::count_if(blob.cells.begin(), blob.cells.end(), [&](int i) {
        const int x = i % grid.width, y = i / grid.width;
        return x < EdgeBand || y < EdgeBand || x >= grid.width - EdgeBand
            || y >= grid.height - EdgeBand;
    });
    return near >= MinEdgeShare * blob.cells.size();
}

// The line along the one body the mask shows standing alone, if it does.
PhotoLineProposal proposalOn(const std::vector<char> &mask, const std::vector<char> &standings,
    const Grid &grid, const Contrast &contrast, const RgbImage &image)
{
    PhotoLineProposal proposal;
    if (std::count(mask.begin(), mask.end(), 1) > MaxForegroundShare * mask.size())
        return proposal;
    std::vector<Blob> blobs = joinedBlobs(mask, grid.width, grid.height);
    blobs.erase(std::remove_if(blobs.begin(), blobs.end(),
                    [&](const Blob &blob) { return alongTheEdge(blob, grid); }),
        blobs.end());
    if (blobs.empty())
        return proposal;
    std::sort(blobs.begin(), blobs.end(),
        [](const Blob &x, const Blob &y) { return x.cells.size() > y.cells.size(); });
    const Blob &largest = blobs.front();
    if (blobs.size() > 1 && blobs[1].cells.size() >= RivalShare * largest.cells.size())
        return proposal;
    const Body found = bodyOf(largest, grid.width, grid.height);
    if (found.touchesEdge)
        return proposal;
    const Body body = withoutShadow(largest, standings, found, grid.width, grid.height);
    if (!body.bodyLike || body.touchesEdge || !banded(largest, body, grid, contrast))
        return proposal;

    const double reach = LeadReach * (body.to - body.from);
    const double from = body.from - reach, to = body.to + reach;
    const Axis &a = body.axis;
    const double s = grid.cellSize;
    PixelPoint first { (a.cx + from * a.ux) * s, (a.cy + from * a.uy) * s };
    PixelPoint second { (a.cx + to * a.ux) * s, (a.cy + to * a.uy) * s };
    // The blob as found, shadow and all, must have room: a photo cropped to the body leaves
    // none beyond it, whatever part of it is taken for the body.
    for (const Body *b : { &found, &body }) {
        const double room = EndRoom * (b->to - b->from);
        for (const double end : { b->from - room, b->to + room }) {
            const double x = b->axis.cx + end * b->axis.ux, y = b->axis.cy + end * b->axis.uy;
            if (x < 0 || y < 0 || x > grid.width || y > grid.height)
                return proposal;
        }
    }
    clipToPhoto(first, second, image.width, image.height);
    proposal.proposed = true;
    proposal.first = first;
    proposal.second = second;
    return proposal;
}

} // namespace

PhotoLineProposal ProposePhotoLine(const RgbImage &image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0
        || image.bytesPerLine < 3 * std::ptrdiff_t(image.width))
        return {};
    const Grid grid = downscale(image);
    const Cell global = photoMedian(grid);
    const Contrast contrast = contrastOf(grid, global);
    const std::vector<char> standings
        = maskAgainst(grid, localBackground(grid, global, contrast), contrast);
    // Leads and specks go at the first opening; lines on a cutting mat or a breadboard's rows
    // that run into the body need the wider one, which the smallest bodies would not survive.
    for (int opening = 1; opening <= MaxOpening; ++opening) {
        const PhotoLineProposal proposal = proposalOn(
            cleaned(standings, grid.width, grid.height, opening), standings, grid, contrast, image);
        if (proposal.proposed)
            return proposal;
    }
    return {};
}
