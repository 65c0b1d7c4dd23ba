#include "colorcode/bandtables.h"
#include "photo/bandreader.h"
#include "photo/paints.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "photo/sampling.h"

#include "bandselections.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace bands;

using namespace Photo;

Q_DECLARE_METATYPE(BandColor)
Q_DECLARE_METATYPE(std::vector<BandColor>)
Q_DECLARE_METATYPE(PixelPoint)
Q_DECLARE_METATYPE(BodyPaint)
Q_DECLARE_METATYPE(FoundBand)
Q_DECLARE_METATYPE(std::vector<FoundBand>)


namespace {

using C = BandColor;

LinearRgb linear(BandColor c)
{
    return TypicalColour(c);
}

LinearRgb scaled(const LinearRgb &c, double k)
{
    return { c.r * k, c.g * k, c.b * k };
}

// A line over a beige resistor under a warm lamp, a sample a pixel: lead to 50, a rounded
// end darkening for four samples, the body to 200, the other end and lead. Bands are given
// by their first sample and colour, eight samples wide.
struct SyntheticLine
{
    Profile profile;
    std::vector<ProfileSample> &samples = profile.samples;

    explicit SyntheticLine(const std::vector<std::pair<int, BandColor>> &bands)
    {
        samples.resize(250);
        const LinearRgb lamp { 0.9, 0.6, 0.3 };
        for (int i = 0; i < 250; ++i) {
            LinearRgb c = BodyReference(BodyPaint::Beige);
            if (i < 50 || i >= 200)
                c = { 0.55, 0.55, 0.55 }; // the bare lead
            else if (i < 54 || i >= 196)
                c = scaled(c, 0.12); // the rounded end, turned from the light
            for (const auto &[from, colour] : bands)
                if (i >= from && i < from + 8)
                    c = linear(colour);
            set(i, { c.r * lamp.r, c.g * lamp.g, c.b * lamp.b });
        }
    }

    void set(int i, const LinearRgb &c)
    {
        ProfileSample &s = samples[std::size_t(i)];
        s.colour = c;
        s.sheen = 0.02;
        s.inside = true;
    }

    void multiply(int from, int to, double k)
    {
        for (int i = from; i < to; ++i)
            set(i, scaled(samples[std::size_t(i)].colour, k));
    }

    // A glint: the lamp's own light mirrored by the lacquer.
    void glint(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            const LinearRgb &c = samples[std::size_t(i)].colour;
            set(i, { c.r * 0.3 + 0.85, c.g * 0.3 + 0.6, c.b * 0.3 + 0.3 });
        }
    }
};

BandColor nearestPaint(const BandRun &run)
{
    const auto d = PaintDistances(run.colour, run.sheen);
    return BandColor(std::min_element(d.begin(), d.end()) - d.begin());
}

// A band found where it is and looking like its paint, with a metallic sheen for gold and
// silver; placed by its centre along the body (0 to 1), a tenth of it wide.
FoundBand band(BandColor c, double centre)
{
    FoundBand b;
    b.from = centre - 0.04;
    b.to = centre + 0.04;
    b.distances = PaintDistances(linear(c), std::exp(PaintModels[std::size_t(c)].sheen));
    return b;
}

// A band that looks as much like one paint as another.
FoundBand doubtful(BandColor a, BandColor b, double centre)
{
    FoundBand found = band(a, centre);
    found.distances[std::size_t(b)] = found.distances[std::size_t(a)];
    return found;
}

std::vector<FoundBand> reversed(std::vector<FoundBand> bands)
{
    std::reverse(bands.begin(), bands.end());
    for (FoundBand &b : bands)
        b = { 1.0 - b.to, 1.0 - b.from, b.distances };
    return bands;
}

// Evenly spaced bands, from 0.15 of the body: no gap tells the direction.
std::vector<FoundBand> even(const std::vector<BandColor> &colors)
{
    std::vector<FoundBand> bands;
    for (std::size_t i = 0; i < colors.size(); ++i)
        bands.push_back(band(colors[i], 0.15 + 0.7 * double(i) / double(colors.size() - 1)));
    return bands;
}

