#include "photo/bandreader.h"

#include "photo/paints.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "photo/sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Photo {
namespace {

    // At most this many runs are weighed as bands: more are glints or shade however they are read.
    constexpr std::size_t MaxCandidateRuns = 8;
    // A reading has this many bands.
    constexpr int FewestBands = 3;
    constexpr int MostBands = 5;
    // What leaving a run out costs, in the reading's units: a band read right costs about 4.
    constexpr double EndMargin = 0.04; // of the body's length
    constexpr double DropAtAnEnd = 5.0;
    constexpr double DropInside = 10.0;
    constexpr double DropPerContrast = 0.25;
    constexpr double DropFaint = 3.0;
    // A run past the body's solid end, against an end cap, is a band less often than the cap's
    // rim or shade: reading it as one costs this, leaving it out nothing; less than a tolerance
    // band not seen at all (UnseenTolerance) costs.
    constexpr double KeepPastEnd = 1.5;
    // Bands are printed alike: a run under this share of the middle run's width, the edge of an
    // end cap, a glint or a shadow's rim more likely, is left out as cheaply as one at an end.
    constexpr double NarrowShare = 0.75;
    // Runs this many samples apart or nearer were one run parted at a valley.
    constexpr int PartedAtMost = 1;
    // The tones the bands are read through: the model's own, a harder one (the bands' ratio to
    // the body raised to an exponent) and one with a veil of light taken off (a glossy band
    // mirrors its bright surroundings, a lens flares), each at a cost, so that a photo is read
    // otherwise only where that fits it clearly better. A harder tone alone costs the more: it
    // also deepens bands a camera shows strong already, turning a blue body's brown and orange red.
    struct Tone
    {
        double exponent;
        double veil; // of the body's luminance
        double cost;
    };
    constexpr Tone Tones[] = { { 1.0, 0.0, 0.0 }, { 1.25, 0.0, 2.5 }, { 1.5, 0.0, 5.0 },
        { 1.25, 0.04, 2.0 }, { 1.0, 0.06, 2.0 } };
    // The bands are also read against the body paints within OtherPaintHue of the body's found
    // one in rg chromaticity (a blue's neighbours, or beige's cream), and against the body as
    // seen, at OtherPaintCost: its makers' paints differ, and where the light is not told the
    // found one is a guess. Nearer than SamePaint is the found one. The blues lie about 0.14
    // apart, and a body balanced to a ground taken for white (wood under a warm lamp) strays
    // from its paint by up to a tenth more, all its bands with it.
    constexpr double SamePaint = 0.01;
    constexpr double OtherPaintHue = 0.25;
    constexpr double OtherPaintCost = 3.0;
    // Makers' light blues run from sky blue to a cyan nearer green: a blue body is also read as
    // the found paint with its red and blue this much weaker against its green, at OtherPaintCost.
    constexpr double GreenerBlue = 0.7;
    // A band's confidence in its paint reaches 63 % where the next paint costs this much more.
    constexpr double PaintMarginScale = 4.0;
    // Three bands with room after them for a tolerance band: a gold or silver one that faded into
    // a pale body or a lit end cap is likelier than a resistor of ±20 %, which is rarely made. It
    // is taken where a tolerance band would stand, the wider gap before it, if the body has room.
    constexpr double UnseenTolerance = 2.0;
    constexpr double UnseenSilver = 1.5; // silver is made far less than gold
    constexpr double UnseenOther = 1e3; // never anything else
    constexpr double UnseenGapInWidths = 1.0; // the least gap before it, in band widths
    constexpr double UnseenGapInGaps = 1.4; // and in the digits' gaps
    constexpr double UnseenInside = 0.25; // how far inside the body's ends, in band widths
    // Three bands whose last stands apart by room for one more band: a silver or gold multiplier
    // faded into the body as a tolerance band does. Silver's grey lies nearest a pale body, gold
    // keeps some of its yellow: silver goes unseen the more often.
    constexpr double UnseenMultiplierSilver = 2.0;
    constexpr double UnseenMultiplierGold = 2.5;
    // The gap that holds it, in the digits' gaps beside a band's width: one on either side.
    constexpr double UnseenMultiplierRoom = 2.0;

