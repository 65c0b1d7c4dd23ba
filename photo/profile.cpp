#include "photo/profile.h"

#include "photo/paints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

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

    // Keeps the log of a black sample's luminance finite.
    constexpr double DarkestLuminance = 1e-5;

    // Samples of one paint in the same light lie this close, give or take noise and JPEG: in rg
    // chromaticity, and in log luminance.
    constexpr double AlikeChroma = 0.03;
    constexpr double AlikeLogLight = 0.3;

    // A cylinder is shaded across and along: its own paint spans this much in log luminance.
    constexpr double BodyShading = 1.05;

    // A colour's chromaticity and log luminance, to tell alike colours apart from the light.
    struct Tone
    {
        Chroma chroma;
        double logY = 0;
    };

    Tone toneOf(const LinearRgb &c)
    {
        return { ChromaOf(c), std::log(std::max(Luminance(c), DarkestLuminance)) };
    }

    // Of one paint, in the same light give or take the noise.
    bool alike(const Tone &x, const Tone &y)
    {
        return std::hypot(x.chroma.r - y.chroma.r, x.chroma.g - y.chroma.g) < AlikeChroma
            && std::fabs(x.logY - y.logY) < AlikeLogLight;
    }

    double logBrightnessRatio(const LinearRgb &x, const LinearRgb &y)
    {
        return std::log(
            std::max(Luminance(x), DarkestLuminance) / std::max(Luminance(y), DarkestLuminance));
    }

    // The body's own colour is near the body's median in hue and within a wide range of
    // brightness.
    bool bodyLike(const LinearRgb &c, const BodySpan &body)
    {
        return ChromaDistance(c, body.measured) < body.chromaTolerance
            && std::fabs(logBrightnessRatio(c, body.measured)) < BodyShading;
    }

    // The lamps a photo is taken under, in kelvin, and the step the locus is drawn at.
    constexpr double WarmestLamp = 2400;
    constexpr double CoolestLight = 10000;
    constexpr double LocusStep = 100;

    // Kim et al.'s fit of the Planckian locus in CIE xy, as linear sRGB of luminance 1.
    LinearRgb planckianLight(double t)
    {
        const double x = t <= 4000
            ? -0.2661239e9 / (t * t * t) - 0.2343589e6 / (t * t) + 0.8776956e3 / t + 0.179910
            : -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t) + 0.2226347e3 / t + 0.240390;
        const double y = t <= 2222
            ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
            : t <= 4000 ? -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867
                        : 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
        const double X = x / y, Y = 1.0, Z = (1 - x - y) / y;
        return { std::max(0.0, 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z),
            std::max(0.0, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z),
            std::max(0.0, 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z) };
    }

    const std::vector<Chroma> &lampLocus()
    {
        static const std::vector<Chroma> locus = [] {
            std::vector<Chroma> points;
            for (double t = WarmestLamp; t <= CoolestLight; t += LocusStep)
                points.push_back(ChromaOf(planckianLight(t)));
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
        { 64, 164, 224 }, // sky blue, brighter than the common blue
        { 226, 214, 176 }, // cream
        { 200, 212, 196 }, // greenish white
    };

    // Resistor bodies are two to four times as long as they are wide.
    constexpr double MinimumElongation = 1.6;

    // The light a body paint implies must be a lamp's; of the lamps, a camera's white balance
    // makes the neutral ones likelier.
    constexpr double NeutralPreference = 0.25;

    // A white background is this much lighter than the body on it, at least, and this near a
    // lamp's or daylight's colour.
    constexpr double WhiteOverBody = 1.25;
    constexpr double WhiteNearLamp = 0.05;
    // A background this bright in any channel is clipped: it tells neither the light's colour
    // nor its strength.
    constexpr double ClippedBackground = 0.93;
    // A body less than this share as light as a white ground is a dark paint (a grey-brown one),
    // not beige in shade, which photos show a sixth as light as the ground or lighter.
    constexpr double DarkBodyOnWhite = 0.13;
    // Such a body's paint is its share of the ground's light times this: the body is read from
    // its shaded pixels, the ground from all of its own.
    constexpr double DarkBodyLift = 1.5;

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

    // Whether the line shows a white ground beside the body: lighter than it, near a lamp's colour
    // and not clipped.
    bool onWhiteGround(const Profile &line, const LinearRgb &measured)
    {
        if (!line.hasBackground)
            return false;
        const LinearRgb &bg = line.background;
        const bool bright = Luminance(bg) > WhiteOverBody * Luminance(measured);
        const bool white = DistanceFromLampLight({ 1, 1, 1 }, bg) < WhiteNearLamp;
        const bool clipped = std::max({ bg.r, bg.g, bg.b }) >= ClippedBackground;
        return bright && white && !clipped;
    }

    // A body's paint as a white reference shows it, at the exposure of the body paint nearest in
    // colour: how white the reference is nobody knows.
    LinearRgb atPaintExposure(const LinearRgb &d)
    {
        LinearRgb nearest = fromPaint(BeigeBodyPaint);
        for (const LinearRgb &paint : bodyPaints())
            if (ChromaDistance(paint, d) < ChromaDistance(nearest, d))
                nearest = paint;
        return WithLuminanceOf(d, nearest);
    }

    // The background tells the light's colour, as a camera's grey card; how white it is nobody
    // knows, so the exposure is that of the body paint nearest in colour, but for a body far
    // darker than the ground, whose paint is as dark as it looks beside it: balanced to a light
    // paint, its bands would all turn pale.
    LinearRgb daylightFromWhite(const LinearRgb &measured, const LinearRgb &bg)
    {
        const LinearRgb d = Ratio(measured, bg, 1e-3);
        const double share = Luminance(measured) / std::max(Luminance(bg), DarkestLuminance);
        if (share < DarkBodyOnWhite) {
            const double k = DarkBodyLift * share / std::max(Luminance(d), DarkestLuminance);
            return { d.r * k, d.g * k, d.b * k };
        }
        return atPaintExposure(d);
    }

    // The body paint whose light would be the likeliest lamp.
    LinearRgb likeliestBodyPaint(const LinearRgb &measured)
    {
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

    // A tinned lead is grey metal: along its middle it shows the light's own colour, whatever
    // the lamp, the camera's balance or the ground. It is taken where the line runs on along a
    // lead for at least LeadShareOfLine of its samples clear of the body's stretch (by LeadClear
    // of its length), lighter than the body, standing out from the ground, and alike along it
    // within LeadSpread in rg chromaticity: a lead that mirrors the ground or a copper one varies.
    constexpr int LeadShareOfLine = 40; // a fortieth
    constexpr int LeadClear = 10; // a tenth
    constexpr double LeadSpread = 0.03;
    constexpr int FewestLeadSamples = 4; // on a short line: fewer are a glint or a shadow's rim

    bool leadLight(const Profile &line, const LinearRgb &measured, int from, int to, LinearRgb &out)
    {
        const std::vector<ProfileSample> &profile = line.samples;
        const int n = static_cast<int>(profile.size());
        const int clear = (to - from) / LeadClear;
        std::vector<LinearRgb> lead;
        for (int i = 0; i < n; ++i) {
            const ProfileSample &s = profile[std::size_t(i)];
            if ((i >= from - clear && i < to + clear) || !s.inside || s.wide)
                continue;
            const LinearRgb &c = s.centre;
            if (Luminance(c) > Luminance(measured) && !LikeBackground(line, c))
                lead.push_back(c);
        }
        if (int(lead.size()) < std::max(FewestLeadSamples, n / LeadShareOfLine))
            return false;
        out = MedianColour(lead);
        std::vector<double> spread;
        for (const LinearRgb &c : lead)
            spread.push_back(ChromaDistance(c, out));
        return medianOf(spread) < LeadSpread;
    }

    // The body's paint under daylight: from a white background where there is one; else the body
    // paint whose light would be the likeliest lamp.
    LinearRgb daylightOf(const LinearRgb &measured, const Profile &line)
    {
        if (onWhiteGround(line, measured))
            return daylightFromWhite(measured, line.background);
        return likeliestBodyPaint(measured);
    }

    // The lead tells the light's hue, not how light the paint is: beside a white ground, as
    // light as the body paint nearest that hue; else as light as the paint `without` the body
    // is taken for without the lead, a metal's glint being no measure of the exposure.
    LinearRgb daylightFromLead(const LinearRgb &measured, const LinearRgb &lead,
        const Profile &line, const LinearRgb &without)
    {
        const LinearRgb d = Ratio(measured, lead, 1e-3);
        if (onWhiteGround(line, measured))
            return atPaintExposure(d);
        return WithLuminanceOf(d, without);
    }

    // Fewer samples than this hold no body with its bands.
    constexpr int FewestSamples = 8;

    // Without an outline, the body is sought away from the line's ends: this share of the line
    // at each end is taken for leads.
    constexpr int LeadShare = 5; // a fifth

    // In the outline, a hole this share of the line (and at least MinOutlineHole samples) is a
    // white or silver band that matched the background.
    constexpr int OutlineHoleShare = 15;
    constexpr int MinOutlineHole = 2;

    // The body is at least DarkestBody as light as its stretch BrightTenths tenths of the way
    // up in light: the lightest tenth is glints and white bands, and a dark blue body under
    // white and yellow bands is a tenth as light as they are.
    constexpr double DarkestBody = 0.1;
    constexpr std::size_t BrightTenths = 9;

    // The body's colour covers at least this share of what stands out from the ground along its
    // stretch: bands cover much of it.
    constexpr int CommonestShare = 8; // an eighth

    // The body's chromaticity strays this many times its samples' upper quartile of scatter, held
    // between the bounds: noise and JPEG scatter its hue, the bands stray further.
    constexpr double ToleranceOverScatter = 3.0;
    constexpr double FewestChromaTolerance = 0.04;
    constexpr double MostChromaTolerance = 0.07;

    // A solid run of body colour is this share of the line, and at least MinSolidRun samples:
    // shorter ones are a band's blur or a cap's shade that matches the paint.
    constexpr int SolidRunShare = 100;
    constexpr int MinSolidRun = 3;

    // A body shorter than this share of the line is no body: the line crosses some other thing.
    constexpr int ShortestBodyShare = 8;

    // A body found less than this many times as long as wide is sought on past bands crowded
    // against its ends (a body is two to four times as long), across gaps up to its own length.
    constexpr double CrowdedElongation = 2.0;

    // A band against an end cap may leave no solid run of body colour past it: it is sought
    // beyond the body's end, begun within PastEndReach of the body's length and nearly a
    // band wide (PastEndBand; a band is about 0.085 of the body).
    constexpr double PastEndReach = 0.05;
    constexpr double PastEndBand = 0.07;
    constexpr double PastEndLongest = 0.2; // a band and its blur into the cap's shade
    // And it is kept only as wide as this share of the bands on the body, and no wider than
    // PastEndWidest of them: wider, it is a lead or the ground past a body found without outline.
    constexpr double PastEndWidth = 0.75;
    constexpr double PastEndWidest = 2.0;
    // Where no outline was found (a photo cropped close round the body), a band is sought past
    // the body's solid run too, up to CroppedReach of the body's length, where the line holds
    // more than CroppedRoom of it there: an end cap with a band on it, lit unlike the middle of
    // the body, may wear no colour of the body's.
    constexpr double CroppedReach = 0.2;
    constexpr double CroppedRoom = 0.1;

    // The longest run of samples where the part is as wide as a body, holes of a white or silver
    // band bridged: its first and last sample, first -1 where there is none.
    std::pair<int, int> longestWideRun(const std::vector<ProfileSample> &profile)
    {
        const int n = static_cast<int>(profile.size());
        const int bridge = std::max(MinOutlineHole, n / OutlineHoleShare);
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
        return { bestFrom, bestTo };
    }

    // The sample of [from, to) whose colour the most samples there share, leaving out the darkest:
    // bands may cover much of the stretch, the end caps' shade some, and shade and shadow only
    // darken. -1 where no colour covers enough of what stands out from the ground there.
    int commonestSample(const Profile &line, const std::vector<Tone> &tones, int from, int to)
    {
        const std::vector<ProfileSample> &profile = line.samples;
        std::vector<int> counts(profile.size(), 0);
        std::vector<double> light;
        // Only samples that stand out from the ground count: a lead's stretch on wood, taken
        // for part of the body where the grain is as wide, is no vote for its colour.
        std::vector<char> counted(profile.size(), 0);
        for (int j = from; j < to; ++j)
            counted[std::size_t(j)] = profile[std::size_t(j)].inside
                && !LikeBackground(line, profile[std::size_t(j)].colour);
        for (int i = from; i < to; ++i) {
            if (!profile[static_cast<std::size_t>(i)].inside)
                continue;
            light.push_back(Luminance(profile[static_cast<std::size_t>(i)].colour));
            int neighbours = 0;
            for (int j = from; j < to; ++j)
                neighbours += counted[std::size_t(j)]
                    && alike(tones[std::size_t(i)], tones[std::size_t(j)]);
            counts[std::size_t(i)] = neighbours;
        }
        std::sort(light.begin(), light.end());
        const double bright = light.empty() ? 0 : light[light.size() * BrightTenths / 10];
        int bestIndex = -1, bestCount = 0;
        for (int i = from; i < to; ++i) {
            const int count = counts[std::size_t(i)];
            const double y = Luminance(profile[static_cast<std::size_t>(i)].colour);
            if (y < DarkestBody * bright || LikeBackground(line, profile[std::size_t(i)].colour))
                continue;
            if (count > bestCount)
                bestIndex = i, bestCount = count;
        }
        const auto standing = std::count(counted.begin(), counted.end(), 1);
        if (bestIndex < 0 || bestCount < standing / CommonestShare)
            return -1;
        return bestIndex;
    }

    // Noise and JPEG scatter the body's hue; the tolerance follows, short of the bands'.
    double chromaToleranceOf(const std::vector<ProfileSample> &profile,
        const std::vector<Tone> &tones, int from, int to, const LinearRgb &measured)
    {
        std::vector<double> scatter;
        const Tone tone = toneOf(measured);
        for (int j = from; j < to; ++j)
            if (alike(tone, tones[std::size_t(j)]))
                scatter.push_back(
                    ChromaDistance(profile[static_cast<std::size_t>(j)].colour, measured));
        std::sort(scatter.begin(), scatter.end());
        return std::clamp(ToleranceOverScatter * scatter[scatter.size() * 3 / 4],
            FewestChromaTolerance, MostChromaTolerance);
    }

    // From start by step within [from, to), the first sample of the first solid run of body
    // colour, -1 where there is none: past a lead, a shadow or an end cap turned from the light,
    // as the caps wear the body's paint.
    int firstSolidRun(const std::vector<ProfileSample> &profile, const BodySpan &body, int from,
        int to, int start, int step)
    {
        const int solid = std::max(MinSolidRun, static_cast<int>(profile.size()) / SolidRunShare);
        int run = 0;
        for (int i = start; i >= from && i < to; i += step) {
            const ProfileSample &s = profile[static_cast<std::size_t>(i)];
            run = s.inside && bodyLike(s.colour, body) ? run + 1 : 0;
            if (run == solid)
                return i - step * (solid - 1);
        }
        return -1;
    }

    // Where a sample lies on the part as wide as a body and stands out from the ground.
    bool onWidePart(const Profile &line, const ProfileSample &s)
    {
        return s.inside && s.wide && !LikeBackground(line, s.colour);
    }

    // An end cap's shoulder turns to other light than the body's middle (the sky, the ground
    // around) and looks greyer: it strays further from the body's hue, up to this many times its
    // tolerance, towards neutral, within the body's range of light. A gold or brown band against
    // the cap is of much the body's hue, but no greyer.
    constexpr double CapHue = 2.0;

    bool capLike(const LinearRgb &c, const BodySpan &body)
    {
        if (bodyLike(c, body))
            return true;
        const LinearRgb grey { 1, 1, 1 };
        return ChromaDistance(c, body.measured) < CapHue * body.chromaTolerance
            && ChromaDistance(c, grey) < ChromaDistance(body.measured, grey)
            && std::fabs(logBrightnessRatio(c, body.measured)) < BodyShading;
    }

    // Past the body's end (`edge`, the first sample beyond it, stepping by `step`) within the
    // outline's stretch [from, to): the far end of a run of samples not of the body's colour where
    // the part is as wide as the body, `shortest` to `longest` long and begun within `reach` of
    // the edge, where the first solid run of body colour stopped short of a band against the end
    // cap; `edge` where there is none. A longer run is no band: more of the part than was taken
    // for the body. A dark blue or grey band may look no more unlike the ground than a shadow on
    // it does, but where the part is that wide it is the part.
    int bandPastEnd(const Profile &line, const BodySpan &body, int from, int to, int edge, int step,
        int reach, int shortest, int longest)
    {
        const std::vector<ProfileSample> &profile = line.samples;
        int run = 0;
        int near = edge; // the cap reaches on this far: the band is begun within reach of it
        for (int i = edge; i >= from && i < to; i += step) {
            const ProfileSample &s = profile[std::size_t(i)];
            const bool part = s.inside && s.wide;
            if (part && !capLike(s.colour, body)) {
                if (run == 0 && std::abs(i - near) > reach)
                    break;
                if (++run > longest)
                    return edge;
                continue;
            }
            if (run >= shortest)
                return i;
            if (!part || std::abs(i - near) > reach)
                break;
            if (!bodyLike(s.colour, body))
                near = i;
            run = 0;
        }
        return run >= shortest ? (step > 0 ? to : from - 1) : edge;
    }

    // From the body's end `edge` outward by `step` within the outline's stretch [from, to): the
    // furthest sample of body colour reached through runs of other colours no longer than `gap`,
    // the part going on all the way. Bands crowded against an end cap leave no solid run of body
    // colour between them, only a sample or two.
    int bodyPastBands(
        const Profile &line, const BodySpan &body, int from, int to, int edge, int step, int gap)
    {
        const std::vector<ProfileSample> &profile = line.samples;
        int end = edge;
        for (int i = edge + step; i >= from && i < to && std::abs(i - end) <= gap; i += step) {
            const ProfileSample &s = profile[std::size_t(i)];
            if (!onWidePart(line, s))
                break;
            if (bodyLike(s.colour, body))
                end = i;
        }
        return end;
    }

} // namespace

const std::vector<LinearRgb> &BodyPaintColours()
{
    return bodyPaints();
}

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
    if (n < FewestSamples)
        return body;

    // Where the outline was found, the body's stretch is where the part is as wide as a body,
    // if that is longer than it is wide: a lead or a part crossing the line is not.
    int from = n / LeadShare, to = n * (LeadShare - 1) / LeadShare;
    bool outlined = false;
    if (line.outlined) {
        const auto [first, last] = longestWideRun(profile);
        const double length = (last - first) * line.pixelsPerSample;
        if (first >= 0 && length >= MinimumElongation * line.bodyWidth) {
            from = first;
            to = last + 1;
            outlined = true;
        }
    }

    // Each sample's chromaticity and log luminance are worked out once: the count of alike
    // samples compares every pair.
    std::vector<Tone> tones(static_cast<std::size_t>(n));
    for (int i = from; i < to; ++i)
        tones[std::size_t(i)] = toneOf(profile[static_cast<std::size_t>(i)].colour);
    const int commonest = commonestSample(line, tones, from, to);
    if (commonest < 0)
        return body;
    std::vector<LinearRgb> alikeColours;
    for (int j = from; j < to; ++j)
        if (alike(tones[std::size_t(commonest)], tones[std::size_t(j)]))
            alikeColours.push_back(profile[static_cast<std::size_t>(j)].colour);
    body.measured = MedianColour(alikeColours);
    body.daylight = daylightOf(body.measured, line);
    LinearRgb lead;
    if (outlined && leadLight(line, body.measured, from, to, lead)) {
        body.leadSeen = true;
        body.withoutLeads = body.daylight;
        body.daylight = daylightFromLead(body.measured, lead, line, body.withoutLeads);
    }
    body.paint = body.daylight.b > body.daylight.r ? BodyPaint::Blue : BodyPaint::Beige;
    body.chromaTolerance = chromaToleranceOf(profile, tones, from, to, body.measured);

    // The body runs between the solid runs of its colour nearest each end of its stretch; the
    // whole line's, where there is no outline.
    if (!outlined)
        from = 0, to = n;
    const int begin = firstSolidRun(profile, body, from, to, from, 1);
    const int last = firstSolidRun(profile, body, from, to, to - 1, -1);
    if (begin < 0 || last < 0 || last - begin < n / ShortestBodyShare)
        return body;
    body.begin = begin;
    body.end = last + 1;
    const int solidLength = body.end - body.begin;
    if (outlined && solidLength * line.pixelsPerSample < CrowdedElongation * line.bodyWidth) {
        body.begin = bodyPastBands(line, body, from, to, body.begin, -1, solidLength);
        body.end = bodyPastBands(line, body, from, to, body.end - 1, 1, solidLength) + 1;
    }
    body.bandsBegin = body.begin;
    body.bandsEnd = body.end;
    if (outlined) {
        const int length = body.end - body.begin;
        const int reach = std::max(1, static_cast<int>(PastEndReach * length));
        const int shortest = std::max(MinSolidRun, static_cast<int>(PastEndBand * length));
        const int longest = std::max(shortest, static_cast<int>(PastEndLongest * length));
        body.bandsEnd = bandPastEnd(line, body, from, to, body.end, 1, reach, shortest, longest);
        body.bandsBegin
            = bandPastEnd(line, body, from, to, body.begin - 1, -1, reach, shortest, longest) + 1;
    } else {
        const int length = body.end - body.begin;
        const int reach = static_cast<int>(CroppedReach * length);
        const int room = static_cast<int>(CroppedRoom * length);
        if (body.begin > room)
            body.bandsBegin = std::max(0, body.begin - reach);
        if (n - body.end > room)
            body.bandsEnd = std::min(n, body.end + reach);
    }
    body.found = true;
    return body;
}

