#include "photo/reading.h"

#include "photo/paints.h"

#include "colorcode/eseries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Photo {

namespace {

    // Band costs are the colour model's negative log likelihood times this, so that they weigh
    // against the priors below as colour differences did.
    constexpr double ModelScale = 2.0;
    constexpr double TypicalSpreadVolume = 8.0 * 6.0 * 8.0 * 0.4;
    constexpr double MaxSheenZ = 2.5;

    double correlationDeterminant(const PaintModel &m)
    {
        const auto &[la, lb, ab] = m.correlation;
        return 1 + 2 * la * lb * ab - la * la - lb * lb - ab * ab;
    }

    // The squared distance z'R^-1 z of the standardised colour, R the paint's correlations.
    double correlatedSquare(const PaintModel &m, double zL, double za, double zb)
    {
        const auto &[la, lb, ab] = m.correlation;
        // R's cofactors; R is symmetric.
        const double cLL = 1 - ab * ab, caa = 1 - lb * lb, cbb = 1 - la * la;
        const double cLa = lb * ab - la, cLb = la * ab - lb, cab = la * lb - ab;
        const double q = cLL * zL * zL + caa * za * za + cbb * zb * zb
            + 2 * (cLa * zL * za + cLb * zL * zb + cab * za * zb);
        return q / correlationDeterminant(m);
    }

} // namespace

std::array<double, BandColorCount> PaintDistances(const LinearRgb &colour, double sheen)
{
    const Lab lab = ToLab(colour);
    const double logSheen = std::log(std::max(sheen, 1e-3));
    std::array<double, BandColorCount> distances {};
    for (const PaintModel &m : PaintModels) {
        const double zL = (lab.L - m.mean.L) / m.spread.L, za = (lab.a - m.mean.a) / m.spread.a,
                     zb = (lab.b - m.mean.b) / m.spread.b;
        const double colour = correlatedSquare(m, zL, za, zb);
        // Sheen tells metal from lacquer, but a glint or a flat print can mislead it: it may
        // not outweigh the colour.
        const double zs = std::clamp((logSheen - m.sheen) / m.sheenSpread, -MaxSheenZ, MaxSheenZ);
        // The negative log likelihood of a normal spread, a widely spread colour paying for
        // the room it takes.
        const double spreadCost
            = std::log(m.spread.L * m.spread.a * m.spread.b * m.sheenSpread / TypicalSpreadVolume)
            + 0.5 * std::log(correlationDeterminant(m));
        distances[static_cast<std::size_t>(m.color)]
            = ModelScale * (0.5 * (colour + zs * zs) + spreadCost);
    }
    return distances;
}

LinearRgb TypicalColour(BandColor color)
{
    return FromLab(PaintModels[static_cast<std::size_t>(color)].mean);
}

namespace {

    enum class Role { Digit, Multiplier, Tolerance };

