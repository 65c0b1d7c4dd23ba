#include "photo/sampling.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Photo {

namespace {

    // The outline pass: a coarse grid across a band of the photo wider than any body the line
    // could run along, from which the background and the body's edges are read.
    constexpr int OutlineColumns = 96;
    constexpr int OutlineRows = 61;
    // Half the grid's width, in line lengths: a line dragged over the body alone is about three
    // body widths long.
    constexpr double OutlineReach = 0.3;
    // The outer rows each side, taken for the background.
    constexpr int BackgroundRows = 4;
    // What stands out from the background: a shift in rg chromaticity (the palest body shows
    // one twice this), or light, a shadow on the background being up to ShadowDepth darker in
    // log luminance with the same hue.
    constexpr double HueContrast = 0.025;
    constexpr double LighterContrast = 0.3;
    constexpr double ShadowDepth = 2.0;
    constexpr double DarkerContrast = 0.5;
    // A column is the body's where the part is at least this fraction of the body's width:
    // leads are thinner, end caps wider.
    constexpr double WideFraction = 0.55;
    // Across the body, the fraction of its width sampled: the edges turn from the camera.
    constexpr double SampledWidth = 0.8;
    // A line whose nearer side reaches this fraction of the body's half-width is well inside it:
    // a shadow along one side may widen the outline by the body's width, and a line down the
    // body's middle then reaches half of it.
    constexpr double InsideLine = 0.35;
    // Pixels this bright in any channel are clipped, and tell nothing of the paint.
    constexpr float ClippedLevel = 0.93f;
    // A glint only adds light: a pixel brighter than this times the median of its column is one.
    constexpr double GlintRatio = 1.6;

    struct Frame
    {
        double x0 = 0, y0 = 0; // the clipped line's first point
        double ux = 0, uy = 0; // unit along the line
        double nx = 0, ny = 0; // unit across
        double length = 0; // of the clipped line
    };

    class Sampler
    {
    public:
        explicit Sampler(const RgbImage &image)
            : m_image(image)
            , m_lut(SrgbToLinearTable())
        {
        }

        // Bilinear between the four pixels around the point; pixel centres sit at .5.
        bool at(double x, double y, LinearRgb &out) const
        {
            const double px = x - 0.5, py = y - 0.5;
            if (!(px >= 0 && py >= 0))
                return false;
            const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
            if (x0 + 1 >= m_image.width || y0 + 1 >= m_image.height)
                return false;
            const float fx = static_cast<float>(px - x0), fy = static_cast<float>(py - y0);
            const std::uint8_t *row0 = m_image.pixels + y0 * m_image.bytesPerLine + x0 * 3;
            const std::uint8_t *row1 = row0 + m_image.bytesPerLine;
            float c[3];
            for (int ch = 0; ch < 3; ++ch) {
                const float top = m_lut[row0[ch]] * (1 - fx) + m_lut[row0[3 + ch]] * fx;
                const float bottom = m_lut[row1[ch]] * (1 - fx) + m_lut[row1[3 + ch]] * fx;
                c[ch] = top * (1 - fy) + bottom * fy;
            }
            out = { c[0], c[1], c[2] };
            return true;
        }

        // The mean over a cell of the grid: four taps where the cell spans more than a pixel or
        // so, lest a coarse grid alias the photo's fine detail.
        bool cell(double x, double y, double ax, double ay, double bx, double by, bool spread,
            LinearRgb &out) const
        {
            if (!spread)
                return at(x, y, out);
            LinearRgb sum;
            int n = 0;
            for (const double s : { -0.25, 0.25 })
                for (const double t : { -0.25, 0.25 }) {
                    LinearRgb c;
                    if (at(x + s * ax + t * bx, y + s * ay + t * by, c)) {
                        sum.r += c.r, sum.g += c.g, sum.b += c.b;
                        ++n;
                    }
                }
            if (n == 0)
                return false;
            out = { sum.r / n, sum.g / n, sum.b / n };
            return true;
        }

    private:
        const RgbImage &m_image;
        const float *m_lut;
    };

