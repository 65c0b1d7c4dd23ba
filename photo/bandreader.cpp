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
    // Sure needs the next likeliest choice of runs to cost this much more too: little, as a
    // choice that reads otherwise is nearly always a reading of the proposal's runs too.
    constexpr double SubsetMargin = 1.0;
    // The tones the bands are read through: the model's own, a harder one (the bands' ratio to
    // the body raised to an exponent) and one with a veil of light taken off (a glossy band
    // mirrors its bright surroundings, a lens flares), each at a cost, so that a photo is read
    // otherwise only where that fits it clearly better.
    struct Tone
    {
        double exponent;
        double veil; // of the body's luminance
        double cost;
    };
    constexpr Tone Tones[] = { { 1.0, 0.0, 0.0 }, { 1.25, 0.0, 1.0 }, { 1.5, 0.0, 2.0 },
        { 1.25, 0.04, 2.0 }, { 1.0, 0.06, 2.0 } };
    // The bands are also read against the body paints within OtherPaintHue of the body's found
    // one in rg chromaticity (a blue's neighbours, or beige's cream), at OtherPaintCost: its
    // makers' paints differ, and where the light is not told the found one is a guess.
    // Nearer than SamePaint is the found one.
    constexpr double SamePaint = 0.01;
    constexpr double OtherPaintHue = 0.15;
    constexpr double OtherPaintCost = 3.0;
    // A band's confidence in its paint reaches 63 % where the next paint costs this much more.
    constexpr double PaintMarginScale = 4.0;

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

    // The runs as bands to read, each with what leaving it out costs: what it stands out by;
    // less where it touches an end of the body, where end caps turn from the light and shadows
    // begin; little for a faint one.
    struct Candidates
    {
        std::vector<FoundBand> bands;
        std::vector<double> dropCosts;
        std::vector<char> faint;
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
        for (const LinearRgb &paint : BodyPaintColours()) {
            const double apart = ChromaDistance(paint, body.daylight);
            if (apart < SamePaint || apart > OtherPaintHue)
                continue;
            guesses.push_back({ paint, OtherPaintCost });
        }
        return guesses;
    }

    // A band's balanced colour as if the body were the guessed paint.
    LinearRgb againstGuess(const LinearRgb &colour, const BodySpan &body, const LinearRgb &guess)
    {
        const LinearRgb gains = Ratio(guess, body.daylight, 1e-5);
        return { colour.r * gains.r, colour.g * gains.g, colour.b * gains.b };
    }

    Candidates candidatesOf(const Profile &profile, const BodySpan &body,
        const std::vector<BandRun> &runs, const Tone &tone, const LinearRgb &guess)
    {
        Candidates candidates;
        const double bodyLength = std::max(1, body.end - body.begin);
        for (const BandRun &run : runs) {
            FoundBand band;
            band.from = FractionOf(profile, run.begin);
            band.to = FractionOf(profile, run.end - 1);
            band.distances = PaintDistances(
                toneUndone(againstGuess(run.colour, body, guess), guess, tone), run.sheen);
            candidates.bands.push_back(band);
            const bool atAnEnd = run.begin - body.begin < EndMargin * bodyLength
                || body.end - run.end < EndMargin * bodyLength;
            candidates.dropCosts.push_back(run.faint
                    ? DropFaint
                    : (atAnEnd ? DropAtAnEnd : DropInside) + DropPerContrast * run.contrast);
            candidates.faint.push_back(run.faint);
        }
        return candidates;
    }

    // The likeliest choice of runs read as bands, with each choice's reading and its cost.
    struct SubsetChoice
    {
        ReadingChoice best;
        std::vector<int> kept; // the runs read as its bands
        double total = INFINITY; // its reading's cost with what the runs left out cost
        std::vector<std::pair<double, PhotoReading>> readings;
    };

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
        const ReadingChoice reading = ChooseReading(bands, bodyFrom, bodyTo);
        if (!reading.found)
            return;
        const double total = reading.reading.cost + dropped;
        choice.readings.emplace_back(total, reading.reading);
        if (total < choice.total) {
            choice.total = total;
            choice.best = reading;
            choice.kept = kept;
        }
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
                    if (c.faint[std::size_t(k)])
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

    // How much more the likeliest choice of runs that reads otherwise costs: another choice of runs
    // nearly as likely is a doubt as another reading is.
    double runnerUpMargin(const SubsetChoice &choice)
    {
        double runnerUp = INFINITY;
        for (const auto &[total, reading] : choice.readings)
            if (reading.colors != choice.best.reading.colors
                || reading.fromFirstPoint != choice.best.reading.fromFirstPoint)
                runnerUp = std::min(runnerUp, total);
        return runnerUp - choice.total;
    }

    // How sure a choice is: its reading is, and the next likeliest choice of runs that reads
    // otherwise costs clearly more.
    bool sureOf(const SubsetChoice &choice)
    {
        return choice.best.found && choice.best.sure && runnerUpMargin(choice) >= SubsetMargin;
    }

    bool readsAlike(const PhotoReading &a, const PhotoReading &b)
    {
        return a.colors == b.colors && a.fromFirstPoint == b.fromFirstPoint;
    }

    // The likeliest choice of runs over the guesses at the body's paint and the photo's tone.
    // It is sure only where the found paint at the model's own tone reads the same and is sure
    // of it: the guesses fit the bands better by being chosen for it.
    struct GuessedChoice
    {
        Candidates candidates;
        SubsetChoice choice;
        bool plainSure = false;
    };

    GuessedChoice chooseGuess(const Profile &profile, const BodySpan &body,
        const std::vector<BandRun> &runs, double bodyFrom, double bodyTo)
    {
        GuessedChoice out;
        SubsetChoice plain;
        const auto weigh = [&](const BodyGuess &guess, const Tone &tone) {
            const double cost = guess.cost + tone.cost;
            Candidates c = candidatesOf(profile, body, runs, tone, guess.daylight);
            SubsetChoice tried = chooseRuns(c, bodyFrom, bodyTo);
            if (!tried.best.found)
                return;
            if (tone.cost == 0.0 && guess.cost == 0.0)
                plain = tried;
            tried.total += cost;
            for (auto &weighed : tried.readings)
                weighed.first += cost;
            if (tried.total < out.choice.total) {
                out.candidates = std::move(c);
                out.choice = std::move(tried);
            }
        };
        for (const BodyGuess &guess : bodyGuesses(body))
            for (const Tone &tone : Tones)
                weigh(guess, tone);
        out.plainSure = sureOf(plain) && readsAlike(plain.best.reading, out.choice.best.reading);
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
    const GuessedChoice guessed = chooseGuess(profile, body, runs, result.bodyFrom, result.bodyTo);
    const Candidates &candidates = guessed.candidates;
    const SubsetChoice &choice = guessed.choice;
    if (!choice.best.found)
        return result;
    for (const int k : choice.kept)
        result.bands.push_back(shownBand(candidates.bands[std::size_t(k)]));

    const double runnerUp = runnerUpMargin(choice);
    const double margin = std::min(choice.best.margin, runnerUp);
    const bool sure = guessed.plainSure;
    static_cast<ReadingChoice &>(result) = choice.best;
    result.margin = margin;
    result.confidence = 1.0 - std::exp(-margin / SureMargin);
    result.sure = sure;
    // A sure reading is offered alone.
    if (sure) {
        result.otherDirection = {};
        result.doubtfulBand = -1;
        result.hasNextBest = false;
        result.nextBest = {};
    }
    return result;
}