    // Costs the priors add, in CIEDE2000 units. Values outside the E series are not made: one
    // read there has a band misread, dearer than a band that looks a fair way off its paint.
    constexpr double BlackFirstDigit = 6.0;
    constexpr double OutsideSeries = 12.0;
    // Three digits in E192 but not E96 are rarer than E96, commoner than none; so are two in E24
    // but not E12, which kits and stock hold far less.
    constexpr double OnlyInE192 = 2.0;
    constexpr double OnlyInE24 = 1.0;
    constexpr double RareMultiplier = 5.0;
    // A value of 10^RareValuePower ohms (100 MΩ) and more is rare: kits and stock end at 10 or
    // 22 MΩ.
    constexpr int RareValuePower = 8;
    // Of four bands, gold and silver tolerances are the common ones; brown and red, made mostly
    // as five bands, much less; the others all but never. Of five, gold and silver are less
    // common than the finer ones.
    constexpr double FourBandBrownOrRed = 3.0;
    constexpr double FourBandRareTolerance = 6.0;
    // Silver (±10 %) is made far less than gold (±5 %) nowadays.
    constexpr double FourBandSilver = 1.5;
    constexpr double FiveBandGoldOrSilver = 1.5;
    constexpr double GapWeight = 4.0;
    // The gap's evidence, in band widths, counts up to this much either way: a long lead or an
    // end cap's shadow makes a gap wide without telling more.
    constexpr double MostGapEvidence = 2.0;
    // The digits and the multiplier are printed evenly spaced: centre to centre, the widest of
    // their gaps over the narrowest costs UnevenWeight a unit of its log beyond UnevenSlack (a
    // band on an end cap's curve is seen nearer its neighbour). A cap's rim or a glint read as a
    // band between two lies much nearer one of them.
    constexpr double UnevenSlack = 1.5;
    constexpr double UnevenWeight = 8;
    // A bound on what a partial reading can still cost is left this much room for rounding: a
    // sum taken in another order may differ in its last bits.
    constexpr double BoundSlack = 1e-9;
    // Keeps the band widths' mean above zero.
    constexpr double NarrowestMeanWidth = 1e-3;
    // Three bands (±20 %) are rarer than four or five.
    constexpr double ThreeBands = 10.0;
    // Bands are printed alike: one this many times as wide as the middle one is two, or a
    // shadow with one.
    constexpr double UnlikeWidths = 2.0;
    // A reading another one nearly ties, the same way round or the other, is never sure.
    constexpr double LeastSureMargin = 1.0;
    // Each band is read as one of its this many nearest paints its place allows: the others
    // cost too much to win.
    constexpr int CandidatesPerBand = 4;
    // Bands of one resistor are seen under one light: two of one paint look alike (CIELAB
    // distance mostly under SameSlack in the tuning photos), two of different paints apart
    // (mostly over ApartSlack, even red and brown). A reading that gives alike bands different
    // paints, or unlike ones the same, costs up to these, by how far the pair strays.
    constexpr double SamePaintApart = 4.0;
    constexpr double OtherPaintsAlike = 2.0;
    constexpr double SameSlack = 10.0;
    constexpr double ApartSlack = 16.0;
    constexpr double PairScale = 10.0;

    // The series the priors look a value up in, by their place in PreferredSeries.
    constexpr std::size_t E12 = 1;
    constexpr std::size_t E24 = 2;
    constexpr std::size_t E96 = 4;
    constexpr std::size_t E192 = 5;
    static_assert(PreferredSeries[E12].name == "E12" && PreferredSeries[E24].name == "E24"
            && PreferredSeries[E96].name == "E96" && PreferredSeries[E192].name == "E192",
        "the series the reading weighs are where it looks for them");

    bool allowed(Role role, BandColor color)
    {
        const BandTableIndexes indexes = TableIndexesOf(color);
        switch (role) {
        case Role::Digit:
            return indexes.digit >= 0;
        case Role::Multiplier:
            return indexes.multiplier >= 0;
        case Role::Tolerance:
            return indexes.tolerance >= 0;
        }
        return false;
    }

    std::vector<Role> rolesFor(std::size_t count)
    {
        if (count == 3)
            return { Role::Digit, Role::Digit, Role::Multiplier };
        if (count == 4)
            return { Role::Digit, Role::Digit, Role::Multiplier, Role::Tolerance };
        return { Role::Digit, Role::Digit, Role::Digit, Role::Multiplier, Role::Tolerance };
    }

    // Whether the significand of that many digits is in a series up to the finest one given.
    bool inSeries(int significand, int digits, std::size_t finest)
    {
        for (std::size_t s = 0; s <= finest; ++s) {
            const ESeries &series = PreferredSeries[s];
            if (series.digits == digits
                && std::find(series.values, series.values + series.count, significand)
                    != series.values + series.count)
                return true;
        }
        return false;
    }

    // What the tolerance band (the last of four or five) makes likely.
    double toleranceCost(std::size_t n, BandColor t)
    {
        if (n == 4) {
            if (t == BandColor::Brown || t == BandColor::Red)
                return FourBandBrownOrRed;
            if (t == BandColor::Silver)
                return FourBandSilver;
            if (t != BandColor::Gold)
                return FourBandRareTolerance;
        } else if (n == 5 && (t == BandColor::Gold || t == BandColor::Silver)) {
            return FiveBandGoldOrSilver;
        }
        return 0;
    }