// Digits and multiplier close together from 0.15, the tolerance apart at 0.82.
std::vector<FoundBand> usual(const std::vector<BandColor> &colors)
{
    std::vector<FoundBand> bands;
    for (std::size_t i = 0; i + 1 < colors.size(); ++i)
        bands.push_back(band(colors[i], 0.15 + 0.13 * double(i)));
    bands.push_back(band(colors.back(), 0.82));
    return bands;
}

} // namespace

class TestPhotoReader : public QObject
{
    Q_OBJECT

private slots:
    void bandsAlongTheBody_data();
    void bandsAlongTheBody();
    void direction_data();
    void direction();
    void eachPlaceTakesOnlyItsColours();
    void seriesBreaksATie_data();
    void seriesBreaksATie();
    void doubtOffersTheAlternatives();
    void aBandWiderThanTheOthersIsDoubtful();
    void renderedPhotos_data();
    void renderedPhotos();
    void nothingToRead_data();
    void nothingToRead();
    void longLinesAreSampledWithinThePhoto();
};

// Bands at 70, 90, 110 and the tolerance at 160; what a photo does to the profile must not
// add, drop or misplace one.
void TestPhotoReader::bandsAlongTheBody_data()
{
    QTest::addColumn<QString>("spoil");

    QTest::newRow("clean") << "clean";
    QTest::newRow("glint on the body") << "glint on the body";
    QTest::newRow("glint across a band") << "glint across a band";
    QTest::newRow("shadow over the far half") << "shadow";
    QTest::newRow("whole line underexposed") << "dark";
}

void TestPhotoReader::bandsAlongTheBody()
{
    QFETCH(QString, spoil);

    const std::vector<std::pair<int, BandColor>> truth { { 70, C::Yellow }, { 90, C::Violet },
        { 110, C::Red }, { 160, C::Green } };
    SyntheticLine line(truth);
    if (spoil == "glint on the body")
        line.glint(130, 133);
    else if (spoil == "glint across a band")
        line.glint(93, 95);
    else if (spoil == "shadow")
        line.multiply(125, 250, 0.4);
    else if (spoil == "dark")
        line.multiply(0, 250, 0.2);

    const BodySpan body = FindBody(line.profile);
    QVERIFY(body.found);
    QCOMPARE(body.paint, BodyPaint::Beige);
    // The body ends where its paint does, past the dark ends and short of the leads.
    QVERIFY2(body.begin >= 50 && body.begin <= 55 && body.end >= 195 && body.end <= 200,
        qPrintable(QString("%1 to %2").arg(body.begin).arg(body.end)));

    const std::vector<BandRun> runs = FindBands(line.profile, body);
    QCOMPARE(runs.size(), truth.size());
    for (std::size_t i = 0; i < truth.size(); ++i) {
        QVERIFY2(std::abs(runs[i].begin - truth[i].first) <= 1
                && std::abs(runs[i].end - (truth[i].first + 8)) <= 1,
            qPrintable(QString("band %1 at %2 to %3").arg(i).arg(runs[i].begin).arg(runs[i].end)));
        QCOMPARE(nearestPaint(runs[i]), truth[i].second);
    }
}

void TestPhotoReader::direction_data()
{
    QTest::addColumn<std::vector<FoundBand>>("bands");
    QTest::addColumn<bool>("fromFirst");
    QTest::addColumn<std::vector<BandColor>>("expected");

    // Either way a valid E24 value with a valid tolerance: only the places tell.
    const std::vector<BandColor> fourBands { C::Brown, C::Green, C::Red, C::Red };
    QTest::newRow("tolerance apart at the second end") << usual(fourBands) << true << fourBands;
    QTest::newRow("tolerance apart at the first end")
        << reversed(usual(fourBands)) << false << fourBands;

    // Gold cannot be a digit, even with nothing else to go by.
    const std::vector<BandColor> withGold { C::Red, C::Red, C::Brown, C::Gold };
    QTest::newRow("gold at the second end, even spacing") << even(withGold) << true << withGold;
    QTest::newRow("gold at the first end, even spacing")
        << reversed(even(withGold)) << false << withGold;

    // Three bands (47 and 27 both in E24) start near the end they are read from.
    const std::vector<BandColor> threeBands { C::Yellow, C::Violet, C::Red };
    std::vector<FoundBand> crowded { band(C::Yellow, 0.18), band(C::Violet, 0.32),
        band(C::Red, 0.46) };
    QTest::newRow("three bands near the first end") << crowded << true << threeBands;
    QTest::newRow("three bands near the second end") << reversed(crowded) << false << threeBands;

    const std::vector<BandColor> fiveBands { C::Orange, C::Blue, C::Green, C::Green, C::Red };
    QTest::newRow("five bands, tolerance apart at the first end")
        << reversed(usual(fiveBands)) << false << fiveBands;
}

