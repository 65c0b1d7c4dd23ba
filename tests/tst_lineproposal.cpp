/*
 * Checks that ProposePhotoLine lays a line along the one resistor in a picture and proposes
 * nothing when there is none, more than one, or one cut off. The pictures are photos on disk or
 * drawings made here: paper() gives a noisy background, drawResistor() paints a body on it and
 * propose() hands over the pixels. On a photo the line is judged by what ReadBandsFromPhoto reads
 * along it, on a drawing by where the body's known ends fall against it.
 */
#include "photo/bandreader.h"
#include "photo/lineproposal.h"

#include "bandselections.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace bands;

Q_DECLARE_METATYPE(PixelPoint)

namespace {

// The image is null both when the file is not found and when it can't be decoded, so callers test
// isNull(). The conversion matters: propose() passes bare bytes with no format, three a pixel in
// the order red, green, blue.
QImage load(const QString &file)
{
    const QString path = QFINDTESTDATA(file);
    if (path.isEmpty())
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB888);
}

PhotoLineProposal propose(const QImage &image)
{
    // QImage pads each row to a multiple of four bytes, so the row length is passed beside the
    // width: 330 pixels take 990 bytes but a row is 992. The pointer is to the image's own pixels,
    // which must live through the call.
    return ProposePhotoLine(
        { image.constBits(), image.width(), image.height(), image.bytesPerLine() });
}

// Paper with a little sensor noise, so that no cell of the grid is exactly like another.
QImage paper(int width, int height, QColor colour = QColor(236, 234, 228))
{
    QImage image(width, height, QImage::Format_RGB888);
    // The fixed seed gives the same noise on each run, so a failing row fails again when repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // From -4 to 4, one value for all three channels, so the noise changes the brightness
            // and hardly the hue: a red of 236 becomes 232 to 240.
            const int n = int(random.bounded(9)) - 4;
            // Without the clamp a bright colour would wrap round in uchar: 254 + 4 would be stored
            // as 2.
            row[3 * x] = uchar(std::clamp(colour.red() + n, 0, 255));
            row[3 * x + 1] = uchar(std::clamp(colour.green() + n, 0, 255));
            row[3 * x + 2] = uchar(std::clamp(colour.blue() + n, 0, 255));
        }
    }
    return image;
}

// A beige body with rounded ends and three bands, centred at centre, at angle degrees, with
// grey leads of the given length out of both ends.
void drawResistor(
    QImage &image, QPointF centre, double angle, double length, double width, double leads)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin must move to the centre before the turn, so that the body turns about its own
    // middle; the other way round, the centre would swing about the image's corner.
    painter.translate(centre);
    painter.rotate(angle);
    painter.setPen(QPen(QColor(150, 150, 150), 2));
    // One stroke from lead end to lead end, painted first so that the body covers its middle.
    painter.drawLine(QPointF(-length / 2 - leads, 0), QPointF(length / 2 + leads, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(214, 180, 130));
    // With a radius of half the width the ends are half circles, so the body's farthest points lie
    // on its axis, at half the length either side of the centre. drawnResistor() measures from
    // those points.
    painter.drawRoundedRect(QRectF(-length / 2, -width / 2, length, width), width / 2, width / 2);
    const QColor bandColours[] = { QColor(120, 60, 30), QColor(20, 20, 20), QColor(200, 40, 30) };
    // For a length of 120 the bands start at -30, -10 and 10 and are about 8.6 wide, clear of the
    // rounded ends.
    for (int i = 0; i < 3; ++i)
        painter.fillRect(
            QRectF(-length / 4 + i * length / 6, -width / 2, length / 14, width), bandColours[i]);
}

// How far p lies from the line through a and b, and where along it, as a fraction.
double distanceFromLine(PixelPoint p, PixelPoint a, PixelPoint b, double &along)
{
    // The points a and b must differ, as the length divides. The dot product gives 0 at a and 1 at
    // b, and less or more beyond them; the cross product gives the distance. For a (0, 0), b (10,
    // 0) and p (5, 3), along is 0.5 and the distance 3.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length);
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

} // namespace