    // What the digits make likely: a first digit that is not black, a value in its E series (E24
    // for two digits, E96 or E24 and a zero for three, E192 a little less). Made into a table once,
    // as every reading weighed asks.
    double significandCost(int significand, int digits)
    {
        const auto costOf = [](int value, int digits) {
            double cost = value < (digits == 3 ? 100 : 10) ? BlackFirstDigit : 0;
            // Five-band parts are mostly sold in E24 values, the third digit a zero, E96 lacking
            // many of them (330, 510).
            const bool inItsSeries = digits == 2
                ? inSeries(value, 2, E24)
                : inSeries(value, 3, E96) || (value % 10 == 0 && inSeries(value / 10, 2, E24));
            if (!inItsSeries)
                cost += digits == 3 && inSeries(value, 3, E192) ? OnlyInE192 : OutsideSeries;
            else if (digits == 2 && !inSeries(value, 2, E12))
                cost += OnlyInE24;
            return cost;
        };
        const auto tableOf = [&](int values, int digits) {
            std::array<double, 1000> table {};
            for (int v = 0; v < values; ++v)
                table[std::size_t(v)] = costOf(v, digits);
            return table;
        };
        static const std::array<double, 1000> two = tableOf(100, 2), three = tableOf(1000, 3);
        return (digits == 2 ? two : three)[std::size_t(significand)];
    }

    double multiplierCost(BandColor m, int digits)
    {
        const int power = TableIndexesOf(m).multiplier - 2;
        return power + digits > RareValuePower ? RareMultiplier : 0;
    }

    int significandOf(const std::vector<BandColor> &colors, int digits)
    {
        int significand = 0;
        for (int i = 0; i < digits; ++i)
            significand = significand * 10 + TableIndexesOf(colors[std::size_t(i)]).digit;
        return significand;
    }

    // What the code makes likely or rare, whatever the colours look like.
    double priorCost(const std::vector<BandColor> &colors)
    {
        const std::size_t n = colors.size();
        const int digits = n == 5 ? 3 : 2;
        return (n == 3 ? ThreeBands : 0) + significandCost(significandOf(colors, digits), digits)
            + multiplierCost(colors[std::size_t(digits)], digits)
            + (n >= 4 ? toleranceCost(n, colors.back()) : 0);
    }

    TBandSelection selectionOf(const std::vector<BandColor> &colors)
    {
        TBandSelection s;
        s.count = int(colors.size());
        s.d1 = TableIndexesOf(colors[0]).digit;
        s.d2 = TableIndexesOf(colors[1]).digit;
        const std::size_t m = colors.size() == 5 ? 3 : 2;
        s.d3 = colors.size() == 5 ? TableIndexesOf(colors[2]).digit : 0;
        s.m = TableIndexesOf(colors[m]).multiplier;
        s.t = colors.size() >= 4 ? TableIndexesOf(colors.back()).tolerance : 0;
        s.thirdDigitShown = colors.size() == 5;
        s.toleranceShown = colors.size() >= 4;
        return s;
    }

    struct Placed
    {
        double from;
        double to;
    };

    // Where the bands sit tells the reading's start: the tolerance band stands apart at the far
    // end; three bands crowd towards the start.
    double gapEvidence(const std::vector<Placed> &p)
    {
        const std::size_t n = p.size();
        double width = 0;
        for (const Placed &b : p)
            width += (b.to - b.from) / double(n);
        width = std::max(width, NarrowestMeanWidth);
        double evidence;
        if (n >= 4) {
            const double gapLast = p[n - 1].from - p[n - 2].to;
            const double gapFirst = p[1].from - p[0].to;
            evidence = (gapLast - gapFirst) / width;
        } else {
            const double startMargin = p[0].from;
            const double endMargin = 1.0 - p[n - 1].to;
            evidence = (endMargin - startMargin) / width;
        }
        return std::clamp(evidence, -MostGapEvidence, MostGapEvidence);
    }

    // What uneven spacing of the bands before the tolerance band costs.
    double unevenCost(const std::vector<Placed> &p)
    {
        const std::size_t spaced = p.size() >= 4 ? p.size() - 1 : p.size();
        double narrowest = INFINITY, widest = 0;
        for (std::size_t k = 1; k < spaced; ++k) {
            const double gap = (p[k].from + p[k].to - p[k - 1].from - p[k - 1].to) / 2;
            narrowest = std::min(narrowest, gap);
            widest = std::max(widest, gap);
        }
        if (spaced < 3 || narrowest <= 0)
            return 0;
        return UnevenWeight * std::max(0.0, std::log(widest / narrowest / UnevenSlack));
    }

    // The likeliest reading in one direction, and the cheapest that differs at each place.
    struct Best
    {
        double cost = 0;
        double gapEvidence = 0; // in band widths, towards this direction's start
        double priors = 0;
        std::vector<BandColor> colors;
        std::vector<double> altCost;
        std::vector<std::vector<BandColor>> altColors;
    };