    // How far a pixel stands out from the background, 1 at the least that counts: by its hue, or
    // by its light, where a shadow on the background, only darker, must go deeper to count.
    double contrast(const LinearRgb &c, const LinearRgb &background)
    {
        const double hue = ChromaDistance(c, background) / HueContrast;
        const double light
            = std::log(std::max(Luminance(c), 1e-4) / std::max(Luminance(background), 1e-4));
        const double lighter = light / LighterContrast;
        const double darker = (-light - ShadowDepth) / DarkerContrast;
        return std::max({ hue, lighter, darker });
    }

    template <typename T> T percentile(std::vector<T> values, double q)
    {
        if (values.empty())
            return T {};
        const auto k = static_cast<std::ptrdiff_t>(q * double(values.size() - 1) + 0.5);
        std::nth_element(values.begin(), values.begin() + k, values.end());
        return values[std::size_t(k)];
    }

    // A grid or profile step longer than this many pixels averages its cell, lest it alias the
    // photo's fine detail.
    constexpr double SpreadStep = 1.5;
    // The outline's grid reaches at least this many pixels each side: a short line still sees
    // past the body's edges.
    constexpr double MinOutlineReach = 8.0;
    // The background is told where a quarter of the outer rows' cells lie in the photo; the
    // photo is cropped to the part where fewer than a quarter of each outermost row does.
    constexpr std::size_t FewestBackgroundCells = OutlineColumns * BackgroundRows / 2;
    constexpr int CroppedSideShare = 4;
    // What stands out: ContrastOverTexture times the background's own upper quartile of contrast
    // (texture, or another part at the grid's edge), at least 1, at most MostPartThreshold, which
    // a body on a grained ground still passes once the grain is smoothed.
    constexpr double ContrastOverTexture = 2.0;
    constexpr double MostPartThreshold = 4.0;
    // Each cell's contrast is the median of the cells this many each side, along and across:
    // noise and a wood's or a mat's grain stand out cell by cell, a body over many.
    constexpr int GrainReach = 1;
    // Within a column, holes of this share of the rows are glare on the part.
    constexpr int GlareHoleShare = 10;
    // The part lies within this share of the grid's height from the line.
    constexpr double FarthestPartShare = 4.0;
    // Each column's width and centre are the median of the columns this many each side: texture
    // beside a lead widens a column or two.
    constexpr int MedianReach = 2;
    // The body's width: the median of the columns at least WideOfWidest as wide as the widest
    // (WidestPercentile, an end cap's bulge left out), over FewestColumns of them at least.
    constexpr double WidestPercentile = 0.95;
    constexpr double WideOfWidest = 0.5;
    constexpr std::size_t FewestColumns = 4;
    // A body is this many pixels wide at least, and fills less than FullGrid of the grid: a part
    // filling it is something as large as the photo, or a background that could not be told.
    constexpr double NarrowestBody = 3;
    constexpr double FullGrid = 0.85;
    // The axis is fitted twice, leaving out columns whose centre lies further from it than
    // AxisOutlier of the body's width (a shadow, a neighbouring part); it stands on 3 at least.
    constexpr int AxisFits = 2;
    constexpr double AxisOutlier = 0.2;
    constexpr std::size_t FewestAxisColumns = 3;
    // An axis steeper than this against the line is not the body the line runs along.
    constexpr double SteepestAxis = 0.3;
    // A grid kept within the photo reaches this share of the way to its nearest edge, and the
    // body it finds there leaves background on both sides, filling at most HeldBodyShare of it.
    constexpr double PhotoHeldAcross = 0.95;
    constexpr double HeldBodyShare = 0.45;

    // The body's outline across the line: where it runs, how wide it is, and the background.
    struct Outline
    {
        bool found = false;
        bool cropped = false; // the photo ends on both sides of the line short of any background
        bool hasBackground = false;
        LinearRgb background;
        double threshold = 1; // what stands out from it, in contrast()
        double width = 0; // pixels
        double lineHalfWidth = 0; // the part's reach from the line on its nearer side, pixels
        double offset = 0, slope = 0; // the body's axis: across = offset + slope * along
        std::vector<double> widths; // each outline column's width of the part, pixels
        std::vector<double> nearSides; // each column's reach from the line on its nearer side
    };

    bool lineWellInside(const Outline &outline)
    {
        return outline.lineHalfWidth >= InsideLine * outline.width / 2;
    }