namespace {

    // The body beside a sample is the median of this share of the body's samples (at least
    // MinSideSamples) on either side, leaving out the BleedSamples next to a band, whose colour
    // bleeds into them.
    constexpr int SideShare = 30;
    constexpr int MinSideSamples = 3;
    constexpr int BleedSamples = 2;

    // A sample of the body's own paint in shade or light is no band, however the shade falls;
    // only within this share of the body's tolerance of its hue, though: a grey band blurred
    // into beige comes near it.
    constexpr double OwnHue = 0.5;

    // Sheen is a spread over the mean; noise gives any surface this much of it.
    constexpr double SheenFloor = 0.05;
    // A sample that shines this many times as much as the body's median is metal, not lacquer.
    constexpr double MetalOverBody = 3.0;
    // A run that shines twice as much is offered as a faint band: the reading decides.
    constexpr double MetalRunOverBody = 2.0;

    // The body's own scatter from its paint, in CIEDE2000, where none of it could be told.
    constexpr double UnknownScatter = 2.0;

    // A band stands out from the body's own scatter by these factors: all of it by the low one,
    // somewhere by the high one, each held between the bounds.
    constexpr double LowBandContrast = 3.0;
    constexpr double HighBandContrast = 5.0;
    constexpr double MinLowBandContrast = 4.0;
    constexpr double MaxLowBandContrast = 7.0;
    constexpr double MinHighBandContrast = 7.0;
    constexpr double MaxHighBandContrast = 12.0;

