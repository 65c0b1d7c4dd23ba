#include "photo/reading.h"

#include "photo/paints.h"

#include "colorcode/eseries.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Photo {

namespace {

    // Band costs are the colour model's negative log likelihood times this, so that they weigh
    // against the priors below as colour differences did.
    constexpr double ModelScale = 2.0;
    constexpr double TypicalSpreadVolume = 8.0 * 6.0 * 8.0 * 0.4;
    constexpr double MaxSheenZ = 2.5;

} // namespace

std::array<double, BandColorCount> PaintDistances(const LinearRgb &colour, double sheen)
{
    const Lab lab = ToLab(colour);
    const double logSheen = std::log(std::max(sheen, 1e-3));
    std::array<double, BandColorCount> distances {};
    for (const PaintModel &m : PaintModels) {
        const double zL = (lab.L - m.mean.L) / m.spread.L, za = (lab.a - m.mean.a) / m.spread.a,
                     zb = (lab.b - m.mean.b) / m.spread.b;
        // Sheen tells metal from lacquer, but a glint or a flat print can mislead it: it may
        // not outweigh the colour.
        const double zs = std::clamp((logSheen - m.sheen) / m.sheenSpread, -MaxSheenZ, MaxSheenZ);
        // The negative log likelihood of a normal spread, a widely spread colour paying for
        // the room it takes.
        const double spreadCost
            = std::log(m.spread.L * m.spread.a * m.spread.b * m.sheenSpread / TypicalSpreadVolume);
        distances[static_cast<std::size_t>(m.color)]
            = ModelScale * (0.5 * (zL * zL + za * za + zb * zb + zs * zs) + spreadCost);
    }
    return distances;
}

LinearRgb TypicalColour(BandColor color)
{
    return FromLab(PaintModels[static_cast<std::size_t>(color)].mean);
}

namespace {

    enum class Role { Digit, Multiplier, Tolerance };

    // Costs the priors add, in CIEDE2000 units.
    constexpr double BlackFirstDigit = 6.0;
    constexpr double OutsideSeries = 4.0;
    constexpr double RareMultiplier = 3.0;
    constexpr double GapWeight = 4.0;
    // Three bands (±20 %) are rarer than four or five.
    constexpr double ThreeBands = 10.0;
    // Sure: the next reading, either way round, costs SureMargin more, no band of the reading
    // lies further than PoorFit from its paint, and none is UnlikeWidths as wide as the middle one.
    constexpr double PoorFit = 8.0;
    constexpr double UnlikeWidths = 2.0;
    constexpr int CandidatesPerBand = 4;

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

    bool inSeries(int significand, int digits, int finestIndex)
    {
        for (int s = 0; s <= finestIndex; ++s) {
            const ESeries &series = PreferredSeries[std::size_t(s)];
            if (series.digits == digits
                && std::find(series.values, series.values + series.count, significand)
                    != series.values + series.count)
                return true;
        }
        return false;
    }