    // The coarse grid around the line, column by column along it; each cell's mean colour where
    // it lies in the photo.
    struct Grid
    {
        double reach = 0; // across, each side, pixels
        double du = 0, dv = 0; // steps along and across, pixels
        std::vector<LinearRgb> cells; // column i, row j at i * OutlineRows + j
        std::vector<char> valid;

        std::size_t at(int i, int j) const { return std::size_t(i * OutlineRows + j); }
    };

    Grid sampleGrid(const Sampler &sampler, const Frame &f, double reach)
    {
        Grid grid;
        grid.reach = reach;
        grid.du = f.length / (OutlineColumns - 1);
        grid.dv = 2 * grid.reach / (OutlineRows - 1);
        const double du = grid.du, dv = grid.dv;
        const bool spread = du > SpreadStep || dv > SpreadStep;
        grid.cells.resize(std::size_t(OutlineColumns * OutlineRows));
        grid.valid.assign(grid.cells.size(), 0);
        for (int i = 0; i < OutlineColumns; ++i) {
            const double u = i * du;
            for (int j = 0; j < OutlineRows; ++j) {
                const double v = -grid.reach + j * dv;
                const std::size_t k = grid.at(i, j);
                grid.valid[k] = sampler.cell(f.x0 + f.ux * u + f.nx * v, f.y0 + f.uy * u + f.ny * v,
                    f.ux * du, f.uy * du, f.nx * dv, f.ny * dv, spread, grid.cells[k]);
            }
        }
        return grid;
    }

    // Where the photo ends on both sides of the line, short of the grid's outer rows.
    bool croppedToThePart(const Grid &grid)
    {
        int sides[2] = { 0, 0 };
        for (int i = 0; i < OutlineColumns; ++i) {
            sides[0] += grid.valid[grid.at(i, 0)];
            sides[1] += grid.valid[grid.at(i, OutlineRows - 1)];
        }
        return sides[0] < OutlineColumns / CroppedSideShare
            && sides[1] < OutlineColumns / CroppedSideShare;
    }

    // Each cell's contrast from the background, the median of the cells around it; -1 outside
    // the photo.
    std::vector<double> contrastMap(const Grid &grid, const LinearRgb &background)
    {
        std::vector<double> raw(grid.cells.size(), -1.0);
        for (std::size_t k = 0; k < raw.size(); ++k)
            if (grid.valid[k])
                raw[k] = contrast(grid.cells[k], background);
        std::vector<double> map(raw.size(), -1.0);
        std::vector<double> near;
        for (int i = 0; i < OutlineColumns; ++i)
            for (int j = 0; j < OutlineRows; ++j) {
                if (raw[grid.at(i, j)] < 0)
                    continue;
                near.clear();
                for (int a = std::max(0, i - GrainReach);
                     a <= std::min(OutlineColumns - 1, i + GrainReach); ++a)
                    for (int b = std::max(0, j - GrainReach);
                         b <= std::min(OutlineRows - 1, j + GrainReach); ++b)
                        if (raw[grid.at(a, b)] >= 0)
                            near.push_back(raw[grid.at(a, b)]);
                map[grid.at(i, j)] = percentile(near, 0.5);
            }
        return map;
    }

    // One column's part: the run of rows that stand out, holes of glare bridged, nearest the
    // line. In rows, inclusive; lo -1 where none lies near enough.
    struct ColumnPart
    {
        int lo = -1;
        int hi = -1;
    };

    ColumnPart partInColumn(
        const Grid &grid, const std::vector<double> &map, int i, double threshold)
    {
        const int hole = OutlineRows / GlareHoleShare;
        int bestLo = -1, bestHi = -1;
        double bestDistance = 1e9;
        int lo = -1, last = -1;
        auto close = [&] {
            if (lo < 0)
                return;
            const double mid = (lo + last) / 2.0 - (OutlineRows - 1) / 2.0;
            const double distance
                = std::max(0.0, std::fabs(mid) - (last - lo) / 2.0); // 0 where it covers the line
            if (distance < bestDistance
                || (distance == bestDistance && last - lo > bestHi - bestLo)) {
                bestDistance = distance;
                bestLo = lo;
                bestHi = last;
            }
        };
        for (int j = 0; j < OutlineRows; ++j) {
            if (map[grid.at(i, j)] < threshold)
                continue;
            if (lo >= 0 && j - last > hole + 1) {
                close();
                lo = -1;
            }
            if (lo < 0)
                lo = j;
            last = j;
        }
        close();
        if (bestLo < 0 || bestDistance > OutlineRows / FarthestPartShare)
            return {};
        return { bestLo, bestHi };
    }

