#include "photo/profile.h"

#include "photo/paints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace Photo {

namespace {

    template <typename T> T medianOf(std::vector<T> &values)
    {
        const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), mid, values.end());
        return *mid;
    }

    LinearRgb fromPaint(PaintColor p)
    {
        return LinearFromSrgb(p.r, p.g, p.b);
    }

    // A colour's chromaticity and log luminance, to tell alike colours apart from the light.
    struct Tone
    {
        Chroma chroma;
        double logY = 0;
    };

    Tone toneOf(const LinearRgb &c)
    {
        return { ChromaOf(c), std::log(std::max(Luminance(c), 1e-5)) };
    }

    // Of one paint, in the same light give or take the noise.
    bool alike(const Tone &x, const Tone &y)
    {
        return std::hypot(x.chroma.r - y.chroma.r, x.chroma.g - y.chroma.g) < 0.03
            && std::fabs(x.logY - y.logY) < 0.3;
    }

    double logBrightnessRatio(const LinearRgb &x, const LinearRgb &y)
    {
        return std::log(std::max(Luminance(x), 1e-5) / std::max(Luminance(y), 1e-5));
    }

    // The body's own colour is near the body's median in hue and within a wide range of
    // brightness: a cylinder is shaded across and along.
    bool bodyLike(const LinearRgb &c, const BodySpan &body)
    {
        return ChromaDistance(c, body.measured) < body.chromaTolerance
            && std::fabs(logBrightnessRatio(c, body.measured)) < 1.05;
    }

    const std::vector<Chroma> &lampLocus()
    {
        static const std::vector<Chroma> locus = [] {
            std::vector<Chroma> points;
            for (double t = 2400; t <= 10000; t += 100) {
                // Kim et al.'s fit of the Planckian locus in CIE xy.
                const double x = t <= 4000 ? -0.2661239e9 / (t * t * t) - 0.2343589e6 / (t * t)
                        + 0.8776956e3 / t + 0.179910
                                           : -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t)
                        + 0.2226347e3 / t + 0.240390;
                const double y = t <= 2222
                    ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
                    : t <= 4000
                    ? -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867
                    : 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
                const double X = x / y, Y = 1.0, Z = (1 - x - y) / y;
                const LinearRgb rgb { std::max(0.0, 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z),
                    std::max(0.0, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z),
                    std::max(0.0, 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z) };
                points.push_back(ChromaOf(rgb));
            }
            return points;
        }();
        return locus;
    }

    // Body paints makers use, as under daylight: the one nearest what is seen, the camera's
    // own white balance taken as roughly right, is taken where the background tells nothing of
    // the light.
    constexpr PaintColor BodyPaints[] = {
        BeigeBodyPaint, BlueBodyPaint, { 64, 140, 140 }, // teal
        { 44, 72, 140 }, // dark blue
        { 226, 214, 176 }, // cream
        { 200, 212, 196 }, // greenish white
    };

    // Resistor bodies are two to four times as long as they are wide.
    constexpr double MinimumElongation = 1.6;

    // The light a body paint implies must be a lamp's; of the lamps, a camera's white balance
    // makes the neutral ones likelier.
    constexpr double NeutralPreference = 0.25;

    // Each body paint under daylight, linear.
    const std::vector<LinearRgb> &bodyPaints()
    {
        static const std::vector<LinearRgb> paints = [] {
            std::vector<LinearRgb> linear;
            for (const PaintColor &p : BodyPaints)
                linear.push_back(fromPaint(p));
            return linear;
        }();
        return paints;
    }

    // The body's paint under daylight: from a white background where there is one, as a camera's
    // grey card; else the body paint whose light would be the likeliest lamp.
    LinearRgb daylightOf(const LinearRgb &measured, const Profile &line)
    {
        if (line.hasBackground) {
            const LinearRgb &bg = line.background;
            const bool bright = Luminance(bg) > 1.25 * Luminance(measured);
            const bool white = DistanceFromLampLight({ 1, 1, 1 }, bg) < 0.05;
            // A clipped background tells neither the light's colour nor its strength.
            const bool clipped = std::max({ bg.r, bg.g, bg.b }) >= 0.93;
            if (bright && white && !clipped) {
                // The background tells the light's colour; how white it is nobody knows, so the
                // exposure is that of the body paint nearest in colour.
                const LinearRgb d = Ratio(measured, bg, 1e-3);
                LinearRgb nearest = fromPaint(BeigeBodyPaint);
                for (const LinearRgb &paint : bodyPaints())
                    if (ChromaDistance(paint, d) < ChromaDistance(nearest, d))
                        nearest = paint;
                const double k = Luminance(nearest) / std::max(Luminance(d), 1e-6);
                return { d.r * k, d.g * k, d.b * k };
            }
        }
        LinearRgb best = fromPaint(BeigeBodyPaint);
        double bestCost = 1e9;
        for (const LinearRgb &paint : bodyPaints()) {
            const double cost = DistanceFromLampLight(paint, measured)
                + NeutralPreference * ChromaDistance(Ratio(measured, paint, 1e-6), { 1, 1, 1 });
            if (cost < bestCost)
                bestCost = cost, best = paint;
        }
        return best;
    }

    // The body is at least this fraction as light as the lightest of its stretch (a tenth of it
    // left out, for glints and white bands).
    constexpr double DarkestBody = 0.2;

    // A run narrower than this fraction of the typical band is the blend at a band's edge, unless
    // its contrast reaches this many times the high threshold.
    constexpr double NarrowBand = 0.55;
    constexpr double NarrowBandContrast = 2.0;

    // A faint run stands out by this fraction of a band's thresholds.
    constexpr double FaintBandContrast = 0.6;

    // A band stands out from the body's own scatter by these factors: all of it by the low one,
    // somewhere by the high one.
    constexpr double LowBandContrast = 3.0;
    constexpr double HighBandContrast = 5.0;
    constexpr double MinLowBandContrast = 4.0;
    constexpr double MinHighBandContrast = 7.0;

} // namespace