void TestPhotoReader::direction()
{
    QFETCH(std::vector<FoundBand>, bands);
    QFETCH(bool, fromFirst);
    QFETCH(std::vector<BandColor>, expected);

    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    QVERIFY(choice.found);
    QCOMPARE(choice.reading.fromFirstPoint, fromFirst);
    QVERIFY(choice.reading.colors == expected);
    // Three bands are read, but never sure: a faint tolerance band may have gone unseen.
    QCOMPARE(choice.sure, expected.size() > 3);
}

// An orange-looking last band of four is a tolerance band, and orange has no tolerance: it
// reads as one that has, and yellow, with none either, keeps the other direction out.
void TestPhotoReader::eachPlaceTakesOnlyItsColours()
{
    const ReadingChoice choice
        = ChooseReading(usual({ C::Yellow, C::Violet, C::Red, C::Orange }), 0.0, 1.0);
    QVERIFY(choice.found);
    QVERIFY(choice.reading.fromFirstPoint);
    const std::vector<BandColor> digits(
        choice.reading.colors.begin(), choice.reading.colors.begin() + 3);
    QVERIFY(digits == (std::vector<BandColor> { C::Yellow, C::Violet, C::Red }));
    QVERIFY(choice.reading.colors[3] != C::Orange);
    QVERIFY(choice.reading.selection.t >= 0);
    QVERIFY(!choice.sure);
}

void TestPhotoReader::seriesBreaksATie_data()
{
    QTest::addColumn<BandColor>("looks");
    QTest::addColumn<BandColor>("orLooks");
    QTest::addColumn<BandColor>("expected");

    // The second digit after a yellow first.
    QTest::newRow("43 (E24), not 42") << C::Red << C::Orange << C::Orange;
    QTest::newRow("47 (E24), not 46") << C::Blue << C::Violet << C::Violet;
    QTest::newRow("43 (E24), not 40") << C::Black << C::Orange << C::Orange;
}

void TestPhotoReader::seriesBreaksATie()
{
    QFETCH(BandColor, looks);
    QFETCH(BandColor, orLooks);
    QFETCH(BandColor, expected);

    std::vector<FoundBand> bands = usual({ C::Yellow, looks, C::Red, C::Gold });
    bands[1] = doubtful(looks, orLooks, 0.28);

    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    QVERIFY(choice.found);
    QCOMPARE(choice.reading.colors[1], expected);
}

// 22 or 24 kΩ, both standard: the reader says it is unsure, which band is in doubt, what it
// would read with the other colour there, and what the other direction would give.
void TestPhotoReader::doubtOffersTheAlternatives()
{
    std::vector<FoundBand> bands = usual({ C::Red, C::Red, C::Orange, C::Gold });
    bands[1] = doubtful(C::Red, C::Yellow, 0.28);
    bands = reversed(bands);

    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    QVERIFY(choice.found);
    QVERIFY(!choice.sure);
    QVERIFY(!choice.reading.fromFirstPoint);
    QCOMPARE(choice.doubtfulBand, 2); // the second band read is the third along the line
    QVERIFY(choice.hasNextBest);
    const std::vector<BandColor> digits { choice.reading.colors[1], choice.nextBest.colors[1] };
    QVERIFY(std::is_permutation(
        digits.begin(), digits.end(), std::vector<BandColor> { C::Red, C::Yellow }.begin()));
    QCOMPARE(choice.nextBest.colors[0], C::Red);
    QCOMPARE(choice.nextBest.colors[3], C::Gold);
    QVERIFY(choice.otherDirection.fromFirstPoint);
    QVERIFY(choice.otherDirection.cost > choice.reading.cost);
}

