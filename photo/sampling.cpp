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
    // A line whose nearer side reaches this fraction of the body's half-width is well inside it.
    constexpr double InsideLine = 0.5;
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

    // Liang and Barsky's clipping of the segment to the photo's rectangle, as line parameters.
    bool clipToPhoto(
        PixelPoint a, PixelPoint b, double width, double height, double &t0, double &t1)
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

    // The body's outline across the line: where it runs, how wide it is, and the background.
    struct Outline
    {
        bool found = false;
        bool cropped = false; // the photo ends on both sides of the line short of any background
        bool hasBackground = false;
        LinearRgb background;
        double width = 0; // pixels
        double lineHalfWidth = 0; // the part's reach from the line on its nearer side, pixels
        double offset = 0, slope = 0; // the body's axis: across = offset + slope * along
        std::vector<double> widths; // each outline column's width of the part, pixels
    };

    Outline findOutline(const Sampler &sampler, const Frame &f)
    {
        Outline outline;
        const double reach = std::max(8.0, OutlineReach * f.length);
        const double du = f.length / (OutlineColumns - 1), dv = 2 * reach / (OutlineRows - 1);
        const bool spread = du > 1.5 || dv > 1.5;
        std::vector<LinearRgb> grid(std::size_t(OutlineColumns * OutlineRows));
        std::vector<char> valid(grid.size(), 0);
        std::vector<LinearRgb> outer;
        for (int i = 0; i < OutlineColumns; ++i) {
            const double u = i * du;
            for (int j = 0; j < OutlineRows; ++j) {
                const double v = -reach + j * dv;
                const std::size_t k = std::size_t(i * OutlineRows + j);
                valid[k] = sampler.cell(f.x0 + f.ux * u + f.nx * v, f.y0 + f.uy * u + f.ny * v,
                    f.ux * du, f.uy * du, f.nx * dv, f.ny * dv, spread, grid[k]);
                if (valid[k] && (j < BackgroundRows || j >= OutlineRows - BackgroundRows))
                    outer.push_back(grid[k]);
            }
        }
        if (outer.size() < std::size_t(OutlineColumns * BackgroundRows / 2)) {
            int sides[2] = { 0, 0 };
            for (int i = 0; i < OutlineColumns; ++i) {
                sides[0] += valid[std::size_t(i * OutlineRows)];
                sides[1] += valid[std::size_t(i * OutlineRows + OutlineRows - 1)];
            }
            outline.cropped = sides[0] < OutlineColumns / 4 && sides[1] < OutlineColumns / 4;
            return outline;
        }
        outline.hasBackground = true;
        outline.background = MedianColour(outer);

        // Texture or another part at the edge of the grid raises the threshold with it.
        std::vector<double> outerContrast;
        for (const LinearRgb &c : outer)
            outerContrast.push_back(contrast(c, outline.background));
        const double threshold = std::clamp(2.0 * percentile(outerContrast, 0.75), 1.0, 3.0);

        // Each column's part: the run of rows that stand out, holes of glare bridged, nearest
        // the line.
        const int hole = OutlineRows / 10;
        std::vector<double> centres(OutlineColumns, 0.0);
        // How far the part reaches from the line on its nearer side.
        std::vector<double> nearSides(OutlineColumns, 0.0);
        outline.widths.assign(OutlineColumns, 0.0);
        for (int i = 0; i < OutlineColumns; ++i) {
            int bestLo = -1, bestHi = -1;
            double bestDistance = 1e9;
            int lo = -1, last = -1;
            auto close = [&] {
                if (lo < 0)
                    return;
                const double mid = (lo + last) / 2.0 - (OutlineRows - 1) / 2.0;
                const double distance = std::max(
                    0.0, std::fabs(mid) - (last - lo) / 2.0); // 0 where it covers the line
                if (distance < bestDistance
                    || (distance == bestDistance && last - lo > bestHi - bestLo)) {
                    bestDistance = distance;
                    bestLo = lo;
                    bestHi = last;
                }
            };
            for (int j = 0; j < OutlineRows; ++j) {
                const std::size_t k = std::size_t(i * OutlineRows + j);
                if (!valid[k] || contrast(grid[k], outline.background) < threshold)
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
            if (bestLo < 0 || bestDistance > OutlineRows / 4.0)
                continue;
            outline.widths[std::size_t(i)] = (bestHi - bestLo + 1) * dv;
            centres[std::size_t(i)] = -reach + (bestLo + bestHi) / 2.0 * dv;
            const int lineRow = (OutlineRows - 1) / 2;
            if (bestLo <= lineRow && bestHi >= lineRow)
                nearSides[std::size_t(i)]
                    = (std::min(lineRow - bestLo, bestHi - lineRow) + 0.5) * dv;
        }

        // Texture beside a lead can widen a column or two: the median of five leaves them out.
        {
            std::vector<double> w = outline.widths, c = centres;
            for (int i = 2; i + 2 < OutlineColumns; ++i) {
                std::vector<std::pair<double, double>> five;
                for (int k = i - 2; k <= i + 2; ++k)
                    five.emplace_back(w[std::size_t(k)], c[std::size_t(k)]);
                std::nth_element(five.begin(), five.begin() + 2, five.end());
                outline.widths[std::size_t(i)] = five[2].first;
                centres[std::size_t(i)] = five[2].second;
            }
        }

        // The body's width: typical of the widest columns, leaving out the end caps' bulge.
        std::vector<double> present;
        for (double w : outline.widths)
            if (w > 0)
                present.push_back(w);
        if (present.size() < 4)
            return outline;
        const double widest = percentile(present, 0.95);
        std::vector<double> wide;
        for (double w : present)
            if (w >= 0.5 * widest)
                wide.push_back(w);
        outline.width = percentile(wide, 0.5);
        // A part filling the whole grid is no part on a background: the line lies on something
        // as large as the photo, or the background could not be told.
        if (outline.width < 3 || outline.width > 0.85 * 2 * reach || wide.size() < 4)
            return outline;

        // The axis: a line through the wide columns' centres, refitted without the outliers a
        // shadow or a neighbouring part makes.
        std::vector<int> use;
        for (int i = 0; i < OutlineColumns; ++i)
            if (outline.widths[std::size_t(i)] >= WideFraction * outline.width)
                use.push_back(i);
        for (int pass = 0; pass < 2; ++pass) {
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
                    < 0.2 * outline.width)
                    kept.push_back(i);
            if (kept.size() < 3)
                break;
            use = kept;
        }
        std::vector<double> near;
        for (int i : use)
            near.push_back(nearSides[std::size_t(i)]);
        outline.lineHalfWidth = percentile(near, 0.5);
        outline.found = std::fabs(outline.slope) < 0.3;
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

} // namespace