    // The bands in reading order, and where each lies along the body from the reading's start.
    void order(const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo, bool forward,
        std::vector<const FoundBand *> &ordered, std::vector<Placed> &placed)
    {
        const std::size_t n = bands.size();
        const double span = bodyTo - bodyFrom;
        for (std::size_t k = 0; k < n; ++k) {
            const FoundBand &b = bands[forward ? k : n - 1 - k];
            ordered.push_back(&b);
            const double from = (b.from - bodyFrom) / span, to = (b.to - bodyFrom) / span;
            placed.push_back(forward ? Placed { from, to } : Placed { 1.0 - to, 1.0 - from });
        }
    }

    // Each place's nearest paints among those its role allows.
    std::vector<std::vector<BandColor>> candidatesFor(
        const std::vector<const FoundBand *> &ordered, const std::vector<Role> &roles)
    {
        std::vector<std::vector<BandColor>> candidates(ordered.size());
        for (std::size_t k = 0; k < ordered.size(); ++k) {
            for (int c = 0; c < BandColorCount; ++c)
                if (allowed(roles[k], BandColor(c)))
                    candidates[k].push_back(BandColor(c));
            const auto &d = ordered[k]->distances;
            std::sort(candidates[k].begin(), candidates[k].end(),
                [&](BandColor a, BandColor b) { return d[std::size_t(a)] < d[std::size_t(b)]; });
            if (candidates[k].size() > CandidatesPerBand)
                candidates[k].resize(CandidatesPerBand);
        }
        return candidates;
    }

    // What reading two bands of the same resistor as one paint (same) or as two (other) costs, by
    // how far apart they look; nothing where a band's colour is not known.
    struct PairCosts
    {
        double same = 0, other = 0;
    };

    PairCosts pairCosts(const FoundBand &x, const FoundBand &y)
    {
        if (!x.measured || !y.measured)
            return {};
        const double apart = std::sqrt((x.lab.L - y.lab.L) * (x.lab.L - y.lab.L)
            + (x.lab.a - y.lab.a) * (x.lab.a - y.lab.a)
            + (x.lab.b - y.lab.b) * (x.lab.b - y.lab.b));
        return { SamePaintApart * std::clamp((apart - SameSlack) / PairScale, 0.0, 1.0),
            OtherPaintsAlike * std::clamp((ApartSlack - apart) / PairScale, 0.0, 1.0) };
    }

    // Every reading of the candidates, costed; the cheapest, and the cheapest that differs at each
    // place.
    Best bestInDirection(
        const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo, bool forward)
    {
        const std::size_t n = bands.size();
        std::vector<const FoundBand *> ordered;
        std::vector<Placed> placed;
        order(bands, bodyFrom, bodyTo, forward, ordered, placed);
        const double evidence = gapEvidence(placed);
        const double geometry = -GapWeight * evidence + unevenCost(placed);
        const std::vector<std::vector<BandColor>> candidates = candidatesFor(ordered, rolesFor(n));
        std::vector<PairCosts> pairCostOf(n * n);
        for (std::size_t k = 1; k < n; ++k)
            for (std::size_t j = 0; j < k; ++j)
                pairCostOf[j * n + k] = pairCosts(*ordered[j], *ordered[k]);

        // What each reading adds place by place; the priors are priorCost's, each added at the
        // place that settles it.
        const int digits = n == 5 ? 3 : 2;
        std::vector<BandColor> colors(n);
        const auto addedAt = [&](std::size_t k, BandColor c) {
            double added = ordered[k]->distances[std::size_t(c)];
            for (std::size_t j = 0; j < k; ++j) {
                const PairCosts &p = pairCostOf[j * n + k];
                added += colors[j] == c ? p.same : p.other;
            }
            if (int(k) == digits - 1)
                added += significandCost(significandOf(colors, digits), digits);
            else if (int(k) == digits)
                added += multiplierCost(c, digits);
            if (n >= 4 && k == n - 1)
                added += toleranceCost(n, c);
            return added;
        };
        // The least the places from k on can add: each its nearest candidate, all else being
        // no less than nothing. A partial reading that costs more than a reading it must beat
        // by then is left; the readings are walked in the same order either way, so that the
        // first of equally cheap ones is kept, as if every one were weighed.
        std::vector<double> least(n + 1, 0.0);
        for (std::size_t k = n; k-- > 0;) {
            double nearest = INFINITY;
            for (BandColor c : candidates[k])
                nearest = std::min(nearest, ordered[k]->distances[std::size_t(c)]);
            least[k] = least[k + 1] + nearest;
        }
        // Walks the readings in order, leaving a partial reading at place k that costs more than
        // `bound(k)` however it goes on, and hands each reading reached to `reached`.
        const double start = geometry + (n == 3 ? ThreeBands : 0);
        const auto walk = [&](const auto &bound, const auto &reached) {
            const auto step = [&](const auto &self, std::size_t k, double cost) -> void {
                if (k == n) {
                    reached(cost);
                    return;
                }
                if (cost + least[k] > bound(k) + BoundSlack)
                    return;
                for (BandColor c : candidates[k]) {
                    colors[k] = c;
                    self(self, k + 1, cost + addedAt(k, c));
                }
            };
            step(step, 0, start);
        };

        Best best;
        best.cost = INFINITY;
        walk([&](std::size_t) { return best.cost; },
            [&](double cost) {
                if (cost < best.cost) {
                    best.cost = cost;
                    best.colors = colors;
                }
            });
        if (!std::isfinite(best.cost))
            return best;
        best.gapEvidence = evidence;
        best.priors = priorCost(best.colors);

        // The cheapest reading that differs from the best at each place. A partial reading can
        // still better the places it already differs at and those still to come.
        best.altCost.assign(n, INFINITY);
        best.altColors.assign(n, {});
        walk(
            [&](std::size_t k) {
                double worth = 0;
                for (std::size_t j = 0; j < n; ++j)
                    if (j >= k || colors[j] != best.colors[j])
                        worth = std::max(worth, best.altCost[j]);
                return worth;
            },
            [&](double cost) {
                for (std::size_t j = 0; j < n; ++j)
                    if (colors[j] != best.colors[j] && cost < best.altCost[j]) {
                        best.altCost[j] = cost;
                        best.altColors[j] = colors;
                    }
            });
        return best;
    }