LinearRgb BodyReference(BodyPaint paint)
{
    return fromPaint(paint == BodyPaint::Blue ? BlueBodyPaint : BeigeBodyPaint);
}

double DistanceFromLampLight(const LinearRgb &paint, const LinearRgb &measured)
{
    const Chroma c = ChromaOf(Ratio(measured, paint, 1e-6));
    double best = 1e9;
    for (const Chroma &p : lampLocus())
        best = std::min(best, std::hypot(c.r - p.r, c.g - p.g));
    return best;
}

BodySpan FindBody(const Profile &line)
{
    BodySpan body;
    const std::vector<ProfileSample> &profile = line.samples;
    const int n = static_cast<int>(profile.size());
    if (n < 8)
        return body;

    // Where the outline was found, the body is the longest stretch of body-wide samples, a
    // white or silver band that matched the background bridged.
    int from = n / 5, to = n * 4 / 5;
    bool outlined = false;
    if (line.outlined) {
        const int bridge = std::max(2, n / 15);
        int bestFrom = -1, bestTo = -1, runFrom = -1, last = -1;
        for (int i = 0; i <= n; ++i) {
            const bool wide
                = i < n && profile[std::size_t(i)].wide && profile[std::size_t(i)].inside;
            if (wide) {
                if (runFrom >= 0 && i - last > bridge + 1) {
                    if (last - runFrom > bestTo - bestFrom)
                        bestFrom = runFrom, bestTo = last;
                    runFrom = -1;
                }
                if (runFrom < 0)
                    runFrom = i;
                last = i;
            }
        }
        if (runFrom >= 0 && last - runFrom > bestTo - bestFrom)
            bestFrom = runFrom, bestTo = last;
        // A body is longer than it is wide; a lead or a part crossing the line is not.
        const double length = (bestTo - bestFrom) * line.pixelsPerSample;
        if (bestFrom >= 0 && length >= MinimumElongation * line.bodyWidth) {
            from = bestFrom;
            to = bestTo + 1;
            outlined = true;
        }
    }

    // The commonest colour of the stretch in hue and brightness, leaving out the darkest:
    // bands may cover much of it, the end caps' shade some, and shade and shadow only darken.
    // Each sample's chromaticity and log luminance are worked out once: the count compares
    // every pair.
    std::vector<Tone> tones(static_cast<std::size_t>(n));
    for (int i = from; i < to; ++i)
        tones[std::size_t(i)] = toneOf(profile[static_cast<std::size_t>(i)].colour);
    auto near = [&](int i, int j) { return alike(tones[std::size_t(i)], tones[std::size_t(j)]); };
    std::vector<int> counts(std::size_t(n), 0);
    std::vector<double> light;
    for (int i = from; i < to; ++i) {
        if (!profile[static_cast<std::size_t>(i)].inside)
            continue;
        light.push_back(Luminance(profile[static_cast<std::size_t>(i)].colour));
        int neighbours = 0;
        for (int j = from; j < to; ++j)
            neighbours += profile[static_cast<std::size_t>(j)].inside && near(i, j);
        counts[std::size_t(i)] = neighbours;
    }
    std::sort(light.begin(), light.end());
    const double bright = light.empty() ? 0 : light[light.size() * 9 / 10];
    int bestIndex = -1, bestCount = 0;
    for (int i = from; i < to; ++i) {
        const int count = counts[std::size_t(i)];
        const double y = Luminance(profile[static_cast<std::size_t>(i)].colour);
        if (y < DarkestBody * bright)
            continue;
        if (count > bestCount)
            bestIndex = i, bestCount = count;
    }
    if (bestIndex < 0 || bestCount < (to - from) / 8)
        return body;
    std::vector<LinearRgb> commonest;
    for (int j = from; j < to; ++j)
        if (near(bestIndex, j))
            commonest.push_back(profile[static_cast<std::size_t>(j)].colour);
    body.measured = MedianColour(commonest);
    body.daylight = daylightOf(body.measured, line);
    body.paint = body.daylight.b > body.daylight.r ? BodyPaint::Blue : BodyPaint::Beige;

    // Noise and JPEG scatter the body's hue; the tolerance follows, short of the bands'.
    std::vector<double> scatter;
    const Tone measured = toneOf(body.measured);
    for (int j = from; j < to; ++j)
        if (alike(measured, tones[std::size_t(j)]))
            scatter.push_back(
                ChromaDistance(profile[static_cast<std::size_t>(j)].colour, body.measured));
    std::sort(scatter.begin(), scatter.end());
    body.chromaTolerance = std::clamp(3.0 * scatter[scatter.size() * 3 / 4], 0.04, 0.07);

    // From each end of the stretch inwards, past a lead, a shadow or an end cap turned from
    // the light, to the first solid run of body colour: the caps wear the body's paint.
    const int solid = std::max(3, n / 100);
    auto isBody = [&](int i) {
        const ProfileSample &s = profile[static_cast<std::size_t>(i)];
        return s.inside && bodyLike(s.colour, body);
    };
    auto firstStretch = [&](int start, int step) {
        int run = 0;
        for (int i = start; i >= from && i < to; i += step) {
            run = isBody(i) ? run + 1 : 0;
            if (run == solid)
                return i - step * (solid - 1);
        }
        return -1;
    };
    if (!outlined)
        from = 0, to = n;
    const int begin = firstStretch(from, 1);
    const int last = firstStretch(to - 1, -1);
    if (begin < 0 || last < 0 || last - begin < n / 8)
        return body;
    body.begin = begin;
    body.end = last + 1;
    body.found = true;
    return body;
}