// The same clear colours, but the tolerance band twice as wide as the rest: two bands run
// together, or a shadow beside one.
void TestPhotoReader::aBandWiderThanTheOthersIsDoubtful()
{
    std::vector<FoundBand> bands = usual({ C::Brown, C::Black, C::Red, C::Gold });
    QVERIFY(ChooseReading(bands, 0.0, 1.0).sure);
    bands.back().to += 0.08;
    const ReadingChoice choice = ChooseReading(bands, 0.0, 1.0);
    QVERIFY(choice.found);
    QVERIFY(!choice.sure);
}

// Two pictures of the rendered set (tools/photoset), as JPEG: noise, JPEG artefacts, a warm
// lamp, one read from the line's second point.
void TestPhotoReader::renderedPhotos_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PixelPoint>("first");
    QTest::addColumn<PixelPoint>("second");
    QTest::addColumn<BodyPaint>("body");
    QTest::addColumn<bool>("fromFirst");
    QTest::addColumn<TBandSelection>("expected");

    struct Photo
    {
        const char *name;
        const char *file;
        PixelPoint first, second;
        BodyPaint body;
        bool fromFirst;
        TBandSelection expected;
    };
    // Rendered by tools/photoset (seed 1): a dome's highlight down the body, gold bands and a
    // gold tolerance band on pale bodies, window light on a blue one, a glossy body on wood.
    // The line is moved across the body too: anywhere on it, it reads the same.
    const Photo photos[] = {
        { "beige, 4 bands: 2 MΩ ±5%", "data/photo-beige-4-bands.jpg", { 252.2, 35.7 },
            { 224.7, 277.7 }, BodyPaint::Beige, true, fourBands(Red, Black, MGreen, TGold) },
        { "blue, 5 bands: 1,74 kΩ ±0,5%, from the second point", "data/photo-blue-5-bands.jpg",
            { 141.4, 54.8 }, { 348.3, 257.5 }, BodyPaint::Blue, false,
            fiveBands(Brown, Violet, Yellow, MBrown, TGreen) },
        { "dome light, gold multiplier and tolerance: 4,3 Ω ±5%", "data/render-dome-gold-bands.jpg",
            { 266.1, 274.5 }, { 198.8, 37.8 }, BodyPaint::Beige, true,
            fourBands(Yellow, Orange, MGold, TGold) },
        { "gold tolerance on a pale body: 150 Ω ±5%", "data/render-beige-gold-tolerance.jpg",
            { 345.5, 190.8 }, { 120.0, 188.7 }, BodyPaint::Beige, true,
            fourBands(Brown, Green, MBrown, TGold) },
        { "window light on a blue body: 787 Ω ±1%", "data/render-blue-window-5-bands.jpg",
            { 24.4, 234.2 }, { 403.6, 110.7 }, BodyPaint::Blue, false,
            fiveBands(Violet, Grey, Violet, MBlack, TBrown) },
        { "a glossy body on wood: 2,2 kΩ ±5%", "data/render-beige-gloss-on-wood.jpg",
            { 58.2, 28.8 }, { 442.3, 307.9 }, BodyPaint::Beige, false,
            fourBands(Red, Red, MRed, TGold) },
    };
    for (const Photo &p : photos) {
        const double dx = p.second.x - p.first.x, dy = p.second.y - p.first.y;
        const double length = std::hypot(dx, dy);
        for (const double shift : { 0.0, -6.0, 6.0 }) {
            const PixelPoint across { -dy / length * shift, dx / length * shift };
            const QByteArray name = shift == 0
                ? QByteArray(p.name)
                : QByteArray(p.name) + ", the line " + QByteArray::number(shift) + " px across";
            QTest::newRow(name.constData())
                << p.file << PixelPoint { p.first.x + across.x, p.first.y + across.y }
                << PixelPoint { p.second.x + across.x, p.second.y + across.y } << p.body
                << p.fromFirst << p.expected;
        }
    }
}