    PhotoReading readingOf(const std::vector<BandColor> &colors, bool fromFirstPoint, double cost)
    {
        PhotoReading r;
        r.selection = selectionOf(colors);
        r.fromFirstPoint = fromFirstPoint;
        r.colors = colors;
        r.cost = cost;
        return r;
    }

    // How far the band that fits its paint worst lies from it, read as the winner reads them, and
    // the bands' mean: a band far from every paint its place allows is doubtful however clear
    // the others are.
    void fitsOf(
        const std::vector<FoundBand> &bands, const Best &winner, bool forward, ReadingEvidence &e)
    {
        const std::size_t n = bands.size();
        e.worstFit = 0;
        e.meanFit = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const FoundBand &b = bands[forward ? k : n - 1 - k];
            const double fit = b.distances[std::size_t(winner.colors[k])];
            e.worstFit = std::max(e.worstFit, fit);
            e.meanFit += fit / double(n);
        }
    }

    // The widest band over the middle one.
    double widthRatioOf(const std::vector<FoundBand> &bands)
    {
        std::vector<double> widths;
        for (const FoundBand &b : bands)
            widths.push_back(b.to - b.from);
        std::sort(widths.begin(), widths.end());
        return widths.back() / std::max(widths[bands.size() / 2], NarrowestMeanWidth);
    }

    // What the model takes for a body's length where a reading is chosen from bands alone.
    constexpr double TypicalBodySamples = 200;
    // The model's inputs are held within these: beyond them a figure tells no more, and a wide
    // margin must not buy off a poor fit. A band read right costs about 4: wrong readings
    // reach margins that wide as often as right ones.
    constexpr double MostMargin = 4.0;
    constexpr double MostWorstFit = 15.0;
    constexpr double MostMeanFit = 10.0;
    constexpr double MostPriors = 3.0;
    constexpr double MostDropped = 15.0;
    constexpr double MostWidthRatio = 4.0;
    constexpr double MostBodyLight = 0.1;
    constexpr int MostExtraRuns = 5;

    double capped(double value, double most)
    {
        return std::isfinite(value) ? std::min(value, most) : most;
    }

    // The nearest any other reading comes, either way round or of other runs.
    double leastMargin(const ReadingEvidence &e)
    {
        return std::min({ e.nextMargin, e.directionMargin, e.runsMargin });
    }

#include "photo/surenessmodel.inc"

} // namespace

const std::array<const char *, SurenessInputCount> SurenessInputNames { "margin", "nextMargin",
    "directionMargin", "runsMargin", "worstFit", "meanFit", "threeBands", "fiveBands", "widthRatio",
    "logBodySamples", "faintKept", "faintOffered", "dropped", "gapEvidence", "priors", "bodyLight",
    "extraRuns" };