    // The median of each run of columns, widths and centres together.
    void medianOfNeighbours(std::vector<double> &widths, std::vector<double> &centres)
    {
        const std::vector<double> w = widths, c = centres;
        for (int i = MedianReach; i + MedianReach < OutlineColumns; ++i) {
            std::vector<std::pair<double, double>> near;
            for (int k = i - MedianReach; k <= i + MedianReach; ++k)
                near.emplace_back(w[std::size_t(k)], c[std::size_t(k)]);
            std::nth_element(near.begin(), near.begin() + MedianReach, near.end());
            widths[std::size_t(i)] = near[std::size_t(MedianReach)].first;
            centres[std::size_t(i)] = near[std::size_t(MedianReach)].second;
        }
    }

    // The body's width: typical of the widest columns, leaving out the end caps' bulge; 0 where
    // too few columns show the part. `enough`: enough columns are that wide.
    double bodyWidthOf(const std::vector<double> &widths, bool &enough)
    {
        enough = false;
        std::vector<double> present;
        for (double w : widths)
            if (w > 0)
                present.push_back(w);
        if (present.size() < FewestColumns)
            return 0;
        const double widest = percentile(present, WidestPercentile);
        std::vector<double> wide;
        for (double w : present)
            if (w >= WideOfWidest * widest)
                wide.push_back(w);
        enough = wide.size() >= FewestColumns;
        return percentile(wide, 0.5);
    }

    // The axis: a line through the wide columns' centres, refitted without the outliers a shadow
    // or a neighbouring part makes. Returns the columns it stands on.
    std::vector<int> fitAxis(Outline &outline, const std::vector<double> &centres, double du)
    {
        std::vector<int> use;
        for (int i = 0; i < OutlineColumns; ++i)
            if (outline.widths[std::size_t(i)] >= WideFraction * outline.width)
                use.push_back(i);
        for (int pass = 0; pass < AxisFits; ++pass) {
            double su = 0, sv = 0, suu = 0, suv = 0;
            for (int i : use) {
                const double u = i * du, v = centres[std::size_t(i)];
                su += u, sv += v, suu += u * u, suv += u * v;
            }
            const double n = double(use.size());
            const double det = n * suu - su * su;
            outline.slope = det > 0 ? (n * suv - su * sv) / det : 0;
            outline.offset = (sv - outline.slope * su) / n;
            std::vector<int> kept;
            for (int i : use)
                if (std::fabs(centres[std::size_t(i)] - outline.offset - outline.slope * i * du)
                    < AxisOutlier * outline.width)
                    kept.push_back(i);
            if (kept.size() < FewestAxisColumns)
                break;
            use = kept;
        }
        return use;
    }

