#include "photo/bandreader.h"

#include "photo/paints.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "photo/sampling.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Photo {
namespace {

    // At most this many runs are weighed as bands.
    constexpr std::size_t MaxCandidateRuns = 8;
    // What leaving a run out costs, in the reading's units: a band read right costs about 4.
    constexpr double EndMargin = 0.04; // of the body's length
    constexpr double DropAtAnEnd = 5.0;
    constexpr double DropInside = 14.0;
    constexpr double DropPerContrast = 0.25;
    constexpr double DropFaint = 4.0;
    // Sure needs the next likeliest choice of runs to cost this much more too.
    constexpr double SubsetMargin = 6.0;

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
        shown.confidence = 1.0 - std::exp(-margin / 4.0);
        return shown;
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
    // The strongest few: more than this are glints or shade however they are read.
    while (runs.size() > MaxCandidateRuns) {
        const auto weakest
            = std::min_element(runs.begin(), runs.end(), [](const BandRun &a, const BandRun &b) {
                  if (a.faint != b.faint)
                      return a.faint;
                  return a.contrast * (a.end - a.begin) < b.contrast * (b.end - b.begin);
              });
        runs.erase(weakest);
    }
    if (runs.size() < 3)
        return result;

    std::vector<FoundBand> found;
    std::vector<double> dropCosts;
    const double bodyLength = std::max(1, body.end - body.begin);
    for (const BandRun &run : runs) {
        FoundBand band;
        band.from = FractionOf(profile, run.begin);
        band.to = FractionOf(profile, run.end - 1);
        band.distances = PaintDistances(run.colour, run.sheen);
        found.push_back(band);
        // Leaving a run out costs what it stands out by; less where it touches an end of the
        // body, where end caps turn from the light and shadows begin; little for a faint one.
        const bool atAnEnd = run.begin - body.begin < EndMargin * bodyLength
            || body.end - run.end < EndMargin * bodyLength;
        dropCosts.push_back(run.faint
                ? DropFaint
                : (atAnEnd ? DropAtAnEnd : DropInside) + DropPerContrast * run.contrast);
    }

    // The runs read as bands: three to five of them, from a first to a last, those outside
    // and the faint ones between left out at a cost.
    const int n = int(found.size());
    ReadingChoice best;
    std::vector<int> bestKept;
    double bestTotal = INFINITY;
    // Each choice of runs' reading and its cost, for the runner-up.
    std::vector<std::pair<double, PhotoReading>> readings;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 2; j < n; ++j) {
            std::vector<int> optional;
            int required = 2;
            for (int k = i + 1; k < j; ++k) {
                if (runs[std::size_t(k)].faint)
                    optional.push_back(k);
                else
                    ++required;
            }
            if (required > 5 || required + int(optional.size()) < 3)
                continue;
            double outside = 0;
            for (int k = 0; k < n; ++k)
                if (k < i || k > j)
                    outside += dropCosts[std::size_t(k)];
            for (unsigned mask = 0; mask < (1u << optional.size()); ++mask) {
                std::vector<int> kept;
                double dropped = outside;
                for (int k = i; k <= j; ++k) {
                    const auto at = std::find(optional.begin(), optional.end(), k);
                    if (at == optional.end() || mask & (1u << (at - optional.begin())))
                        kept.push_back(k);
                    else
                        dropped += dropCosts[std::size_t(k)];
                }
                if (kept.size() < 3 || kept.size() > 5)
                    continue;
                std::vector<FoundBand> bands;
                for (const int k : kept)
                    bands.push_back(found[std::size_t(k)]);
                const ReadingChoice choice = ChooseReading(bands, result.bodyFrom, result.bodyTo);
                if (!choice.found)
                    continue;
                const double total = choice.reading.cost + dropped;
                readings.emplace_back(total, choice.reading);
                if (total < bestTotal) {
                    bestTotal = total;
                    best = choice;
                    bestKept = kept;
                }
            }
        }
    }
    if (!best.found)
        return result;

    for (const int k : bestKept)
        result.bands.push_back(shownBand(found[std::size_t(k)]));

    // Another choice of runs nearly as likely is a doubt as another reading is, where it reads
    // otherwise.
    double runnerUp = INFINITY;
    for (const auto &[total, reading] : readings)
        if (reading.colors != best.reading.colors
            || reading.fromFirstPoint != best.reading.fromFirstPoint)
            runnerUp = std::min(runnerUp, total);
    const double margin = std::min(best.margin, runnerUp - bestTotal);
    const bool sure = best.sure && runnerUp - bestTotal >= SubsetMargin;
    static_cast<ReadingChoice &>(result) = best;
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