    // A band as the window shows it: its nearest paint and the next, and how far apart they lie.
    PhotoBand shownBand(const FoundBand &band)
    {
        PhotoBand shown;
        shown.from = band.from;
        shown.to = band.to;
        std::array<int, BandColorCount> order {};
        for (int i = 0; i < BandColorCount; ++i)
            order[std::size_t(i)] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return band.distances[std::size_t(a)] < band.distances[std::size_t(b)];
        });
        shown.color = static_cast<BandColor>(order[0]);
        shown.nextBest = static_cast<BandColor>(order[1]);
        shown.indexes = TableIndexesOf(shown.color);
        const double margin
            = band.distances[std::size_t(order[1])] - band.distances[std::size_t(order[0])];
        shown.confidence = 1.0 - std::exp(-margin / PaintMarginScale);
        return shown;
    }

    // The strongest MaxCandidateRuns of the runs, the faint ones given up first.
    void keepStrongest(std::vector<BandRun> &runs)
    {
        while (runs.size() > MaxCandidateRuns) {
            const auto weakest = std::min_element(
                runs.begin(), runs.end(), [](const BandRun &a, const BandRun &b) {
                    if (a.faint != b.faint)
                        return a.faint;
                    return a.contrast * (a.end - a.begin) < b.contrast * (b.end - b.begin);
                });
            runs.erase(weakest);
        }
    }

    // What leaving a run out costs: reading one past the body's end costs, leaving it out not.
    double dropCost(const BandRun &run, bool edgeLike)
    {
        if (run.pastEnd)
            return -KeepPastEnd;
        if (run.faint)
            return DropFaint;
        return (edgeLike ? DropAtAnEnd : DropInside) + DropPerContrast * run.contrast;
    }

    // The runs as bands to read, each with what leaving it out costs: what it stands out by;
    // less where it touches an end of the body, where end caps turn from the light and shadows
    // begin, or where it is much narrower than the others; little for a faint one. Faint and
    // narrow runs may be left out from between bands read.
    struct Candidates
    {
        std::vector<FoundBand> bands;
        std::vector<double> dropCosts;
        std::vector<char> optional;
    };

    // A camera's tone curve, near a power of the light, shows a band against the body beside
    // it as a power of its true ratio to it, channel by channel, whatever the lamp: the ratio
    // raised to the tone's exponent undoes that. A veil adds much the same light to the body and
    // the bands: it is taken off each channel, the body kept as it is.
    LinearRgb toneUndone(const LinearRgb &colour, const LinearRgb &body, const Tone &tone)
    {
        constexpr double floor = 1e-5;
        const double veil = tone.veil * Luminance(body);
        const auto channel = [&](double c, double b) {
            b = std::max(b, floor);
            const double unveiled = b * std::max(c - veil, floor) / std::max(b - veil, floor);
            return b * std::pow(unveiled / b, tone.exponent);
        };
        return { channel(colour.r, body.r), channel(colour.g, body.g), channel(colour.b, body.b) };
    }

    // The body's paint as the bands are read against: the one found, or another body paint
    // of much its hue, the bands' colours following it channel by channel.
    struct BodyGuess
    {
        LinearRgb daylight;
        double cost = 0;
    };

    std::vector<BodyGuess> bodyGuesses(const BodySpan &body)
    {
        std::vector<BodyGuess> guesses { { body.daylight, 0.0 } };
        // A paint as near as SamePaint to one guessed already reads the bands as that one does.
        const auto guess = [&](const LinearRgb &paint) {
            for (const BodyGuess &g : guesses)
                if (ChromaDistance(paint, g.daylight) < SamePaint)
                    return;
            guesses.push_back({ paint, OtherPaintCost });
        };
        // A lead may mirror something coloured beside it: the paint as guessed without it.
        if (body.leadSeen)
            guess(body.withoutLeads);
        // The body's paint may be just what the camera shows, its white balance right: a glossy
        // or worn body looks paler than any paint it is taken for, and balancing it to one
        // turns every band.
        guess(WithLuminanceOf(body.measured, body.daylight));
        const LinearRgb &d = body.daylight;
        if (d.b > d.r)
            guess({ d.r * GreenerBlue, d.g, d.b * GreenerBlue });
        for (const LinearRgb &paint : BodyPaintColours())
            if (ChromaDistance(paint, body.daylight) <= OtherPaintHue)
                guess(paint);
        return guesses;
    }

    // A band's balanced colour as if the body were the guessed paint.
    LinearRgb againstGuess(const LinearRgb &colour, const BodySpan &body, const LinearRgb &guess)
    {
        const LinearRgb gains = Ratio(guess, body.daylight, 1e-5);
        return { colour.r * gains.r, colour.g * gains.g, colour.b * gains.b };
    }

    // The runs' places and what leaving each out costs, their colours not yet read: those depend
    // on the guess at the body's paint and the photo's tone, the rest does not.
    Candidates candidatesOf(
        const Profile &profile, const BodySpan &body, const std::vector<BandRun> &runs)
    {
        Candidates candidates;
        const double bodyLength = std::max(1, body.end - body.begin);
        std::vector<int> widths;
        for (const BandRun &run : runs)
            widths.push_back(run.end - run.begin);
        std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
        const double middleWidth = widths.empty() ? 0 : widths[widths.size() / 2];
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const BandRun &run = runs[k];
            FoundBand band;
            band.from = FractionOf(profile, run.begin);
            band.to = FractionOf(profile, run.end - 1);
            candidates.bands.push_back(band);
            // A run narrower than one it touches, no body between them, parted from it only
            // where their colours differ, may be that band's blur into a cap's rim or shade.
            const int width = run.end - run.begin;
            const auto touches = [&](const BandRun &other, int gap) {
                return gap <= PartedAtMost && width < other.end - other.begin;
            };
            const bool parted = (k > 0 && touches(runs[k - 1], run.begin - runs[k - 1].end))
                || (k + 1 < runs.size() && touches(runs[k + 1], runs[k + 1].begin - run.end));
            const bool narrow = width < NarrowShare * middleWidth || parted;
            const bool atAnEnd = run.begin - body.begin < EndMargin * bodyLength
                || body.end - run.end < EndMargin * bodyLength;
            candidates.dropCosts.push_back(dropCost(run, atAnEnd || narrow));
            candidates.optional.push_back(run.faint || narrow || run.pastEnd);
        }
        return candidates;
    }

    // The candidates with each run's colour read as if the body were the guessed paint, through
    // the tone.
    void readColours(Candidates &candidates, const BodySpan &body, const std::vector<BandRun> &runs,
        const Tone &tone, const LinearRgb &guess)
    {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            FoundBand &band = candidates.bands[k];
            const LinearRgb balanced
                = toneUndone(againstGuess(runs[k].colour, body, guess), guess, tone);
            band.distances = PaintDistances(balanced, runs[k].sheen);
            band.measured = true;
            band.lab = ToLab(balanced);
        }
    }

    bool readsAlike(const PhotoReading &a, const PhotoReading &b)
    {
        return a.colors == b.colors && a.fromFirstPoint == b.fromFirstPoint;
    }

    // The likeliest choice of runs read as bands, and what the cheapest that reads otherwise
    // costs: another choice of runs nearly as likely is a doubt as another reading is.
    struct SubsetChoice
    {
        ReadingChoice best;
        std::vector<FoundBand> bands; // its bands in the line's order
        std::vector<int> kept; // the runs read as its bands
        int unseen = -1; // which of bands went unseen, if one did
        ReadingChoice seenOnly; // then, the choice of reading the others alone
        double total = INFINITY; // its reading's cost with what the runs left out cost
        double runnerUp = INFINITY; // that total for the cheapest choice that reads otherwise
    };

    ReadingChoice weighBands(const std::vector<FoundBand> &bands, const std::vector<int> &kept,
        int unseen, double dropped, double bodyFrom, double bodyTo, SubsetChoice &choice)
    {
        const ReadingChoice reading = ChooseReading(bands, bodyFrom, bodyTo);
        if (!reading.found)
            return reading;
        const double total = reading.reading.cost + dropped;
        const bool otherwise = !readsAlike(reading.reading, choice.best.reading);
        if (total < choice.total) {
            // The best so far was the cheapest of all: it is the runner-up to one that differs.
            if (otherwise)
                choice.runnerUp = choice.total;
            choice.total = total;
            choice.best = reading;
            choice.bands = bands;
            choice.kept = kept;
            choice.unseen = unseen;
        } else if (otherwise) {
            choice.runnerUp = std::min(choice.runnerUp, total);
        }
        return reading;
    }

    // The three bands' mean width: that of a band among them that went unseen.
    double meanWidth(const std::vector<FoundBand> &three)
    {
        return ((three[0].to - three[0].from) + (three[1].to - three[1].from)
                   + (three[2].to - three[2].from))
            / 3;
    }

    // A band taken to be at [from, to) where none stands out, which only gold or silver can be,
    // at these costs.
    void fadedBand(FoundBand &band, double from, double to, double gold, double silver)
    {
        band.from = from;
        band.to = to;
        band.distances.fill(UnseenOther);
        band.distances[std::size_t(BandColor::Gold)] = gold;
        band.distances[std::size_t(BandColor::Silver)] = silver;
    }

    // The tolerance band three bands would have if it went unseen, beyond the last of them in the
    // line's order (forward) or before the first; false where the body has no room for it. Only
    // offered, not weighed against what was seen, it may stand closer: as far out as the body
    // leaves room, past the bands.
    bool unseenTolerance(const std::vector<FoundBand> &three, bool forward, double bodyFrom,
        double bodyTo, FoundBand &unseen, bool closer = false)
    {
        const FoundBand &a = three[0], &b = three[1], &c = three[2];
        const double width = meanWidth(three);
        const double gap = std::max(
            UnseenGapInWidths * width, UnseenGapInGaps * ((b.from - a.to) + (c.from - b.to)) / 2);
        const double lowest = bodyFrom + UnseenInside * width;
        const double highest = bodyTo - UnseenInside * width - width;
        double from = forward ? c.to + gap : a.from - gap - width;
        if (closer)
            from = forward ? std::min(from, highest) : std::max(from, lowest);
        if (from < lowest || from > highest || (forward && from < c.to)
            || (!forward && from + width > a.from))
            return false;
        fadedBand(unseen, from, from + width, UnseenTolerance, UnseenTolerance + UnseenSilver);
        return true;
    }

    // The multiplier three bands would have if it went unseen, between the second digit and the
    // tolerance band, the last in the reading's order (forward: the line's); false where the
    // gap before that one has no room for it.
    bool unseenMultiplier(const std::vector<FoundBand> &three, bool forward, FoundBand &unseen)
    {
        const FoundBand &a = three[0], &b = three[1], &c = three[2];
        const double width = meanWidth(three);
        const double digitsGap = forward ? b.from - a.to : c.from - b.to;
        const double toleranceGap = forward ? c.from - b.to : b.from - a.to;
        if (toleranceGap < UnseenMultiplierRoom * digitsGap + width)
            return false;
        const double from = forward ? b.to + digitsGap : b.from - digitsGap - width;
        fadedBand(unseen, from, from + width, UnseenMultiplierGold, UnseenMultiplierSilver);
        return true;
    }

    // Weighs the runs from i to j, the faint ones between kept or left out by mask, and those
    // outside left out at `outside`.
    void weighRuns(const Candidates &c, int i, int j, const std::vector<int> &optional,
        unsigned mask, double outside, double bodyFrom, double bodyTo, SubsetChoice &choice)
    {
        std::vector<int> kept;
        double dropped = outside;
        for (int k = i; k <= j; ++k) {
            const auto at = std::find(optional.begin(), optional.end(), k);
            if (at == optional.end() || mask & (1u << (at - optional.begin())))
                kept.push_back(k);
            else
                dropped += c.dropCosts[std::size_t(k)];
        }
        if (int(kept.size()) < FewestBands || int(kept.size()) > MostBands)
            return;
        std::vector<FoundBand> bands;
        for (const int k : kept)
            bands.push_back(c.bands[std::size_t(k)]);
        // What the runs left out cost may alone rule out this choice, as the best and as the
        // runner-up, whatever its reading (with an unseen band too, which costs more): the
        // readings weighed are then far fewer where many runs may be left out.
        if (dropped + LeastReadingCost(bands) >= choice.runnerUp)
            return;
        const ReadingChoice seen = weighBands(bands, kept, -1, dropped, bodyFrom, bodyTo, choice);
        if (bands.size() != 3 || !seen.found)
            return;
        // Each way round, the band that went unseen: the tolerance after the three or the
        // multiplier before their last. A run found in the multiplier's gap and left out is no
        // band that went unseen.
        const auto weighUnseen = [&](const FoundBand &unseen, int at) {
            std::vector<FoundBand> four = bands;
            four.insert(four.begin() + at, unseen);
            const double before = choice.total;
            weighBands(four, kept, at, dropped, bodyFrom, bodyTo, choice);
            if (choice.total < before)
                choice.seenOnly = seen;
        };
        for (const bool forward : { true, false }) {
            FoundBand unseen;
            if (unseenTolerance(bands, forward, bodyFrom, bodyTo, unseen))
                weighUnseen(unseen, forward ? 3 : 0);
            const bool gapLeftEmpty = forward ? kept[2] == kept[1] + 1 : kept[1] == kept[0] + 1;
            if (gapLeftEmpty && unseenMultiplier(bands, forward, unseen))
                weighUnseen(unseen, forward ? 2 : 1);
        }
    }

    // Three seen bands read as three: the cheapest reading of them with a tolerance band that
    // went unseen past them, as a doubt; false where the body leaves no room for one.
    bool withUnseenTolerance(
        const std::vector<FoundBand> &three, double bodyFrom, double bodyTo, BandDoubt &doubt)
    {
        ReadingChoice cheapest;
        for (const bool forward : { true, false }) {
            FoundBand unseen;
            if (!unseenTolerance(three, forward, bodyFrom, bodyTo, unseen, true))
                continue;
            std::vector<FoundBand> four = three;
            four.insert(forward ? four.end() : four.begin(), unseen);
            const ReadingChoice read = ChooseReading(four, bodyFrom, bodyTo);
            if (read.found && (!cheapest.found || read.reading.cost < cheapest.reading.cost)) {
                cheapest = read;
                doubt = { -1, read.reading, true, unseen.from, unseen.to };
            }
        }
        return cheapest.found;
    }

    // The runs read as bands: three to five of them, from a first to a last, those outside and the
    // faint ones between left out at a cost.
    SubsetChoice chooseRuns(const Candidates &c, double bodyFrom, double bodyTo)
    {
        SubsetChoice choice;
        const int n = int(c.bands.size());
        for (int i = 0; i < n; ++i) {
            for (int j = i + FewestBands - 1; j < n; ++j) {
                std::vector<int> optional;
                int required = 2;
                for (int k = i + 1; k < j; ++k) {
                    if (c.optional[std::size_t(k)])
                        optional.push_back(k);
                    else
                        ++required;
                }
                if (required > MostBands || required + int(optional.size()) < FewestBands)
                    continue;
                double outside = 0;
                for (int k = 0; k < n; ++k)
                    if (k < i || k > j)
                        outside += c.dropCosts[std::size_t(k)];
                for (unsigned mask = 0; mask < (1u << optional.size()); ++mask)
                    weighRuns(c, i, j, optional, mask, outside, bodyFrom, bodyTo, choice);
            }
        }
        return choice;
    }

    // The likeliest choice of runs over the guesses at the body's paint and the photo's tone,
    // and whether the found paint at the model's own tone reads the same: the guesses fit the
    // bands better by being chosen for it.
    struct GuessedChoice
    {
        SubsetChoice choice; // its totals include what the guess costs
        double guessCost = 0;
        bool plainAgrees = false; // the model's tone and the paint found read the same
    };

    GuessedChoice chooseGuess(const Profile &profile, const BodySpan &body,
        const std::vector<BandRun> &runs, double bodyFrom, double bodyTo)
    {
        GuessedChoice out;
        bool plainFound = false;
        PhotoReading plain;
        // Each guess recolours every run: the places and drop costs stay.
        Candidates c = candidatesOf(profile, body, runs);
        const auto weigh = [&](const BodyGuess &guess, const Tone &tone) {
            const double cost = guess.cost + tone.cost;
            readColours(c, body, runs, tone, guess.daylight);
            SubsetChoice tried = chooseRuns(c, bodyFrom, bodyTo);
            if (!tried.best.found)
                return;
            if (tone.cost == 0.0 && guess.cost == 0.0) {
                plainFound = true;
                plain = tried.best.reading;
            }
            tried.total += cost;
            tried.runnerUp += cost;
            if (tried.total < out.choice.total) {
                out.choice = std::move(tried);
                out.guessCost = cost;
            }
        };
        for (const BodyGuess &guess : bodyGuesses(body))
            for (const Tone &tone : Tones)
                weigh(guess, tone);
        out.plainAgrees = plainFound && readsAlike(plain, out.choice.best.reading);
        return out;
    }

} // namespace
} // namespace Photo