    // The outline over a grid reaching that far each side of the line.
    Outline outlineWithin(const Sampler &sampler, const Frame &f, double reach)
    {
        Outline outline;
        const Grid grid = sampleGrid(sampler, f, reach);
        std::vector<std::size_t> outerCells;
        for (int i = 0; i < OutlineColumns; ++i)
            for (int j = 0; j < OutlineRows; ++j)
                if (grid.valid[grid.at(i, j)]
                    && (j < BackgroundRows || j >= OutlineRows - BackgroundRows))
                    outerCells.push_back(grid.at(i, j));
        std::vector<LinearRgb> outer;
        for (const std::size_t k : outerCells)
            outer.push_back(grid.cells[k]);
        if (outer.size() < FewestBackgroundCells) {
            outline.cropped = croppedToThePart(grid);
            return outline;
        }
        outline.hasBackground = true;
        outline.background = MedianColour(outer);
        const std::vector<double> map = contrastMap(grid, outline.background);
        std::vector<double> outerContrast;
        for (const std::size_t k : outerCells)
            outerContrast.push_back(map[k]);
        const double threshold = std::clamp(
            ContrastOverTexture * percentile(outerContrast, 0.75), 1.0, MostPartThreshold);
        outline.threshold = threshold;

        std::vector<double> centres(OutlineColumns, 0.0);
        // How far the part reaches from the line on its nearer side.
        std::vector<double> &nearSides = outline.nearSides;
        nearSides.assign(OutlineColumns, 0.0);
        outline.widths.assign(OutlineColumns, 0.0);
        const int lineRow = (OutlineRows - 1) / 2;
        for (int i = 0; i < OutlineColumns; ++i) {
            const ColumnPart part = partInColumn(grid, map, i, threshold);
            if (part.lo < 0)
                continue;
            outline.widths[std::size_t(i)] = (part.hi - part.lo + 1) * grid.dv;
            centres[std::size_t(i)] = -grid.reach + (part.lo + part.hi) / 2.0 * grid.dv;
            if (part.lo <= lineRow && part.hi >= lineRow)
                nearSides[std::size_t(i)]
                    = (std::min(lineRow - part.lo, part.hi - lineRow) + 0.5) * grid.dv;
        }
        medianOfNeighbours(outline.widths, centres);
        std::vector<double> unused(OutlineColumns, 0.0);
        medianOfNeighbours(nearSides, unused);

        bool enoughColumns = false;
        outline.width = bodyWidthOf(outline.widths, enoughColumns);
        if (!enoughColumns || outline.width < NarrowestBody
            || outline.width > FullGrid * 2 * grid.reach)
            return outline;
        std::vector<double> near;
        for (int i : fitAxis(outline, centres, grid.du))
            near.push_back(nearSides[std::size_t(i)]);
        outline.lineHalfWidth = percentile(near, 0.5);
        outline.found = std::fabs(outline.slope) < SteepestAxis;
        return outline;
    }

    // How far the photo reaches across the line each side, the least of both sides along the
    // line's middle.
    double distanceToEdges(const Frame &f, double width, double height)
    {
        double least = 1e300;
        for (const double at : { 0.2, 0.5, 0.8 }) {
            const double x = f.x0 + f.ux * f.length * at, y = f.y0 + f.uy * f.length * at;
            for (const double sign : { -1.0, 1.0 }) {
                const double nx = sign * f.nx, ny = sign * f.ny;
                double reach = 1e300;
                if (nx > 1e-9)
                    reach = std::min(reach, (width - x) / nx);
                if (nx < -1e-9)
                    reach = std::min(reach, -x / nx);
                if (ny > 1e-9)
                    reach = std::min(reach, (height - y) / ny);
                if (ny < -1e-9)
                    reach = std::min(reach, -y / ny);
                least = std::min(least, reach);
            }
        }
        return std::max(0.0, least);
    }

    // A photo that ends short of the grid's outer rows may still hold background beside the
    // body, a small product photo's say: the outline is sought again within what it holds, and
    // the photo is taken for one cropped to the body only where none is found there either.
    Outline findOutline(const Sampler &sampler, const Frame &f, double width, double height)
    {
        const double reach = std::max(MinOutlineReach, OutlineReach * f.length);
        Outline outline = outlineWithin(sampler, f, reach);
        if (outline.hasBackground)
            return outline;
        const double held = PhotoHeldAcross * distanceToEdges(f, width, height);
        if (held < MinOutlineReach)
            return outline;
        Outline within = outlineWithin(sampler, f, held);
        if (!within.found || within.width > HeldBodyShare * 2 * held)
            return outline;
        within.cropped = false;
        return within;
    }

} // namespace

bool ClipToPhoto(PixelPoint a, PixelPoint b, double width, double height, double &t0, double &t1)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { a.x, width - a.x, a.y, height - a.y };
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 < t1;
}

bool LikeBackground(const Profile &profile, const LinearRgb &colour)
{
    return profile.hasBackground && contrast(colour, profile.background) < profile.partContrast;
}

double FractionOf(const Profile &profile, double sample)
{
    const double last = std::max<double>(1.0, double(profile.samples.size()) - 1);
    return profile.from + (profile.to - profile.from) * sample / last;
}

namespace {

