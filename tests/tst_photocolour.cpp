/*
 * Tests the colour arithmetic behind reading a photo, from single formulas up to the bands found
 * along a line. Ciede2000 and ToLab are held against tabled values. Body paints are then put under
 * made-up lamps, by multiplying linear colours, to see that DistanceFromLampLight tells the true
 * paint from the other one. Last, a made-up profile goes through FindBody and then FindBands,
 * which needs the body that was found. Colours are made in memory and no picture is opened.
 */
#include "photo/colour.h"
#include "photo/paints.h"
#include "photo/profile.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace Photo;

// Lets the type travel through addColumn and QFETCH. These declarations must stand outside any
// namespace and before the first use of the types as test data.
Q_DECLARE_METATYPE(Lab)
Q_DECLARE_METATYPE(BodyPaint)
Q_DECLARE_METATYPE(LinearRgb)


namespace {

// What a camera sees of a paint is the paint times the light, channel by channel. That holds for
// linear values only, not for gamma-coded sRGB: a grey of 0.5 under Lamp2700 becomes 0.5, 0.29,
// 0.13.
LinearRgb times(const LinearRgb &c, const LinearRgb &light)
{
    return { c.r * light.r, c.g * light.g, c.b * light.b };
}

// Lamps as a camera sees them, linear sRGB: a warm bulb, a neutral tube, daylight.
const LinearRgb Lamp2700 { 1.0, 0.58, 0.26 };
// As in the other two lamps, the strongest channel is 1, so a lamp shifts the balance of a paint
// but never brightens it.
const LinearRgb Lamp4000 { 1.0, 0.80, 0.60 };
const LinearRgb Lamp6500 { 0.96, 1.0, 1.0 };

} // namespace

class TestPhotoColour : public QObject
{
    Q_OBJECT

private slots:
    void ciede2000_data();
    void ciede2000();
    void labOfPrimaries_data();
    void labOfPrimaries();
    void bodyPaintFromItsLight_data();
    void bodyPaintFromItsLight();
    void bandsBalancedAgainstTheBody_data();
    void bandsBalancedAgainstTheBody();
};

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", table 1: all 34 pairs.
void TestPhotoColour::ciede2000_data()
{
    QTest::addColumn<Lab>("first");
    QTest::addColumn<Lab>("second");
    QTest::addColumn<double>("expected");

    // Some neighbouring pairs differ by only 0.0001 and yet the result jumps, as from 7.1792 to
    // 7.2195. There the two hues lie opposite each other, and the mean hue changes sides as their
    // difference passes 180 degrees. A wrong branch in the hue arithmetic shows in these rows, so
    // their digits must not be rounded.
    const struct
    {
        Lab x, y;
        double de;
    } pairs[] = {
        { { 50.0000, 2.6772, -79.7751 }, { 50.0000, 0.0000, -82.7485 }, 2.0425 },
        { { 50.0000, 3.1571, -77.2803 }, { 50.0000, 0.0000, -82.7485 }, 2.8615 },
        { { 50.0000, 2.8361, -74.0200 }, { 50.0000, 0.0000, -82.7485 }, 3.4412 },
        { { 50.0000, -1.3802, -84.2814 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, -1.1848, -84.8006 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, -0.9009, -85.5211 }, { 50.0000, 0.0000, -82.7485 }, 1.0000 },
        { { 50.0000, 0.0000, 0.0000 }, { 50.0000, -1.0000, 2.0000 }, 2.3669 },
        { { 50.0000, -1.0000, 2.0000 }, { 50.0000, 0.0000, 0.0000 }, 2.3669 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0009 }, 7.1792 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0010 }, 7.1792 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0011 }, 7.2195 },
        { { 50.0000, 2.4900, -0.0010 }, { 50.0000, -2.4900, 0.0012 }, 7.2195 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0009, -2.4900 }, 4.8045 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0010, -2.4900 }, 4.8045 },
        { { 50.0000, -0.0010, 2.4900 }, { 50.0000, 0.0011, -2.4900 }, 4.7461 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 0.0000, -2.5000 }, 4.3065 },
        { { 50.0000, 2.5000, 0.0000 }, { 73.0000, 25.0000, -18.0000 }, 27.1492 },
        { { 50.0000, 2.5000, 0.0000 }, { 61.0000, -5.0000, 29.0000 }, 22.8977 },
        { { 50.0000, 2.5000, 0.0000 }, { 56.0000, -27.0000, -3.0000 }, 31.9030 },
        { { 50.0000, 2.5000, 0.0000 }, { 58.0000, 24.0000, 15.0000 }, 19.4535 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.1736, 0.5854 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.2972, 0.0000 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 1.8634, 0.5757 }, 1.0000 },
        { { 50.0000, 2.5000, 0.0000 }, { 50.0000, 3.2592, 0.3350 }, 1.0000 },
        { { 60.2574, -34.0099, 36.2677 }, { 60.4626, -34.1751, 39.4387 }, 1.2644 },
        { { 63.0109, -31.0961, -5.8663 }, { 62.8187, -29.7946, -4.0864 }, 1.2630 },
        { { 61.2901, 3.7196, -5.3901 }, { 61.4292, 2.2480, -4.9620 }, 1.8731 },
        { { 35.0831, -44.1164, 3.7933 }, { 35.0232, -40.0716, 1.5901 }, 1.8645 },
        { { 22.7233, 20.0904, -46.6940 }, { 23.0331, 14.9730, -42.5619 }, 2.0373 },
        { { 36.4612, 47.8580, 18.3852 }, { 36.2715, 50.5065, 21.2231 }, 1.4146 },
        { { 90.8027, -2.0831, 1.4410 }, { 91.1528, -1.6435, 0.0447 }, 1.4441 },
        { { 90.9257, -0.5406, -0.9208 }, { 88.6381, -0.8985, -0.7239 }, 1.5381 },
        { { 6.7747, -0.2908, -2.4247 }, { 5.8714, -0.0985, -2.2286 }, 0.6377 },
        { { 2.0776, 0.0795, -1.1350 }, { 0.9033, -0.0636, -0.5514 }, 0.9082 },
    };
    // Counted from 1, so that the name of a failing row gives its place in the list.
    int row = 1;
    for (const auto &p : pairs)
        QTest::addRow("pair %d", row++) << p.x << p.y << p.de;
}