class TestLineProposal : public QObject
{
    Q_OBJECT

private slots:
    void oneResistorPhoto_data();
    void oneResistorPhoto();
    void drawnResistor_data();
    void drawnResistor();
    void nothingProposed_data();
    void nothingProposed();
    void degenerateImages();
};

void TestLineProposal::oneResistorPhoto_data()
{
    // The row names give the value the bands stand for: red, black and a green multiplier are 20 ×
    // 100 000, or 2 MΩ.
    QTest::addColumn<QString>("file");
    QTest::addColumn<TBandSelection>("expected");

    // Rendered by tools/photoset: one resistor on white, wood and a breadboard, under a dome,
    // a window and a lamp; the proposed line must read as the dragged one does.
    QTest::newRow("beige on white, 2 MΩ ±5%")
        << "data/photo-beige-4-bands.jpg" << fourBands(Red, Black, MGreen, TGold);
    QTest::newRow("blue, 5 bands, 1,74 kΩ ±0,5%")
        << "data/photo-blue-5-bands.jpg" << fiveBands(Brown, Violet, Yellow, MBrown, TGreen);
    QTest::newRow("dome light, 4,3 Ω ±5%")
        << "data/render-dome-gold-bands.jpg" << fourBands(Yellow, Orange, MGold, TGold);
    QTest::newRow("pale body, 150 Ω ±5%")
        << "data/render-beige-gold-tolerance.jpg" << fourBands(Brown, Green, MBrown, TGold);
    QTest::newRow("blue body in window light, 787 Ω ±1%")
        << "data/render-blue-window-5-bands.jpg" << fiveBands(Violet, Grey, Violet, MBlack, TBrown);
    QTest::newRow("glossy body on wood, 2,2 kΩ ±5%")
        << "data/render-beige-gloss-on-wood.jpg" << fourBands(Red, Red, MRed, TGold);
}

void TestLineProposal::oneResistorPhoto()
{
    QFETCH(QString, file);
    QFETCH(TBandSelection, expected);
    const QImage image = load(file);
    QVERIFY2(!image.isNull(), qPrintable(file));

    const PhotoLineProposal proposal = propose(image);
    QVERIFY(proposal.proposed);
    // Width and height themselves are allowed, so an end on the photo's far edge passes.
    for (const PixelPoint &p : { proposal.first, proposal.second }) {
        QVERIFY(p.x >= 0 && p.x <= image.width());
        QVERIFY(p.y >= 0 && p.y <= image.height());
    }
    const PhotoResult result = ReadBandsFromPhoto(
        { image.constBits(), image.width(), image.height(), image.bytesPerLine() }, proposal.first,
        proposal.second);
    QVERIFY(result.found);
    // Only the bands count: a right reading passes even if the reader was unsure of it.
    QCOMPARE(text(result.reading.selection), text(expected));
}

void TestLineProposal::drawnResistor_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("leads");
    QTest::addColumn<bool>("matLines");

    QTest::newRow("level, with leads") << 0.0 << 120.0 << 60.0 << false;
    QTest::newRow("steep") << 70.0 << 120.0 << 60.0 << false;
    QTest::newRow("diagonal, no leads") << -35.0 << 150.0 << 0.0 << false;
    QTest::newRow("small") << 20.0 << 50.0 << 30.0 << false;
    // The lines of a cutting mat run into the body and join it to one another.
    QTest::newRow("on a cutting mat") << 25.0 << 120.0 << 60.0 << true;
}

