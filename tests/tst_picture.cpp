/*
 * Paints resistor pictures on a plain surface, with no window, and checks them by reading pixels
 * back. The tests share one surface member, which init() empties before each of them, so none
 * depends on what another painted. Some compare chosen points with fixed coordinates, mostly on
 * both sides of an edge; others hand the whole surface to CoreOracle through verifyPicture(),
 * together with the color expected in each band slot. DrawResistorOutline() comes before
 * DrawBands() in every test that draws bands, and the last test checks what remains when an index
 * is out of range.
 */
#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"
#include "picture/resistorpicture.h"

#include "bandselections.h"
#include "coreoracle.h"

#include "paintpixels.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Opaque values, as qRgb() makes them, so that they compare equal to what pixel() returns.
const QRgb White = qRgb(255, 255, 255);
const QRgb Outline = qRgb(0, 0, 0);
const QRgb Body = rgb(BodyColor);

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void surfaceIsCreatedWhiteOnFirstPaint();
    void boxesCoverUpToTheLargerCorner();
    void outlineMatchesTheDrawingPixelForPixel();
    void outlineEdges_data();
    void outlineEdges();
    void bandsByCount_data();
    void bandsByCount();
    void bandsBreakTheBodyOutline();
    void repaintWipesOldBands();
    void rangeErrorKeepsEarlierSlots();

private:
    // Converts through rgb(), the same way as the expected colors, so both sides of a comparison
    // are QRgb.
    QRgb pixel(int x, int y) const { return rgb(surface.pixel(x, y)); }
    void verifyPicture(const SlotColors &bands);

    PictureSurface surface;
};

void TestPicture::init()
{
    // Qt Test calls init() before each test function and each data row. A new surface is null
    // again, which the first-paint test depends on.
    surface = PictureSurface();
}

void TestPicture::surfaceIsCreatedWhiteOnFirstPaint()
{
    QVERIFY(surface.isNull());
    surface.setFillColor(Paint::Red);
    // The right and bottom coordinates are exclusive: this box is the single pixel 0,0, so 1,0
    // must still be white.
    surface.filledBox(0, 0, 1, 1);
    QVERIFY(!surface.isNull());
    QCOMPARE(pixel(0, 0), rgb(Paint::Red));
    QCOMPARE(pixel(1, 0), White);
    QCOMPARE(pixel(299, 215), White);
}

void TestPicture::boxesCoverUpToTheLargerCorner()
{
    surface.setFillColor(Paint::Blue);
    // Sorted, the corners are 10,15 and 30,20, so the box spans columns 10 to 29 and rows 15 to
    // 19. The black edge takes the outermost pixels, which leaves columns 11 to 28 and rows 16 to
    // 18 for the fill.
    surface.outlinedBox(30, 20, 10, 15); // corners in either order
    QCOMPARE(pixel(10, 15), Outline);
    QCOMPARE(pixel(29, 19), Outline);
    QCOMPARE(pixel(11, 16), rgb(Paint::Blue));
    QCOMPARE(pixel(28, 18), rgb(Paint::Blue));
    QCOMPARE(pixel(30, 17), White);
    QCOMPARE(pixel(20, 20), White);
    QCOMPARE(pixel(9, 17), White);

    // Anything past the surface is cut off, not written.
    surface.setFillColor(Paint::Green);
    // Cut to the surface, this is rows 0 to 4 at full width; row 5 is the exclusive end and stays
    // white.
    surface.filledBox(-1000000, -5, 2000000000, 5);
    QCOMPARE(pixel(0, 0), rgb(Paint::Green));
    QCOMPARE(pixel(299, 4), rgb(Paint::Green));
    QCOMPARE(pixel(299, 5), White);
    // Lies wholly outside, so the call has nothing to paint and must simply return.
    surface.filledBox(400, 400, 500, 500);
    surface.filledBox(7, 7, 7, 100); // no width, no pixels
    QCOMPARE(pixel(7, 50), White);
}

void TestPicture::outlineMatchesTheDrawingPixelForPixel()
{
    DrawResistorOutline(surface);
    // Empty slots stand for no bands, so the model expects the bare body.
    verifyPicture({});
}

void TestPicture::outlineEdges_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("color");

    // Most rows come in pairs that pin an edge to one pixel: the left cap still has its black edge
    // at row 169, and row 170 is already white.
    QTest::newRow("left cap, first pixel") << QPoint(40, 46) << Outline;
    QTest::newRow("left cap, inside") << QPoint(41, 47) << Body;
    QTest::newRow("left cap, last row") << QPoint(60, 169) << Outline;
    QTest::newRow("below left cap") << QPoint(60, 170) << White;
    QTest::newRow("right cap, last column") << QPoint(259, 60) << Outline;
    QTest::newRow("right of right cap") << QPoint(260, 60) << White;
    QTest::newRow("body, last row") << QPoint(150, 161) << Outline;
    QTest::newRow("below body") << QPoint(150, 162) << White;
    QTest::newRow("body, inside") << QPoint(218, 160) << Body;
    QTest::newRow("body, last column") << QPoint(219, 100) << Outline;
    QTest::newRow("left lead, first pixel") << QPoint(10, 100) << Outline;
    QTest::newRow("left lead, inside") << QPoint(38, 114) << Body;
    QTest::newRow("below left lead") << QPoint(10, 116) << White;
    QTest::newRow("right lead, last pixel") << QPoint(289, 115) << Outline;
    QTest::newRow("right of right lead") << QPoint(290, 108) << White;
    QTest::newRow("above everything") << QPoint(150, 45) << White;
}