    // What the code makes likely or rare, whatever the colours look like.
    double priorCost(const std::vector<BandColor> &colors)
    {
        const std::size_t n = colors.size();
        const int digits = n == 5 ? 3 : 2;
        double cost = n == 3 ? ThreeBands : 0;
        if (colors[0] == BandColor::Black)
            cost += BlackFirstDigit;
        int significand = 0;
        for (int i = 0; i < digits; ++i)
            significand = significand * 10 + TableIndexesOf(colors[std::size_t(i)]).digit;
        // E24 for two digits, E96 (and E192 a little less) for three.
        if (digits == 2 ? !inSeries(significand, 2, 2) : !inSeries(significand, 3, 4))
            cost += digits == 3 && inSeries(significand, 3, 5) ? 1.0 : OutsideSeries;
        const int power = TableIndexesOf(colors[std::size_t(digits)]).multiplier - 2;
        if (power + digits > 9) // a gigaohm and more
            cost += RareMultiplier;
        if (n == 4) {
            const BandColor t = colors[3];
            if (t == BandColor::Brown || t == BandColor::Red)
                cost += 1.0;
            else if (t != BandColor::Gold && t != BandColor::Silver)
                cost += 2.5;
        } else if (n == 5 && (colors[4] == BandColor::Gold || colors[4] == BandColor::Silver)) {
            cost += 1.5;
        }
        return cost;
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
    double directionCost(const std::vector<Placed> &p)
    {
        const std::size_t n = p.size();
        double width = 0;
        for (const Placed &b : p)
            width += (b.to - b.from) / double(n);
        width = std::max(width, 1e-3);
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
        return -GapWeight * std::clamp(evidence, -2.0, 2.0);
    }

} // namespace

ReadingChoice ChooseReading(const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo)
{
    ReadingChoice choice;
    const std::size_t n = bands.size();
    if (n < 3 || n > 5 || bodyTo <= bodyFrom)
        return choice;
    const std::vector<Role> roles = rolesFor(n);

    struct Best
    {
        double cost = 0;
        std::vector<BandColor> colors;
        // The cheapest reading that differs at each place, and its colours.
        std::vector<double> altCost;
        std::vector<std::vector<BandColor>> altColors;
    };
    std::array<Best, 2> best;

    for (int direction = 0; direction < 2; ++direction) {
        const bool forward = direction == 0;
        std::vector<const FoundBand *> ordered;
        std::vector<Placed> placed;
        const double span = bodyTo - bodyFrom;
        for (std::size_t k = 0; k < n; ++k) {
            const FoundBand &b = bands[forward ? k : n - 1 - k];
            ordered.push_back(&b);
            const double from = (b.from - bodyFrom) / span, to = (b.to - bodyFrom) / span;
            placed.push_back(forward ? Placed { from, to } : Placed { 1.0 - to, 1.0 - from });
        }
        const double geometry = directionCost(placed);

        std::vector<std::vector<BandColor>> candidates(n);
        for (std::size_t k = 0; k < n; ++k) {
            for (int c = 0; c < BandColorCount; ++c)
                if (allowed(roles[k], BandColor(c)))
                    candidates[k].push_back(BandColor(c));
            const auto &d = ordered[k]->distances;
            std::sort(candidates[k].begin(), candidates[k].end(),
                [&](BandColor a, BandColor b) { return d[std::size_t(a)] < d[std::size_t(b)]; });
            if (candidates[k].size() > CandidatesPerBand)
                candidates[k].resize(CandidatesPerBand);
        }

        Best &bestHere = best[std::size_t(direction)];
        bestHere.altCost.assign(n, INFINITY);
        bestHere.altColors.assign(n, {});
        std::vector<std::vector<BandColor>> all;
        std::vector<double> costs;
        std::vector<BandColor> colors(n);
        std::function<void(std::size_t, double)> walk = [&](std::size_t k, double cost) {
            if (k == n) {
                const double total = cost + geometry + priorCost(colors);
                all.push_back(colors);
                costs.push_back(total);
                return;
            }
            for (BandColor c : candidates[k]) {
                colors[k] = c;
                walk(k + 1, cost + ordered[k]->distances[std::size_t(c)]);
            }
        };
        walk(0, 0.0);
        const std::size_t top
            = std::size_t(std::min_element(costs.begin(), costs.end()) - costs.begin());
        bestHere.cost = costs[top];
        bestHere.colors = all[top];
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t k = 0; k < n; ++k)
                if (all[i][k] != all[top][k] && costs[i] < bestHere.altCost[k]) {
                    bestHere.altCost[k] = costs[i];
                    bestHere.altColors[k] = all[i];
                }
    }

    const int winner = best[1].cost < best[0].cost ? 1 : 0;
    const Best &w = best[std::size_t(winner)];
    const Best &other = best[std::size_t(1 - winner)];
    auto reading = [&](const std::vector<BandColor> &colors, int direction, double cost) {
        PhotoReading r;
        r.selection = selectionOf(colors);
        r.fromFirstPoint = direction == 0;
        r.colors = colors;
        r.cost = cost;
        return r;
    };
    choice.found = true;
    choice.reading = reading(w.colors, winner, w.cost);
    choice.otherDirection = reading(other.colors, 1 - winner, other.cost);

    std::size_t doubtful = 0;
    for (std::size_t k = 1; k < n; ++k)
        if (w.altCost[k] < w.altCost[doubtful])
            doubtful = k;
    if (std::isfinite(w.altCost[doubtful])) {
        choice.hasNextBest = true;
        choice.nextBest = reading(w.altColors[doubtful], winner, w.altCost[doubtful]);
        choice.doubtfulBand = int(winner == 0 ? doubtful : n - 1 - doubtful);
    }
    const double nearest = std::min(other.cost, w.altCost[doubtful]);
    choice.margin = nearest - w.cost;
    choice.confidence = 1.0 - std::exp(-choice.margin / SureMargin);
    // A band far from every paint its place allows is doubtful however clear the others are.
    double worstFit = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const FoundBand &b = bands[winner == 0 ? k : n - 1 - k];
        worstFit = std::max(worstFit, b.distances[std::size_t(w.colors[k])]);
    }
    // Bands are printed alike: one much wider than the others is two, or a shadow with one.
    std::vector<double> widths;
    for (const FoundBand &b : bands)
        widths.push_back(b.to - b.from);
    std::sort(widths.begin(), widths.end());
    const bool alike = widths.back() < UnlikeWidths * widths[n / 2];
    // Three bands are never sure: as likely, a faint gold or silver band went unseen.
    choice.sure = n > 3 && choice.margin >= SureMargin && worstFit < PoorFit && alike;
    return choice;
}

} // namespace Photo