void TestPhotoReader::renderedPhotos()
{
    QFETCH(QString, file);
    QFETCH(PixelPoint, first);
    QFETCH(PixelPoint, second);
    QFETCH(BodyPaint, body);
    QFETCH(bool, fromFirst);
    QFETCH(TBandSelection, expected);

    const QString path = QFINDTESTDATA(file);
    QVERIFY2(!path.isEmpty(), qPrintable(file));
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB888);
    QVERIFY(!image.isNull());

    const RgbImage rgb { image.constBits(), image.width(), image.height(), image.bytesPerLine() };
    const PhotoResult result = ReadBandsFromPhoto(rgb, first, second);
    QVERIFY(result.found);
    QCOMPARE(result.body, body);
    QCOMPARE(result.reading.fromFirstPoint, fromFirst);
    QCOMPARE(text(result.reading.selection), text(expected));
    QCOMPARE(int(result.bands.size()), expected.count);
    // The bands lie on the body, in the line's order.
    for (std::size_t i = 0; i < result.bands.size(); ++i) {
        QVERIFY(result.bands[i].from > result.bodyFrom && result.bands[i].to < result.bodyTo);
        if (i > 0)
            QVERIFY(result.bands[i].from > result.bands[i - 1].to);
    }
}

void TestPhotoReader::nothingToRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<PixelPoint>("first");
    QTest::addColumn<PixelPoint>("second");
    // Refused outright, as no line to read, rather than read and found empty.
    QTest::addColumn<bool>("refused");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PixelPoint a { 4, 24 }, b { 60, 24 };
    QTest::newRow("no pixels") << "no pixels" << a << b << true;
    QTest::newRow("a line of no length") << "" << a << a << false;
    QTest::newRow("a line outside the picture")
        << "" << PixelPoint { -100, -50 } << PixelPoint { -10, -80 } << true;
    QTest::newRow("a picture of one colour") << "" << a << b << false;
    QTest::newRow("an end not a number") << "" << PixelPoint { nan, 24 } << b << true;
    QTest::newRow("an end at infinity") << "" << a << PixelPoint { 60, -inf } << true;
    QTest::newRow("ends too far apart to measure")
        << "" << PixelPoint { -1e308, 24 } << PixelPoint { 1e308, 24 } << true;
    // Lengths an int cannot hold, or no memory a sample a pixel: read where they cross.
    QTest::newRow("a line of 2^31 pixels")
        << "" << PixelPoint { -2147483648.0, 24 } << PixelPoint { 60, 24 } << false;
    QTest::newRow("a line of 10^9 pixels")
        << "" << PixelPoint { 4, 24 } << PixelPoint { 1e9, 24 } << false;
}

void TestPhotoReader::nothingToRead()
{
    QFETCH(QString, what);
    QFETCH(PixelPoint, first);
    QFETCH(PixelPoint, second);
    QFETCH(bool, refused);

    std::vector<std::uint8_t> pixels(64 * 48 * 3, 128);
    RgbImage image { pixels.data(), 64, 48, 64 * 3 };
    if (what == "no pixels")
        image = RgbImage {};

    const PhotoResult result = ReadBandsFromPhoto(image, first, second);
    QVERIFY(!result.found);
    QCOMPARE(result.lineRefused, refused);
    QVERIFY(result.bands.size() < 3);
}

// However long the line, the samples along it are bounded, and cover only the photo.
void TestPhotoReader::longLinesAreSampledWithinThePhoto()
{
    std::vector<std::uint8_t> pixels(640 * 480 * 3, 200);
    const RgbImage image { pixels.data(), 640, 480, 640 * 3 };
    const Profile profile = SampleProfile(image, { -1e7, 240 }, { 1e7, 240 });
    QVERIFY(!profile.samples.empty());
    QVERIFY(int(profile.samples.size()) <= MaxProfileSamples);
    // The photo's width is a tiny middle part of the line.
    QVERIFY(profile.from > 0.4999 && profile.to < 0.5001 && profile.from < profile.to);
    QVERIFY(FractionOf(profile, 0) == profile.from);
}

QTEST_GUILESS_MAIN(TestPhotoReader)
#include "tst_photoreader.moc"