    // Lines shorter than this many pixels are read as nothing.
    constexpr double ShortestLine = 2;
    // Without an outline, each sample spans this share of the line's length each side of it.
    constexpr int StripShare = 40;
    // A photo cropped to the body is sampled across at most this share of the line each side.
    constexpr int CroppedStripShare = 12;
    // Pixels taken across the body for each sample, an odd number.
    constexpr int FewestRows = 5;
    constexpr int MostRows = 31;
    // Sheen: the spread of luminance across the width between these quantiles, over the mean.
    constexpr double SheenLow = 0.1;
    constexpr double SheenHigh = 0.9;
    // The paint is the mean of the shaded pixels between these percents up in luminance: the lit
    // side's glints and the far side's deep shade left out.
    constexpr int PaintLightFrom = 15;
    constexpr int PaintLightTo = 65;

    // Where the line's samples are taken across: a strip halfWidth each side of an axis at
    // `offset + slope * along` from the line, with cx, cy the unit across it.
    struct Strip
    {
        double halfWidth = 0;
        double cx = 0, cy = 0;
        double offset = 0, slope = 0;
    };

    // Checks the line and clips it to the photo; false where it is refused (check says why) or
    // too short to read.
    bool frameOf(
        const RgbImage &image, PixelPoint first, PixelPoint second, Profile &profile, Frame &f)
    {
        const double dx = second.x - first.x, dy = second.y - first.y;
        const double fullLength = std::hypot(dx, dy);
        if (!std::isfinite(first.x) || !std::isfinite(first.y) || !std::isfinite(second.x)
            || !std::isfinite(second.y) || !std::isfinite(fullLength)) {
            profile.check = LineCheck::NotFinite;
            return false;
        }
        double t0 = 0, t1 = 1;
        if (!image.pixels || image.width < 2 || image.height < 2
            || !ClipToPhoto(first, second, image.width, image.height, t0, t1)) {
            profile.check = LineCheck::OutsidePhoto;
            return false;
        }
        f.x0 = first.x + dx * t0;
        f.y0 = first.y + dy * t0;
        f.length = fullLength * (t1 - t0);
        if (f.length < ShortestLine)
            return false;
        f.ux = dx / fullLength;
        f.uy = dy / fullLength;
        f.nx = -f.uy;
        f.ny = f.ux;
        profile.from = t0;
        profile.to = t1;
        return true;
    }

    Strip stripFor(const Frame &f, const Outline &outline, const RgbImage &image)
    {
        Strip strip;
        strip.halfWidth = std::max(1.0, f.length / StripShare);
        strip.cx = f.nx;
        strip.cy = f.ny;
        if (outline.found) {
            // A line well inside the body is kept, sampled as far as the part reaches on its nearer
            // side: a shadow along one side widens the outline and would draw the axis into it.
            // A line near an edge moves to the outline's axis.
            const bool inside = lineWellInside(outline);
            strip.halfWidth = SampledWidth * (inside ? outline.lineHalfWidth : outline.width / 2);
            strip.offset = inside ? 0 : outline.offset;
            strip.slope = inside ? 0 : outline.slope;
            const double norm = std::hypot(1.0, strip.slope);
            strip.cx = (f.nx - strip.slope * f.ux) / norm;
            strip.cy = (f.ny - strip.slope * f.uy) / norm;
        } else if (outline.cropped) {
            // A photo cropped to the body: across as much of it as the photo holds, so that a
            // highlight along the line is the few, not the many.
            strip.halfWidth = std::max(strip.halfWidth,
                std::min(SampledWidth * distanceToEdges(f, image.width, image.height),
                    f.length / CroppedStripShare));
        }
        return strip;
    }

    // Whether the part is as wide as the body at u along the line, between outline columns. A
    // line well inside the body measures it by its nearer side: a shadow along the other side
    // widens the outline by as much as the body, and the end caps, whose shadow falls short,
    // would no longer look as wide.
    bool wideAt(const Outline &outline, double u, double outlineStep)
    {
        const bool inside = lineWellInside(outline);
        const std::vector<double> &widths = inside ? outline.nearSides : outline.widths;
        const double body = inside ? outline.lineHalfWidth : outline.width;
        const double at = u / outlineStep;
        const int k = std::min(static_cast<int>(at), OutlineColumns - 2);
        const double w
            = widths[std::size_t(k)] * (k + 1 - at) + widths[std::size_t(k + 1)] * (at - k);
        return w >= WideFraction * body;
    }