    // A band is typically this fraction of the body's length wide; a run longer than
    // LongestBand times that is bands whose gaps the blur filled, split no nearer its ends than
    // SplitMargin times it.
    constexpr double TypicalBand = 0.085;
    constexpr double LongestBand = 1.6;
    constexpr double SplitMargin = 0.30;

    // A band is at least this share of the body long (and MinBandSamples): shorter is noise.
    constexpr int ShortestBandShare = 33;
    constexpr int MinBandSamples = 2;
    // Beyond the outermost bands a run down to this share is offered too: a tolerance band on
    // the end cap's curve is seen narrower than it is printed.
    constexpr int ShortestEndBandShare = 40;

    // A hole in a run this share of the body (and at least MinGlintHole) is a glint, too short
    // for the gap between bands.
    constexpr int GlintHoleShare = 60;
    constexpr int MinGlintHole = 1;

    // A run narrower than this fraction of the typical band is the blend at a band's edge, unless
    // its contrast reaches this many times the high threshold.
    constexpr double NarrowBand = 0.55;
    constexpr double NarrowBandContrast = 2.0;

    // A faint run stands out by this fraction of a band's thresholds.
    constexpr double FaintBandContrast = 0.6;

    // A band's colour is measured in its middle: this share of its width at each edge is blurred
    // into the body. Of what is left, the samples from BandLightFrom to BandLightTo percent up in
    // luminance: a glint along the band, like one across it, only adds light.
    constexpr int EdgeShare = 4;
    constexpr int BandLightFrom = 20;
    constexpr int BandLightTo = 60;