std::vector<BandRun> FindBands(const Profile &line, const BodySpan &body)
{
    const std::vector<ProfileSample> &profile = line.samples;
    std::vector<BandRun> runs;
    if (!body.found)
        return runs;
    const int begin = body.begin, end = body.end, length = end - begin;
    const LinearRgb reference = body.daylight;
    const Lab referenceLab = ToLab(reference);

    // The body beside each sample: the median of the nearest body samples on either side,
    // leaving out the two next to a band, whose colour bleeds; interpolated between the sides.
    std::vector<char> isBody(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        isBody[std::size_t(i)] = bodyLike(profile[std::size_t(begin + i)].colour, body);
    const int take = std::max(3, length / 30);
    auto sideColour = [&](int i, int step, int &where) {
        std::vector<LinearRgb> side;
        int j = i;
        int skipped = 0;
        while (j >= 0 && j < length && int(side.size()) < take) {
            if (isBody[std::size_t(j)]) {
                if (skipped >= 2 || (j != i && isBody[std::size_t(j - step)])) {
                    side.push_back(profile[std::size_t(begin + j)].colour);
                    if (side.size() == 1)
                        where = j;
                } else {
                    ++skipped;
                }
            }
            j += step;
        }
        return side.empty() ? body.measured : MedianColour(side);
    };

    std::vector<LinearRgb> balanced(std::size_t(length), LinearRgb {});
    std::vector<double> difference(std::size_t(length), 0.0);
    for (int i = 0; i < length; ++i) {
        int left = -1, right = -1;
        const LinearRgb l = sideColour(i, -1, left);
        const LinearRgb r = sideColour(i, 1, right);
        double w = 0.5;
        if (left < 0 && right >= 0)
            w = 0;
        else if (right < 0 && left >= 0)
            w = 1;
        else if (left >= 0 && right > left)
            w = double(right - i) / (right - left);
        const LinearRgb local { l.r * w + r.r * (1 - w), l.g * w + r.g * (1 - w),
            l.b * w + r.b * (1 - w) };
        const LinearRgb &c = profile[std::size_t(begin + i)].colour;
        const LinearRgb gains = Ratio(reference, local, 1e-5);
        balanced[std::size_t(i)] = { c.r * gains.r, c.g * gains.g, c.b * gains.b };
        // The body's own paint in shade or light is no band, however the shade falls; only
        // its own hue, though: a grey band blurred into beige comes near it.
        const bool shade = isBody[std::size_t(i)]
            && ChromaDistance(c, body.measured) < 0.5 * body.chromaTolerance;
        difference[std::size_t(i)]
            = shade ? 0.0 : Ciede2000(ToLab(balanced[std::size_t(i)]), referenceLab);
    }

    // The thresholds follow the body's own scatter: a pale body's bands differ from it less,
    // and its noise is less too.
    std::vector<double> own;
    for (int i = 0; i < length; ++i)
        if (isBody[std::size_t(i)])
            own.push_back(difference[std::size_t(i)]);
    const double scatter = own.empty() ? 2.0 : medianOf(own);
    const double low = std::clamp(LowBandContrast * scatter, MinLowBandContrast, 7.0);
    const double high = std::clamp(HighBandContrast * scatter, MinHighBandContrast, 12.0);
    const double expected = 0.085 * length;
    const int shortest = std::max(2, length / 33);
    const int bridge = std::max(1, length / 60);
    std::vector<double> smooth(difference);
    for (int i = 1; i + 1 < length; ++i)
        smooth[std::size_t(i)] = (difference[std::size_t(i - 1)] + 2 * difference[std::size_t(i)]
                                     + difference[std::size_t(i + 1)])
            / 4;
    // Runs above the low threshold that reach the high one somewhere, holes too short for a
    // gap between bands (a glint) bridged. A run longer than any band is bands whose gaps the
    // blur filled: it is split at its deepest valley.
    auto runsAbove = [&](double lowest, double peakAt) {
        std::vector<std::pair<int, int>> found;
        for (int i = 0; i < length;) {
            if (difference[std::size_t(i)] <= lowest) {
                ++i;
                continue;
            }
            int j = i;
            double peak = 0;
            while (j < length && difference[std::size_t(j)] > lowest)
                peak = std::max(peak, difference[std::size_t(j)]), ++j;
            if (peak > peakAt) {
                if (!found.empty() && i - found.back().second <= bridge)
                    found.back().second = j;
                else
                    found.emplace_back(i, j);
            }
            i = j;
        }
        return found;
    };
    const std::vector<std::pair<int, int>> merged = runsAbove(low, high);
    std::vector<std::pair<int, int>> spans;
    std::function<void(int, int)> split = [&](int from, int to) {
        const int margin = static_cast<int>(0.45 * expected);
        if (to - from > 1.6 * expected && to - from > 2 * margin + 2) {
            int valley = from + margin;
            for (int i = valley; i < to - margin; ++i)
                if (smooth[std::size_t(i)] < smooth[std::size_t(valley)])
                    valley = i;
            split(from, valley);
            split(valley + 1, to);
            return;
        }
        if (to - from >= shortest)
            spans.emplace_back(from, to);
    };
    for (const auto &[from, to] : merged)
        split(from, to);
    // Bands are printed alike: a run much narrower than the others is the blend at an edge,
    // unless it stands out as a band does; a band on an end cap's curve looks narrower.
    auto peakOf = [&](const std::pair<int, int> &span) {
        double peak = 0;
        for (int i = span.first; i < span.second; ++i)
            peak = std::max(peak, difference[std::size_t(i)]);
        return peak;
    };
    int typical = 0;
    std::vector<std::pair<int, int>> narrow; // offered as faint runs
    if (spans.size() > 1) {
        std::vector<int> widths;
        for (const auto &[from, to] : spans)
            widths.push_back(to - from);
        typical = medianOf(widths);
        std::vector<std::pair<int, int>> kept;
        for (const auto &span : spans) {
            if (span.second - span.first >= NarrowBand * typical)
                kept.push_back(span);
            else if (peakOf(span) >= NarrowBandContrast * high)
                narrow.push_back(span);
        }
        spans = kept;
    }
    // Faint runs clear of those: a gold or silver band on a pale body may differ from it little,
    // and the reading decides whether it is one.
    const std::size_t strong = spans.size();
    spans.insert(spans.end(), narrow.begin(), narrow.end());
    for (const auto &[from, to] : runsAbove(FaintBandContrast * low, FaintBandContrast * high)) {
        const bool clear = std::none_of(spans.begin(), spans.begin() + std::ptrdiff_t(strong),
            [&](const auto &s) { return from < s.second + bridge && to > s.first - bridge; });
        if (clear && to - from >= shortest && (typical == 0 || to - from >= NarrowBand * typical)
            && to - from <= 1.6 * expected)
            spans.emplace_back(from, to);
    }

    std::vector<double> bodySheen;
    for (int i = 0; i < length; ++i)
        if (isBody[std::size_t(i)])
            bodySheen.push_back(profile[std::size_t(begin + i)].sheen);
    // Sheen is a spread over the mean; noise gives any surface this much of it.
    constexpr double sheenFloor = 0.05;
    const double sheenOfBody = sheenFloor + (bodySheen.empty() ? 0.0 : medianOf(bodySheen));

    for (std::size_t k = 0; k < spans.size(); ++k) {
        const auto &[from, to] = spans[k];
        // The middle of the band: its edges are blurred into the body.
        const int trim = (to - from) / 4;
        std::vector<LinearRgb> middle;
        std::vector<double> sheen;
        double contrast = 0;
        for (int i = from + trim; i < to - trim; ++i) {
            middle.push_back(balanced[std::size_t(i)]);
            sheen.push_back(profile[std::size_t(begin + i)].sheen);
            contrast += difference[std::size_t(i)];
        }
        BandRun run;
        run.begin = begin + from;
        run.end = begin + to;
        // A glint along the band, like one across it, only adds light.
        run.colour = MiddleByLight(middle, 20, 60);
        run.sheen = (sheenFloor + medianOf(sheen)) / sheenOfBody;
        run.contrast = contrast / double(middle.size());
        run.faint = k >= strong;
        runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end(),
        [](const BandRun &a, const BandRun &b) { return a.begin < b.begin; });
    return runs;
}

} // namespace Photo