void TestPhotoColour::ciede2000()
{
    QFETCH(Lab, first);
    QFETCH(Lab, second);
    QFETCH(double, expected);

    // The expected values have four decimals, so a right result may be off by half of the last
    // one, 5e-5. A tighter limit would fail correct results.
    QVERIFY2(std::fabs(Ciede2000(first, second) - expected) < 5e-5,
        qPrintable(QString::number(Ciede2000(first, second), 'f', 5)));
    // The formula is symmetric, the hue means and rotation term included.
    QVERIFY(std::fabs(Ciede2000(second, first) - expected) < 5e-5);
}

// The sRGB primaries and white in CIELAB (D65), as the sRGB and CIE definitions give them.
void TestPhotoColour::labOfPrimaries_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<Lab>("expected");

    QTest::newRow("white") << 255 << 255 << 255 << Lab { 100.0, 0.0, 0.0 };
    QTest::newRow("red") << 255 << 0 << 0 << Lab { 53.24, 80.09, 67.20 };
    QTest::newRow("green") << 0 << 255 << 0 << Lab { 87.73, -86.18, 83.18 };
    QTest::newRow("blue") << 0 << 0 << 255 << Lab { 32.30, 79.19, -107.86 };
    // 119 of 255 is about 0.184 in linear light, and 116 times its cube root, less 16, is about
    // 50. A grey has no colour, so a and b are 0.
    QTest::newRow("mid grey") << 119 << 119 << 119 << Lab { 50.03, 0.0, 0.0 };
}

void TestPhotoColour::labOfPrimaries()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(Lab, expected);

    // The 8-bit values must be made linear before the step to Lab. The columns hold int, and the
    // casts lose nothing as the rows stay within 0 to 255.
    const Lab lab = ToLab(LinearFromSrgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)));
    // Each coordinate is checked by itself, with some room for the rounding of the expected
    // figures and of the white point.
    QVERIFY2(std::fabs(lab.L - expected.L) < 0.05 && std::fabs(lab.a - expected.a) < 0.05
            && std::fabs(lab.b - expected.b) < 0.05,
        qPrintable(QString("%1 %2 %3").arg(lab.L).arg(lab.a).arg(lab.b)));
}

// Beige under a cold light and blue under a warm one drift towards each other; which paint it
// is shows in which would need a real lamp to look like that.
void TestPhotoColour::bodyPaintFromItsLight_data()
{
    QTest::addColumn<BodyPaint>("paint");
    QTest::addColumn<LinearRgb>("lamp");

    QTest::newRow("beige, warm bulb") << BodyPaint::Beige << Lamp2700;
    QTest::newRow("beige, neutral") << BodyPaint::Beige << Lamp4000;
    QTest::newRow("beige, daylight") << BodyPaint::Beige << Lamp6500;
    QTest::newRow("blue, warm bulb") << BodyPaint::Blue << Lamp2700;
    QTest::newRow("blue, neutral") << BodyPaint::Blue << Lamp4000;
    QTest::newRow("blue, daylight") << BodyPaint::Blue << Lamp6500;
}