// The line runs along the body's axis and covers the body from end to end.
void TestLineProposal::drawnResistor()
{
    QFETCH(double, angle);
    QFETCH(double, length);
    QFETCH(double, leads);
    QFETCH(bool, matLines);
    QImage image = paper(640, 480, matLines ? QColor(40, 90, 60) : QColor(236, 234, 228));
    if (matLines) {
        // The painter must be gone before drawResistor() opens its own, as an image takes one
        // painter at a time.
        QPainter painter(&image);
        painter.setPen(QPen(QColor(200, 210, 160), 7));
        for (int at = 20; at < 640; at += 40) {
            painter.drawLine(at, 0, at, 480);
            painter.drawLine(0, at, 640, at);
        }
    }
    const QPointF centre(330, 250);
    drawResistor(image, centre, angle, length, length / 3, leads);

    const PhotoLineProposal proposal = propose(image);
    QVERIFY(proposal.proposed);
    const double radians = angle * M_PI / 180;
    const double half = length / 2;
    // Either direction of the line passes: swapping its ends only turns along into 1 - along.
    for (const double side : { -1.0, 1.0 }) {
        const PixelPoint end { centre.x() + side * half * std::cos(radians),
            centre.y() + side * half * std::sin(radians) };
        double along = 0;
        const double off = distanceFromLine(end, proposal.first, proposal.second, along);
        // A twelfth of the length is a quarter of the body's width: 10 px for a body of 120 by 40.
        QVERIFY2(off < length / 12, qPrintable(QString("an end %1 px off the line").arg(off)));
        // A line running on into the leads passes; one that stops short of the body's end by over
        // 2% of its own length fails.
        QVERIFY2(along > -0.02 && along < 1.02,
            qPrintable(QString("an end at %1 of the line, beyond it").arg(along)));
    }
}

void TestLineProposal::nothingProposed_data()
{
    QTest::addColumn<QImage>("image");

    QTest::newRow("bare paper") << paper(640, 480);
    QImage two = paper(640, 480);
    drawResistor(two, QPointF(200, 150), 10, 120, 40, 50);
    drawResistor(two, QPointF(420, 340), -20, 120, 40, 50);
    QTest::newRow("two resistors") << two;
    QImage cut = paper(640, 480);
    // The body would span x from -40 to 120, so a quarter of it is off the image.
    drawResistor(cut, QPointF(40, 240), 0, 160, 50, 40);
    QTest::newRow("a body cut by the edge") << cut;
    QImage round = paper(640, 480);
    {
        QPainter painter(&round);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 200));
        // As wide as it is long, so it has no long axis to lay a line along.
        painter.drawEllipse(QPointF(320, 240), 60, 60);
    }
    QTest::newRow("a round blob") << round;
    QImage crossed = paper(640, 480);
    // Both bodies share a centre and lie 70 degrees apart, so they merge into one shape.
    drawResistor(crossed, QPointF(320, 240), 30, 140, 44, 40);
    drawResistor(crossed, QPointF(320, 240), -40, 140, 44, 40);
    QTest::newRow("two bodies crossing") << crossed;

    // Two rendered photos side by side: a resistor in each.
    const QImage a = load("data/render-beige-gold-tolerance.jpg");
    const QImage b = load("data/photo-beige-4-bands.jpg");
    // Without either file the row is left out; oneResistorPhoto() uses both files and fails if one
    // is missing.
    if (!a.isNull() && !b.isNull()) {
        QImage both(a.width() + b.width(), std::max(a.height(), b.height()), QImage::Format_RGB888);
        // A new QImage holds undefined pixels, and the photos may differ in height, which would
        // leave a strip unpainted.
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, a);
        painter.drawImage(a.width(), 0, b);
        painter.end();
        QTest::newRow("two rendered photos side by side") << both;
    }
}

void TestLineProposal::nothingProposed()
{
    QFETCH(QImage, image);
    QVERIFY(!propose(image).proposed);
}

void TestLineProposal::degenerateImages()
{
    QVERIFY(!ProposePhotoLine({}).proposed);
    const std::uint8_t pixel[3] = { 200, 100, 50 };
    // A well-formed image of one pixel: three bytes a row are just enough, so nothing but its size
    // speaks against it.
    QVERIFY(!ProposePhotoLine({ pixel, 1, 1, 3 }).proposed);
    // A row shorter than its pixels is no image.
    QVERIFY(!ProposePhotoLine({ pixel, 1, 1, 2 }).proposed);
    const QImage thin = paper(4000, 2);
    QVERIFY(!propose(thin).proposed);
}

// Painting shapes on a QImage needs no GUI application; drawing text in these pictures would.
QTEST_GUILESS_MAIN(TestLineProposal)
#include "tst_lineproposal.moc"