std::array<double, SurenessInputCount> SurenessInputs(const ReadingEvidence &e)
{
    return { capped(leastMargin(e), MostMargin), capped(e.nextMargin, MostMargin),
        capped(e.directionMargin, MostMargin), capped(e.runsMargin, MostMargin),
        capped(e.worstFit, MostWorstFit), capped(e.meanFit, MostMeanFit), e.bands == 3 ? 1.0 : 0.0,
        e.bands == 5 ? 1.0 : 0.0, capped(e.widthRatio, MostWidthRatio),
        std::log(std::max(e.bodySamples, 1.0)), e.faintKept ? 1.0 : 0.0, e.faintOffered ? 1.0 : 0.0,
        capped(e.dropped, MostDropped), e.gapEvidence, capped(e.priors, MostPriors),
        capped(e.bodyLight, MostBodyLight), double(std::min(e.runs - e.bands, MostExtraRuns)) };
}

double ProbabilityRight(const ReadingEvidence &evidence)
{
    const std::array<double, SurenessInputCount> inputs = SurenessInputs(evidence);
    double z = SurenessBias;
    for (int i = 0; i < SurenessInputCount; ++i)
        z += SurenessWeights[std::size_t(i)] * inputs[std::size_t(i)];
    return 1.0 / (1.0 + std::exp(-z));
}

bool MayBeSure(const ReadingEvidence &evidence)
{
    return evidence.bands > 3 && evidence.widthRatio < UnlikeWidths && !evidence.unseenBand
        && leastMargin(evidence) >= LeastSureMargin;
}

void JudgeSureness(ReadingChoice &choice)
{
    choice.confidence = ProbabilityRight(choice.evidence);
    choice.sure = MayBeSure(choice.evidence) && choice.confidence >= SureProbability;
}

double LeastReadingCost(const std::vector<FoundBand> &bands)
{
    double least = -GapWeight * MostGapEvidence;
    for (const FoundBand &b : bands)
        least += *std::min_element(b.distances.begin(), b.distances.end());
    return least;
}

ReadingChoice ChooseReading(const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo)
{
    ReadingChoice choice;
    const std::size_t n = bands.size();
    if (n < 3 || n > 5 || bodyTo <= bodyFrom)
        return choice;
    const std::array<Best, 2> best { bestInDirection(bands, bodyFrom, bodyTo, true),
        bestInDirection(bands, bodyFrom, bodyTo, false) };
    const int winner = best[1].cost < best[0].cost ? 1 : 0;
    const Best &w = best[std::size_t(winner)];
    const Best &other = best[std::size_t(1 - winner)];
    choice.found = true;
    choice.reading = readingOf(w.colors, winner == 0, w.cost);
    choice.otherDirection = readingOf(other.colors, winner != 0, other.cost);

    // The places by how cheaply they read otherwise; a place whose cheapest other reading is
    // one already offered adds nothing.
    std::vector<std::size_t> places(n);
    std::iota(places.begin(), places.end(), std::size_t(0));
    std::stable_sort(places.begin(), places.end(),
        [&](std::size_t a, std::size_t b) { return w.altCost[a] < w.altCost[b]; });
    for (const std::size_t k : places) {
        if (choice.doubts.size() == MostDoubts || !std::isfinite(w.altCost[k]))
            break;
        const bool offered = std::any_of(choice.doubts.begin(), choice.doubts.end(),
            [&](const BandDoubt &d) { return d.reading.colors == w.altColors[k]; });
        if (!offered)
            choice.doubts.push_back({ int(winner == 0 ? k : n - 1 - k),
                readingOf(w.altColors[k], winner == 0, w.altCost[k]) });
    }
    ReadingEvidence &e = choice.evidence;
    e.nextMargin = w.altCost[places[0]] - w.cost;
    e.directionMargin = other.cost - w.cost;
    // No other choice of runs, nor a profile, is known here: ReadBandsFromPhoto tells them.
    e.runsMargin = INFINITY;
    e.bands = int(n);
    e.runs = int(n);
    e.bodySamples = TypicalBodySamples;
    fitsOf(bands, w, winner == 0, e);
    e.priors = w.priors;
    e.gapEvidence = w.gapEvidence;
    e.widthRatio = widthRatioOf(bands);
    JudgeSureness(choice);
    return choice;
}

} // namespace Photo