double FractionOf(const Profile &profile, double sample)
{
    const double last = std::max<double>(1.0, double(profile.samples.size()) - 1);
    return profile.from + (profile.to - profile.from) * sample / last;
}

Profile SampleProfile(const RgbImage &image, PixelPoint first, PixelPoint second)
{
    Profile profile;
    const double dx = second.x - first.x, dy = second.y - first.y;
    const double fullLength = std::hypot(dx, dy);
    if (!std::isfinite(first.x) || !std::isfinite(first.y) || !std::isfinite(second.x)
        || !std::isfinite(second.y) || !std::isfinite(fullLength)) {
        profile.check = LineCheck::NotFinite;
        return profile;
    }
    double t0 = 0, t1 = 1;
    if (!image.pixels || image.width < 2 || image.height < 2
        || !clipToPhoto(first, second, image.width, image.height, t0, t1)) {
        profile.check = LineCheck::OutsidePhoto;
        return profile;
    }
    Frame f;
    f.x0 = first.x + dx * t0;
    f.y0 = first.y + dy * t0;
    f.length = fullLength * (t1 - t0);
    if (f.length < 2)
        return profile;
    f.ux = dx / fullLength;
    f.uy = dy / fullLength;
    f.nx = -f.uy;
    f.ny = f.ux;
    profile.from = t0;
    profile.to = t1;

    const Sampler sampler(image);
    const Outline outline = findOutline(sampler, f);
    profile.outlined = outline.found;
    profile.bodyWidth = outline.width;
    profile.hasBackground = outline.hasBackground;
    profile.background = outline.background;

    // Along the body's own axis where its outline was found; else along the line, in a strip
    // a fortieth of its length each side.
    double halfWidth = std::max(1.0, f.length / 40);
    double ax = f.ux, ay = f.uy, cx = f.nx, cy = f.ny, offset = 0, slope = 0;
    if (outline.found) {
        // A line well inside the body is kept, sampled as far as the part reaches on its nearer
        // side: a shadow along one side widens the outline and would draw the axis into it.
        // A line near an edge moves to the outline's axis.
        const bool inside = outline.lineHalfWidth >= InsideLine * outline.width / 2;
        halfWidth = SampledWidth * (inside ? outline.lineHalfWidth : outline.width / 2);
        offset = inside ? 0 : outline.offset;
        slope = inside ? 0 : outline.slope;
        const double norm = std::hypot(1.0, slope);
        cx = (f.nx - slope * f.ux) / norm;
        cy = (f.ny - slope * f.uy) / norm;
    } else if (outline.cropped) {
        // A photo cropped to the body: across as much of it as the photo holds, so that a
        // highlight along the line is the few, not the many.
        halfWidth = std::max(halfWidth,
            std::min(SampledWidth * distanceToEdges(f, image.width, image.height), f.length / 12));
    }

    const int count = std::clamp(static_cast<int>(f.length) + 1, 2, MaxProfileSamples);
    const int rows = std::clamp(static_cast<int>(2 * halfWidth) | 1, 5, 31);
    const double du = f.length / (count - 1), dv = 2 * halfWidth / (rows - 1);
    const bool spread = du > 1.5 || dv > 1.5;
    profile.pixelsPerSample = du;
    profile.samples.resize(std::size_t(count));
    std::vector<LinearRgb> across;
    std::vector<double> light;
    std::vector<LinearRgb> paint;
    const double outlineStep = f.length / (OutlineColumns - 1);
    for (int i = 0; i < count; ++i) {
        const double u = i * du;
        const double mx = f.x0 + ax * u + f.nx * (offset + slope * u);
        const double my = f.y0 + ay * u + f.ny * (offset + slope * u);
        across.clear();
        for (int j = 0; j < rows; ++j) {
            const double v = -halfWidth + j * dv;
            LinearRgb c;
            if (sampler.cell(
                    mx + cx * v, my + cy * v, ax * du, ay * du, cx * dv, cy * dv, spread, c))
                across.push_back(c);
        }
        ProfileSample &s = profile.samples[std::size_t(i)];
        if (outline.found) {
            const double at = u / outlineStep;
            const int k = std::min(static_cast<int>(at), OutlineColumns - 2);
            const double w = outline.widths[std::size_t(k)] * (k + 1 - at)
                + outline.widths[std::size_t(k + 1)] * (at - k);
            s.wide = w >= WideFraction * outline.width;
        }
        if (int(across.size()) * 2 < rows)
            continue;
        s.inside = true;

        light.clear();
        for (const LinearRgb &c : across)
            light.push_back(Luminance(c));
        const double median = percentile(light, 0.5);
        const double mean = std::max(
            1e-4, std::accumulate(light.begin(), light.end(), 0.0) / double(light.size()));
        s.sheen = (percentile(light, 0.9) - percentile(light, 0.1)) / mean;

        // The paint: the middle of the shaded pixels, glints and clipped ones left out.
        paint.clear();
        for (std::size_t k = 0; k < across.size(); ++k) {
            const LinearRgb &c = across[k];
            const bool clipped = std::max({ c.r, c.g, c.b }) >= ClippedLevel;
            if (!clipped && light[k] <= GlintRatio * median)
                paint.push_back(c);
        }
        s.colour = paint.size() < 2 ? MedianColour(across) : MiddleByLight(paint, 15, 65);
    }
    return profile;
}

} // namespace Photo