void TestPicture::outlineEdges()
{
    QFETCH(QPoint, point);
    QFETCH(QRgb, color);
    DrawResistorOutline(surface);
    QCOMPARE(pixel(point.x(), point.y()), color);
}

// Every pixel, against the model of the resistor with these bands.
void TestPicture::verifyPicture(const SlotColors &bands)
{
    const std::vector<std::string> failures = CoreOracle::checkPicture(surface, bands);
    // Prints every difference first, because QVERIFY returns at the failure. It returns from this
    // helper alone, so the caller's later checks still run.
    for (const std::string &failure : failures)
        qWarning("%s", failure.c_str());
    QVERIFY(failures.empty());
}

void TestPicture::bandsByCount_data()
{
    QTest::addColumn<TBandSelection>("selection");
    QTest::addColumn<SlotColors>("bands");

    using namespace Paint;
    // Red, green, blue, multiplier orange, tolerance violet, as the window gives them with this
    // many bands: a hidden list keeps its position.
    const auto make = [](int count) {
        // Starts from five bands and then changes the count and the two flags, so the third digit
        // and the tolerance keep their indexes although they must not be painted.
        TBandSelection selection = bands::fiveBands(
            bands::Red, bands::Green, bands::Blue, bands::MOrange, bands::TViolet);
        selection.count = count;
        selection.thirdDigitShown = count == 5;
        selection.toleranceShown = count >= 4;
        return selection;
    };
    QTest::newRow("start-up") << TBandSelection {}
                              << SlotColors { Black, Black, Black, Silver, Silver };
    QTest::newRow("five bands") << make(5) << SlotColors { Red, Green, Blue, Orange, Violet };
    // The slots fill without a gap: with no third digit the multiplier moves up to the third slot
    // and the tolerance to the fourth.
    QTest::newRow("four bands: no third digit")
        << make(4) << SlotColors { Red, Green, Orange, Violet, {} };
    QTest::newRow("three bands: no tolerance")
        << make(3) << SlotColors { Red, Green, Orange, {}, {} };
    // Counts outside 3 to 5 can occur while the band count is being typed; they paint the two
    // digits and nothing more.
    QTest::newRow("two: digits only") << make(2) << SlotColors { Red, Green, {}, {}, {} };
    QTest::newRow("six: digits only") << make(6) << SlotColors { Red, Green, {}, {}, {} };
    QTest::newRow("gold multiplier and tolerance") << bands::fourBands(bands::Brown, bands::Black,
        bands::MGold, bands::TGold) << SlotColors { Brown, Black, Gold, Gold, {} };
}

void TestPicture::bandsByCount()
{
    QFETCH(TBandSelection, selection);
    QFETCH(SlotColors, bands);
    DrawResistorOutline(surface);
    DrawBands(surface, selection);
    verifyPicture(bands);
    QCOMPARE(pixel(295, 5), White);
    QCOMPARE(pixel(60, 100), Body); // caps untouched
}

void TestPicture::bandsBreakTheBodyOutline()
{
    DrawResistorOutline(surface);
    DrawBands(surface, bands::threeBands(bands::Yellow, bands::Violet, bands::MSilver));
    // Column 90 lies in the first band, which covers the outline at rows 54 and 161 but does not
    // reach past it. Column 100 lies between bands and keeps its black outline.
    QCOMPARE(pixel(90, 54), rgb(Paint::Yellow));
    QCOMPARE(pixel(90, 161), rgb(Paint::Yellow));
    QCOMPARE(pixel(90, 53), White);
    QCOMPARE(pixel(90, 162), White);
    QCOMPARE(pixel(100, 54), Outline);
    QCOMPARE(pixel(100, 161), Outline);
}

void TestPicture::repaintWipesOldBands()
{
    DrawResistorOutline(surface);
    DrawBands(surface,
        bands::fiveBands(bands::White, bands::White, bands::White, bands::MWhite, bands::TGrey));
    // Three bands after five: the last two slots must return to the body color, not keep white and
    // grey.
    DrawBands(surface, bands::threeBands(bands::Brown, bands::Red, bands::MRed));
    verifyPicture({ Paint::Brown, Paint::Red, Paint::Red, {}, {} });
}

void TestPicture::rangeErrorKeepsEarlierSlots()
{
    DrawResistorOutline(surface);
    DrawBands(surface,
        bands::fiveBands(bands::White, bands::White, bands::White, bands::MWhite, bands::TGrey));
    try {
        // The multiplier index is one too high. It is reached after the two digits are painted, so
        // red and green stay, while the remaining slots have already lost their old bands.
        DrawBands(
            surface, bands::fourBands(bands::Red, bands::Green, bands::MWhite + 1, bands::TSilver));
        QFAIL("no error raised");
    } catch (const RangeCheckError &error) {
        QCOMPARE(error.what(), "Range check error");
    }
    verifyPicture({ Paint::Red, Paint::Green, {}, {}, {} });

    // The other indexes are checked as well: a first digit one too low, then a third digit and a
    // tolerance one too high.
    QVERIFY_THROWS_EXCEPTION(RangeCheckError,
        DrawBands(surface,
            bands::fiveBands(
                bands::Black - 1, bands::Black, bands::Black, bands::MSilver, bands::TSilver)));
    QVERIFY_THROWS_EXCEPTION(RangeCheckError,
        DrawBands(surface,
            bands::fiveBands(
                bands::Black, bands::Black, bands::White + 1, bands::MSilver, bands::TSilver)));
    QVERIFY_THROWS_EXCEPTION(RangeCheckError,
        DrawBands(surface,
            bands::fourBands(bands::Black, bands::Black, bands::MSilver, bands::TGrey + 1)));
}

// Needs no GUI application object, since the tests touch the surface and no widget.
QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
