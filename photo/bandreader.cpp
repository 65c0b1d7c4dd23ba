#include "photo/bandreader.h"

#include "colorcode/bandtables.h"
#include "colorcode/eseries.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "photo/sampling.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The names the band tables give each colour.
constexpr std::array<std::string_view, BandColorCount> TableNames { {
    "Черный",
    "Коричневый",
    "Красный",
    "Оранжевый",
    "Желтый",
    "Зеленый",
    "Синий",
    "Фиолетовый",
    "Серый",
    "Белый",
    "Золотой",
    "Серебряный",
} };

template <typename Table> int indexByName(const Table &table, std::string_view name)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

BandTableIndexes TableIndexesOf(BandColor color)
{
    const std::string_view name = TableNames[static_cast<std::size_t>(color)];
    return { indexByName(DigitColors, name), indexByName(MultiplierColors, name),
        indexByName(ToleranceColors, name) };
}

PhotoResult ReadBandsFromPhoto(const RgbImage &image, PixelPoint first, PixelPoint second)
{
    PhotoResult result;
    if (CheckLine(image, first, second) != LineCheck::Usable) {
        result.lineRefused = true;
        return result;
    }
    const Profile profile = SampleProfile(image, first, second);
    const BodySpan body = FindBody(profile);
    if (!body.found)
        return result;
    result.body = body.paint;
    result.bodyFrom = FractionOf(profile, body.begin);
    result.bodyTo = FractionOf(profile, body.end - 1);

    std::vector<BandRun> runs = FindBands(profile, body);
    // Five bands at most: the faintest extra runs are glints or shade.
    while (runs.size() > 5) {
        const auto weakest
            = std::min_element(runs.begin(), runs.end(), [](const BandRun &a, const BandRun &b) {
                  return a.contrast * (a.end - a.begin) < b.contrast * (b.end - b.begin);
              });
        runs.erase(weakest);
    }
    if (runs.size() < 3)
        return result;

    std::vector<FoundBand> found;
    for (const BandRun &run : runs) {
        FoundBand band;
        band.from = FractionOf(profile, run.begin);
        band.to = FractionOf(profile, run.end - 1);
        band.distances = PaintDistances(run.colour, run.sheen);
        found.push_back(band);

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
        result.bands.push_back(shown);
    }

    const ReadingChoice choice = ChooseReading(found, result.bodyFrom, result.bodyTo);
    if (!choice.found)
        return result;
    result.found = true;
    result.reading = choice.best;
    result.confidence = choice.confidence;
    result.sure = choice.sure;
    if (!choice.sure) {
        result.hasOtherDirection = choice.hasOtherDirection;
        result.otherDirection = choice.otherDirection;
        result.doubtfulBand = choice.doubtfulBand;
        result.hasNextBest = choice.hasNextBest;
        result.nextBest = choice.nextBest;
    }
    return result;
}