void TestPhotoColour::bodyPaintFromItsLight()
{
    QFETCH(BodyPaint, paint);
    QFETCH(LinearRgb, lamp);

    // The rows use these two paints only, so the wrong answer is simply the one that is not the
    // row's.
    const BodyPaint other = paint == BodyPaint::Blue ? BodyPaint::Beige : BodyPaint::Blue;
    const LinearRgb seen = times(BodyReference(paint), lamp);
    // The true paint explains the seen colour by the row's lamp alone, so it must come out close
    // to lamp light. The other paint would need the lamp times the ratio of the two paints, a tint
    // that must score clearly worse. The gap between 0.02 and 0.04 keeps the two at least a factor
    // of two apart.
    QVERIFY(DistanceFromLampLight(BodyReference(paint), seen) < 0.02);
    QVERIFY(DistanceFromLampLight(BodyReference(other), seen) > 0.04);
}

// A profile with leads, a body and three bands, all under one lamp and half exposed: once
// balanced against the body, the lamp and the exposure fall out.
void TestPhotoColour::bandsBalancedAgainstTheBody_data()
{
    QTest::addColumn<BodyPaint>("paint");
    QTest::addColumn<LinearRgb>("lamp");

    QTest::newRow("beige, warm bulb") << BodyPaint::Beige << Lamp2700;
    QTest::newRow("beige, daylight") << BodyPaint::Beige << Lamp6500;
    QTest::newRow("blue, warm bulb") << BodyPaint::Blue << Lamp2700;
    QTest::newRow("blue, neutral") << BodyPaint::Blue << Lamp4000;
}

void TestPhotoColour::bandsBalancedAgainstTheBody()
{
    QFETCH(BodyPaint, paint);
    QFETCH(LinearRgb, lamp);

    // Half exposure scales the three channels alike, so the light gets darker without changing its
    // tint: the warm bulb becomes 0.5, 0.29, 0.13.
    const LinearRgb light { lamp.r * 0.5, lamp.g * 0.5, lamp.b * 0.5 };
    const LinearRgb bands[] = { TypicalColour(BandColor::Red), TypicalColour(BandColor::Blue),
        TypicalColour(BandColor::Green) };
    Profile line;
    // A reference, so that the loop fills the samples of the line itself, which is what FindBody
    // and FindBands are given.
    std::vector<ProfileSample> &profile = line.samples;
    profile.resize(200);
    // Samples 0 to 49 and 150 to 199 are leads, and the 100 between them are the body.
    for (int i = 0; i < 200; ++i) {
        LinearRgb c = BodyReference(paint);
        if (i < 50 || i >= 150)
            c = { 0.5, 0.5, 0.5 }; // bare leads
        // Bands are laid over the body colour: samples 65 to 72, 81 to 88 and 97 to 104. Eight
        // samples of bare body separate neighbours, 15 precede the first band and 45 follow the
        // last. Moving a band up to another or to the body's end would change what is being
        // tested.
        for (int k = 0; k < 3; ++k)
            if (i >= 65 + 16 * k && i < 73 + 16 * k)
                c = bands[k];
        ProfileSample &s = profile[std::size_t(i)];
        s.colour = times(c, light);
        // Set for the leads as well, so the flag gives FindBody no hint of where the body starts.
        s.inside = true;
    }

    // Must run before FindBands, which takes the body as an argument.
    const BodySpan body = FindBody(line);
    QVERIFY(body.found);
    QCOMPARE(body.paint, paint);
    const std::vector<BandRun> runs = FindBands(line, body);
    // A mismatch ends the test here, so the loop below can index three runs.
    QCOMPARE(runs.size(), std::size_t(3));
    // Against the body, each band is as its paint is against the body's paint, per channel,
    // whichever paint near the true one the body was taken for.
    const LinearRgb paintOfBody = BodyReference(paint);
    // The runs are matched to the bands by position, so they must come in the order of the
    // samples.
    for (int k = 0; k < 3; ++k) {
        const LinearRgb &seen = runs[std::size_t(k)].colour;
        // Light shared by band and body cancels out in a ratio: 0.4 × 0.13 over 0.2 × 0.13 is 2,
        // just as 0.4 over 0.2 is. That is why ratios are compared here and not the colours
        // themselves.
        const double ratios[3][2] = { { seen.r / body.daylight.r, bands[k].r / paintOfBody.r },
            { seen.g / body.daylight.g, bands[k].g / paintOfBody.g },
            { seen.b / body.daylight.b, bands[k].b / paintOfBody.b } };
        // The limit is relative, so weak and strong channels are held to the same 5%: where 2 is
        // wanted, 1.95 passes and 1.85 fails. The wanted ratio divides, so a band colour used here
        // must have no channel at zero.
        for (const auto &[got, wanted] : ratios)
            QVERIFY2(std::fabs(got / wanted - 1) < 0.05,
                qPrintable(QString("band %1: %2 against %3").arg(k).arg(got).arg(wanted)));
    }
}

// A core application is enough, as nothing here paints or opens a window.
QTEST_GUILESS_MAIN(TestPhotoColour)
#include "tst_photocolour.moc"