    // Samples [from, to) of the body's stretch.
    using Span = std::pair<int, int>;

    // Each sample of the body's stretch balanced against the body beside it, and how far it then
    // lies from the body's daylight paint.
    struct Balanced
    {
        std::vector<char> isBody; // the sample wears the body's colour
        std::vector<double> shine; // log of its sheen over the body's
        std::vector<LinearRgb> colour;
        std::vector<double> difference; // CIEDE2000
    };

    // How far a band stands out and how long it is, along this body.
    struct BandLimits
    {
        double low = 0; // all of a band is above this difference
        double high = 0; // and somewhere above this
        double expected = 0; // a typical band's length, samples
        int shortest = 0; // samples
        int shortestAtEnd = 0; // samples, beyond the outermost bands
        int bridge = 0; // the longest hole a run keeps, samples
    };

    // The median colour of the body's samples from i by step, up to the first `take` clear of a
    // band's bleed, and in `where` the first of them; the body's median where there are none.
    LinearRgb bodyBeside(const std::vector<ProfileSample> &profile, const BodySpan &body,
        const std::vector<char> &isBody, int i, int step, int &where)
    {
        const int begin = body.begin, length = body.end - body.begin;
        const int take = std::max(MinSideSamples, length / SideShare);
        std::vector<LinearRgb> side;
        int j = i;
        int skipped = 0;
        while (j >= 0 && j < length && int(side.size()) < take) {
            if (isBody[std::size_t(j)]) {
                if (skipped >= BleedSamples || (j != i && isBody[std::size_t(j - step)])) {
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
    }

    // A band of the body's hue but darker, a gold one say, is no shade: shade along the body
    // changes slowly, while a band dips below the body on both sides within a band's width or
    // so. The body's light on each side is the upper quartile of its samples within DipReach
    // typical bands (at least DipSideShare of them there); a dip below DipRatio of the dimmer
    // side is taken from the body as far as it stays below DipEdgeRatio (a blurred band's
    // edges are shallower), where that is as long as a band.
    constexpr double DipReach = 1.5;
    constexpr int DipSideShare = 3; // a third
    constexpr double DipRatio = 0.7;
    constexpr double DipEdgeRatio = 0.85;
    constexpr std::size_t UpperQuartile = 4;

    void takeLightDips(
        const std::vector<ProfileSample> &profile, const BodySpan &body, std::vector<char> &isBody)
    {
        const int begin = body.begin, length = body.end - body.begin;
        const double expected = TypicalBand * length;
        const int reach = std::max(2, static_cast<int>(DipReach * expected));
        std::vector<double> light(std::size_t(length), 0.0);
        for (int i = 0; i < length; ++i)
            light[std::size_t(i)] = Luminance(profile[std::size_t(begin + i)].colour);
        const auto sideLight = [&](int from, int to, double &out) {
            std::vector<double> side;
            for (int j = std::max(0, from); j < std::min(length, to); ++j)
                if (isBody[std::size_t(j)])
                    side.push_back(light[std::size_t(j)]);
            if (int(side.size()) * DipSideShare < reach)
                return false;
            const std::size_t k = side.size() - 1 - side.size() / UpperQuartile;
            std::nth_element(side.begin(), side.begin() + std::ptrdiff_t(k), side.end());
            out = side[k];
            return true;
        };
        // How far each sample lies below the dimmer side; 1 where it cannot be told.
        std::vector<double> below(std::size_t(length), 1.0);
        for (int i = 0; i < length; ++i) {
            double left = 0, right = 0;
            if (isBody[std::size_t(i)] && sideLight(i - reach, i + 1, left)
                && sideLight(i, i + reach + 1, right))
                below[std::size_t(i)]
                    = light[std::size_t(i)] / std::max(std::min(left, right), DarkestLuminance);
        }
        const int shortest = std::max(MinBandSamples, length / ShortestBandShare);
        for (int i = 0; i < length;) {
            int j = i;
            double deepest = 1;
            while (j < length && below[std::size_t(j)] < DipEdgeRatio)
                deepest = std::min(deepest, below[std::size_t(j)]), ++j;
            if (deepest < DipRatio && j - i >= shortest && j - i <= LongestBand * expected)
                std::fill(isBody.begin() + i, isBody.begin() + j, 0);
            i = std::max(j, i + 1);
        }
    }

    // A glossy body mirrors the lamp along a stripe: there the body looks lighter and paler, its
    // own colour with the lamp's nearly white light added in every channel, and the light
    // spreads across it as over metal. Such a sample is the body, not a band, where what it adds
    // lies within GlossHue of neutral in rg chromaticity and lightens it less than a glint does
    // (GlossLightest, the samples' own glint limit). A white or silver band on a coloured body
    // adds the body's complement, far from neutral, or takes light from one channel.
    constexpr double GlossHue = 0.06;
    constexpr double GlossLightest = 1.6;

    bool glossLike(const LinearRgb &c, const BodySpan &body)
    {
        const LinearRgb &m = body.measured;
        const LinearRgb added { c.r - m.r, c.g - m.g, c.b - m.b };
        if (added.r <= 0 || added.g <= 0 || added.b <= 0
            || Luminance(c) > GlossLightest * Luminance(m))
            return false;
        return ChromaDistance(added, { 1, 1, 1 }) < GlossHue;
    }

    // The body beside each sample: the colours beside it on either side, interpolated between
    // them; the sample balanced so that this local body looks as the body's daylight paint.
    Balanced balanceAlongBody(const std::vector<ProfileSample> &profile, const BodySpan &body)
    {
        const int begin = body.begin, length = body.end - body.begin;
        const LinearRgb reference = body.daylight;
        const Lab referenceLab = ToLab(reference);
        Balanced out;
        out.isBody.resize(static_cast<std::size_t>(length));
        std::vector<double> sheen;
        std::vector<char> gloss(std::size_t(length), 0);
        for (int i = 0; i < length; ++i) {
            const ProfileSample &s = profile[std::size_t(begin + i)];
            gloss[std::size_t(i)] = glossLike(s.colour, body);
            out.isBody[std::size_t(i)] = bodyLike(s.colour, body) || gloss[std::size_t(i)];
            if (out.isBody[std::size_t(i)])
                sheen.push_back(s.sheen);
        }
        // A gold or silver band may wear the body's hue, darker; it shines as lacquer does not.
        const double bodySheen = SheenFloor + (sheen.empty() ? 0.0 : medianOf(sheen));
        out.shine.assign(std::size_t(length), 0.0);
        for (int i = 0; i < length; ++i) {
            const double over = (profile[std::size_t(begin + i)].sheen + SheenFloor) / bodySheen;
            out.shine[std::size_t(i)] = std::log(over);
            if (over > MetalOverBody && !gloss[std::size_t(i)])
                out.isBody[std::size_t(i)] = 0;
        }
        takeLightDips(profile, body, out.isBody);
        out.colour.assign(std::size_t(length), LinearRgb {});
        out.difference.assign(std::size_t(length), 0.0);
        for (int i = 0; i < length; ++i) {
            int left = -1, right = -1;
            const LinearRgb l = bodyBeside(profile, body, out.isBody, i, -1, left);
            const LinearRgb r = bodyBeside(profile, body, out.isBody, i, 1, right);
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
            out.colour[std::size_t(i)] = { c.r * gains.r, c.g * gains.g, c.b * gains.b };
            const bool shade = out.isBody[std::size_t(i)]
                && ChromaDistance(c, body.measured) < OwnHue * body.chromaTolerance;
            out.difference[std::size_t(i)]
                = shade ? 0.0 : Ciede2000(ToLab(out.colour[std::size_t(i)]), referenceLab);
        }
        return out;
    }

    // The thresholds follow the body's own scatter: a pale body's bands differ from it less, and
    // its noise is less too.
    BandLimits limitsFor(const Balanced &balanced)
    {
        const int length = static_cast<int>(balanced.difference.size());
        std::vector<double> own;
        for (int i = 0; i < length; ++i)
            if (balanced.isBody[std::size_t(i)])
                own.push_back(balanced.difference[std::size_t(i)]);
        const double scatter = own.empty() ? UnknownScatter : medianOf(own);
        BandLimits limits;
        limits.low = std::clamp(LowBandContrast * scatter, MinLowBandContrast, MaxLowBandContrast);
        limits.high
            = std::clamp(HighBandContrast * scatter, MinHighBandContrast, MaxHighBandContrast);
        limits.expected = TypicalBand * length;
        limits.shortest = std::max(MinBandSamples, length / ShortestBandShare);
        limits.shortestAtEnd = std::max(MinBandSamples, length / ShortestEndBandShare);
        limits.bridge = std::max(MinGlintHole, length / GlintHoleShare);
        return limits;
    }

    // A run reaches out to where its difference falls below this share of its peak: a blurred
    // band's edges slope, and a faint or thin band clears the thresholds only in its middle.
    constexpr double EdgeOfPeak = 0.4;

    // Runs above `lowest` that reach `peakAt` somewhere, holes up to `bridge` long bridged.
    std::vector<Span> runsAbove(
        const std::vector<double> &difference, double lowest, double peakAt, int bridge)
    {
        const int length = static_cast<int>(difference.size());
        std::vector<Span> found;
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
                const double edge = EdgeOfPeak * peak;
                const int before = found.empty() ? 0 : found.back().second;
                int from = i, to = j;
                while (from > before && difference[std::size_t(from - 1)] > edge)
                    --from;
                while (to < length && difference[std::size_t(to)] > edge
                    && difference[std::size_t(to)] <= lowest)
                    ++to;
                if (!found.empty() && from - found.back().second <= bridge)
                    found.back().second = to;
                else
                    found.emplace_back(from, to);
                j = to;
            }
            i = j;
        }
        return found;
    }

    // The difference smoothed over three samples, for the valleys between bands.
    std::vector<double> smoothed(const std::vector<double> &difference)
    {
        const int length = static_cast<int>(difference.size());
        std::vector<double> smooth(difference);
        for (int i = 1; i + 1 < length; ++i)
            smooth[std::size_t(i)]
                = (difference[std::size_t(i - 1)] + 2 * difference[std::size_t(i)]
                      + difference[std::size_t(i + 1)])
                / 4;
        return smooth;
    }

    // Blur fills the gap between two bands: what is left of it dips below both bands' peaks by
    // this share, or the bands beside it differ in colour by AlikeBands (CIEDE2000).
    constexpr double ValleyDip = 0.8;
    constexpr double AlikeBands = 8.0;

    bool partsBands(
        const Balanced &balanced, const std::vector<double> &smooth, int from, int valley, int to)
    {
        const auto peak = [&](int a, int b) {
            return *std::max_element(smooth.begin() + a, smooth.begin() + b);
        };
        if (smooth[std::size_t(valley)]
            < ValleyDip * std::min(peak(from, valley), peak(valley + 1, to)))
            return true;
        const auto colourOf = [&](int a, int b) {
            return MedianColour(
                std::vector<LinearRgb>(balanced.colour.begin() + a, balanced.colour.begin() + b));
        };
        return Ciede2000(ToLab(colourOf(from, valley)), ToLab(colourOf(valley + 1, to)))
            >= AlikeBands;
    }

    // A run longer than any band split at its deepest valleys, each part kept that is long enough
    // for a band; not where the valley neither dips nor parts two colours: that is one wide band.
    void splitAtValleys(int from, int to, const Balanced &balanced,
        const std::vector<double> &smooth, const BandLimits &limits, std::vector<Span> &spans)
    {
        const int margin = std::max(1, static_cast<int>(SplitMargin * limits.expected));
        if (to - from > LongestBand * limits.expected && to - from > 2 * margin + 2) {
            int valley = from + margin;
            for (int i = valley; i < to - margin; ++i)
                if (smooth[std::size_t(i)] < smooth[std::size_t(valley)])
                    valley = i;
            if (partsBands(balanced, smooth, from, valley, to)) {
                splitAtValleys(from, valley, balanced, smooth, limits, spans);
                splitAtValleys(valley + 1, to, balanced, smooth, limits, spans);
                return;
            }
        }
        if (to - from >= limits.shortestAtEnd)
            spans.emplace_back(from, to);
    }

    double peakOf(const std::vector<double> &difference, const Span &span)
    {
        double peak = 0;
        for (int i = span.first; i < span.second; ++i)
            peak = std::max(peak, difference[std::size_t(i)]);
        return peak;
    }

    // Bands are printed alike: a run much narrower than the others (`typical` wide) is the
    // blend at an edge. Not where it stands out as a band does (a band on an end cap's curve
    // looks narrower), nor beyond the outermost bands, clear of them by BeyondBands bridges (a
    // blurred tolerance band shows only its middle): those go to `narrow`, offered as faint. A run
    // shorter than a band is offered only there.
    constexpr int BeyondBands = 2;

    std::vector<Span> keepAlikeWidths(const std::vector<Span> &spans,
        const std::vector<double> &difference, const BandLimits &limits, int typical,
        std::vector<Span> &narrow)
    {
        std::vector<Span> kept, lesser;
        for (const Span &span : spans) {
            if (span.second - span.first < limits.shortest)
                lesser.push_back(span);
            else if (span.second - span.first >= NarrowBand * typical)
                kept.push_back(span);
            else if (peakOf(difference, span) >= NarrowBandContrast * limits.high)
                narrow.push_back(span);
            else
                lesser.push_back(span);
        }
        if (kept.empty())
            return kept;
        const int clear = BeyondBands * limits.bridge;
        const auto [first, last] = std::minmax_element(kept.begin(), kept.end());
        for (const Span &span : lesser)
            if (span.second + clear <= first->first || span.first >= last->second + clear)
                narrow.push_back(span);
        return kept;
    }

    // The runs that stand out as bands (first the strong ones, `strong` of them, then the faint
    // ones), not yet in order along the body.
    std::vector<Span> bandSpans(
        const Balanced &balanced, const BandLimits &limits, std::size_t &strong)
    {
        const std::vector<double> &difference = balanced.difference;
        const std::vector<double> smooth = smoothed(difference);
        std::vector<Span> spans;
        for (const auto &[from, to] : runsAbove(difference, limits.low, limits.high, limits.bridge))
            splitAtValleys(from, to, balanced, smooth, limits, spans);
        int typical = 0;
        std::vector<Span> narrow; // offered as faint runs
        if (spans.size() > 1) {
            std::vector<int> widths;
            for (const auto &[from, to] : spans)
                if (to - from >= limits.shortest)
                    widths.push_back(to - from);
            typical = widths.empty() ? 0 : medianOf(widths);
            spans = keepAlikeWidths(spans, difference, limits, typical, narrow);
        } else if (!spans.empty() && spans[0].second - spans[0].first < limits.shortest) {
            spans.clear(); // beyond no band: too short for one
        }
        // Faint runs clear of those and of the narrow ones: a gold or silver band on a pale body
        // may differ from it little, and the reading decides whether it is one.
        strong = spans.size();
        spans.insert(spans.end(), narrow.begin(), narrow.end());
        const int bridge = limits.bridge;
        const auto offer = [&](const std::vector<Span> &runs) {
            const std::ptrdiff_t found = std::ptrdiff_t(spans.size());
            for (const auto &[from, to] : runs) {
                const bool clear
                    = std::none_of(spans.begin(), spans.begin() + found, [&](const Span &s) {
                          return from < s.second + bridge && to > s.first - bridge;
                      });
                if (clear && to - from >= limits.shortest
                    && (typical == 0 || to - from >= NarrowBand * typical)
                    && to - from <= LongestBand * limits.expected)
                    spans.emplace_back(from, to);
            }
        };
        offer(runsAbove(
            difference, FaintBandContrast * limits.low, FaintBandContrast * limits.high, bridge));
        // And runs that shine as metal where their colour tells nothing: a gold band that
        // mirrors the body beside it.
        const double metal = std::log(MetalRunOverBody);
        offer(runsAbove(balanced.shine, metal, metal, bridge));
        return spans;
    }

    // A run's colour, sheen and contrast, from the middle of it.
    BandRun measuredRun(const std::vector<ProfileSample> &profile, const BodySpan &body,
        const Balanced &balanced, const Span &span, double sheenOfBody)
    {
        const auto &[from, to] = span;
        const int trim = (to - from) / EdgeShare;
        std::vector<LinearRgb> middle;
        std::vector<double> sheen;
        double contrast = 0;
        for (int i = from + trim; i < to - trim; ++i) {
            middle.push_back(balanced.colour[std::size_t(i)]);
            sheen.push_back(profile[std::size_t(body.begin + i)].sheen);
            contrast += balanced.difference[std::size_t(i)];
        }
        BandRun run;
        run.begin = body.begin + from;
        run.end = body.begin + to;
        run.colour = MiddleByLight(middle, BandLightFrom, BandLightTo);
        run.sheen = (SheenFloor + medianOf(sheen)) / sheenOfBody;
        run.contrast = contrast / double(middle.size());
        return run;
    }

} // namespace

std::vector<BandRun> FindBands(const Profile &line, const BodySpan &found)
{
    const std::vector<ProfileSample> &profile = line.samples;
    std::vector<BandRun> runs;
    if (!found.found)
        return runs;
    BodySpan body = found;
    body.begin = found.bandsBegin;
    body.end = found.bandsEnd;
    const Balanced balanced = balanceAlongBody(profile, body);
    std::size_t strong = 0;
    const std::vector<Span> spans = bandSpans(balanced, limitsFor(balanced), strong);

    std::vector<double> bodySheen;
    for (int i = 0; i < body.end - body.begin; ++i)
        if (balanced.isBody[std::size_t(i)])
            bodySheen.push_back(profile[std::size_t(body.begin + i)].sheen);
    const double sheenOfBody = SheenFloor + (bodySheen.empty() ? 0.0 : medianOf(bodySheen));
    for (std::size_t k = 0; k < spans.size(); ++k) {
        BandRun run = measuredRun(profile, body, balanced, spans[k], sheenOfBody);
        run.faint = k >= strong;
        const int middle = (run.begin + run.end) / 2;
        run.pastEnd = middle < found.begin || middle >= found.end;
        runs.push_back(run);
    }
    // A run past an end as wide as a band is one printed against the cap; a narrower one is the
    // cap's own rim or glint, a much wider one a lead or the ground.
    std::vector<int> widths;
    for (const BandRun &run : runs)
        if (!run.pastEnd && !run.faint)
            widths.push_back(run.end - run.begin);
    const double bandWidth = widths.empty() ? 0.0 : medianOf(widths);
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                   [&](const BandRun &run) {
                       const int width = run.end - run.begin;
                       return run.pastEnd
                           && (width < PastEndWidth * bandWidth
                               || (bandWidth > 0 && width > PastEndWidest * bandWidth));
                   }),
        runs.end());
    std::sort(runs.begin(), runs.end(),
        [](const BandRun &a, const BandRun &b) { return a.begin < b.begin; });
    return runs;
}

} // namespace Photo