    // Reads the strip sample by sample along the line.
    class StripReader
    {
    public:
        StripReader(const Sampler &sampler, const Frame &f, const Strip &strip, int count)
            : m_sampler(sampler)
            , m_f(f)
            , m_strip(strip)
            , m_rows(std::clamp(static_cast<int>(2 * strip.halfWidth) | 1, FewestRows, MostRows))
            , m_du(f.length / (count - 1))
            , m_dv(2 * strip.halfWidth / (m_rows - 1))
            , m_spread(m_du > SpreadStep || m_dv > SpreadStep)
        {
        }

        double step() const { return m_du; }

        // The paint and sheen across the strip at sample i; false where less than half the width
        // lies in the photo.
        bool read(int i, ProfileSample &s)
        {
            const Frame &f = m_f;
            const double u = i * m_du;
            const double mx = f.x0 + f.ux * u + f.nx * (m_strip.offset + m_strip.slope * u);
            const double my = f.y0 + f.uy * u + f.ny * (m_strip.offset + m_strip.slope * u);
            m_across.clear();
            const int middle = m_rows / 2;
            for (int j = 0; j < m_rows; ++j) {
                const double v = -m_strip.halfWidth + j * m_dv;
                LinearRgb c;
                if (m_sampler.cell(mx + m_strip.cx * v, my + m_strip.cy * v, f.ux * m_du,
                        f.uy * m_du, m_strip.cx * m_dv, m_strip.cy * m_dv, m_spread, c)) {
                    m_across.push_back(c);
                    if (j == middle)
                        s.centre = c;
                }
            }
            if (int(m_across.size()) * 2 < m_rows)
                return false;

            m_light.clear();
            for (const LinearRgb &c : m_across)
                m_light.push_back(Luminance(c));
            const double median = percentile(m_light, 0.5);
            const double mean = std::max(1e-4,
                std::accumulate(m_light.begin(), m_light.end(), 0.0) / double(m_light.size()));
            s.sheen = (percentile(m_light, SheenHigh) - percentile(m_light, SheenLow)) / mean;

            // The paint: the middle of the shaded pixels, glints and clipped ones left out.
            m_paint.clear();
            for (std::size_t k = 0; k < m_across.size(); ++k) {
                const LinearRgb &c = m_across[k];
                const bool clipped = std::max({ c.r, c.g, c.b }) >= ClippedLevel;
                if (!clipped && m_light[k] <= GlintRatio * median)
                    m_paint.push_back(c);
            }
            s.colour = m_paint.size() < 2 ? MedianColour(m_across)
                                          : MiddleByLight(m_paint, PaintLightFrom, PaintLightTo);
            return true;
        }

    private:
        const Sampler &m_sampler;
        const Frame &m_f;
        const Strip m_strip;
        const int m_rows;
        const double m_du, m_dv;
        const bool m_spread;
        std::vector<LinearRgb> m_across;
        std::vector<double> m_light;
        std::vector<LinearRgb> m_paint;
    };

} // namespace

Profile SampleProfile(const RgbImage &image, PixelPoint first, PixelPoint second)
{
    Profile profile;
    Frame f;
    if (!frameOf(image, first, second, profile, f))
        return profile;

    const Sampler sampler(image);
    const Outline outline = findOutline(sampler, f, image.width, image.height);
    profile.outlined = outline.found;
    profile.bodyWidth = outline.width;
    profile.hasBackground = outline.hasBackground;
    profile.background = outline.background;
    profile.partContrast = outline.threshold;

    const int count = std::clamp(static_cast<int>(f.length) + 1, 2, MaxProfileSamples);
    StripReader reader(sampler, f, stripFor(f, outline, image), count);
    profile.pixelsPerSample = reader.step();
    profile.samples.resize(std::size_t(count));
    const double outlineStep = f.length / (OutlineColumns - 1);
    for (int i = 0; i < count; ++i) {
        ProfileSample &s = profile.samples[std::size_t(i)];
        if (outline.found)
            s.wide = wideAt(outline, i * reader.step(), outlineStep);
        s.inside = reader.read(i, s);
    }
    return profile;
}

} // namespace Photo