PhotoResult ReadBandsFromPhoto(const RgbImage &image, PixelPoint first, PixelPoint second)
{
    using namespace Photo;
    PhotoResult result;
    const Profile profile = SampleProfile(image, first, second);
    if (profile.check != LineCheck::Usable) {
        result.lineRefused = true;
        return result;
    }
    const BodySpan body = FindBody(profile);
    if (!body.found)
        return result;
    result.body = body.paint;
    result.bodyFrom = FractionOf(profile, body.begin);
    result.bodyTo = FractionOf(profile, body.end - 1);

    std::vector<BandRun> runs = FindBands(profile, body);
    keepStrongest(runs);
    if (int(runs.size()) < FewestBands)
        return result;
    const double bodyFrom = result.bodyFrom, bodyTo = result.bodyTo;
    const GuessedChoice guessed = chooseGuess(profile, body, runs, bodyFrom, bodyTo);
    const SubsetChoice &choice = guessed.choice;
    if (!choice.best.found)
        return result;
    for (std::size_t k = 0; k < choice.bands.size(); ++k) {
        result.bands.push_back(shownBand(choice.bands[k]));
        if (int(k) == choice.unseen) {
            result.bands.back().seen = false;
            result.bands.back().confidence = 0;
        }
        // The body shown takes in a band read past its solid end, against the cap.
        result.bodyFrom = std::min(result.bodyFrom, result.bands.back().from);
        result.bodyTo = std::max(result.bodyTo, result.bands.back().to);
    }

    static_cast<ReadingChoice &>(result) = choice.best;
    ReadingEvidence &e = result.evidence;
    e.runsMargin = choice.runnerUp - choice.total;
    e.runs = int(runs.size());
    e.bodySamples = body.end - body.begin;
    e.dropped = choice.total - guessed.guessCost - choice.best.reading.cost;
    e.faintOffered
        = std::any_of(runs.begin(), runs.end(), [](const BandRun &r) { return r.faint; });
    e.faintKept = std::any_of(
        choice.kept.begin(), choice.kept.end(), [&](int k) { return runs[std::size_t(k)].faint; });
    e.bodyLight = DistanceFromLampLight(BodyReference(body.paint), body.measured);
    e.unseenBand = choice.unseen >= 0;
    JudgeSureness(result);
    // Read through another tone or against another paint, a reading is a guess: sure only where
    // the photo as it is reads the same.
    result.sure = result.sure && guessed.plainAgrees;
    // A band that went unseen is the likeliest in doubt: the other direction is read without
    // it, and so is the first reading otherwise; three bands read as three are first read with
    // one. The next is another band's.
    const auto leadWith = [&](const BandDoubt &doubt) {
        std::vector<BandDoubt> doubts { doubt };
        for (const BandDoubt &d : result.doubts)
            if (doubts.size() < MostDoubts && d.band != doubt.band)
                doubts.push_back(d);
        result.doubts = std::move(doubts);
    };
    BandDoubt added;
    if (choice.unseen >= 0) {
        result.otherDirection = choice.seenOnly.otherDirection;
        leadWith({ choice.unseen, choice.seenOnly.reading });
    } else if (choice.bands.size() == 3
        && withUnseenTolerance(choice.bands, bodyFrom, bodyTo, added)) {
        leadWith(added);
    }
    // A sure reading is offered alone.
    if (result.sure) {
        result.otherDirection = {};
        result.doubts.clear();
    }
    return result;
}
