// The photo window's presentation without a window: the texts, the readings offered and the
// bands numbered in reading order whichever way the line was drawn, the line proposed on
// opening, and the view's zoom, pan, line and keys.

#include "colorcode/bandtables.h"
#include "form/photoform.h"
#include "form/photoviewmodel.h"

#include "bandselections.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace bands;

Q_DECLARE_METATYPE(PhotoKeyPress)

namespace {

PhotoBand band(double from, BandColor nearest, double confidence)
{
    PhotoBand found;
    found.from = from;
    found.to = from + 0.05;
    found.color = nearest;
    found.confidence = confidence;
    return found;
}

PhotoReading reading(
    bool fromFirstPoint, std::vector<BandColor> colors, const TBandSelection &selection)
{
    PhotoReading read;
    read.fromFirstPoint = fromFirstPoint;
    read.colors = std::move(colors);
    read.selection = selection;
    return read;
}

// Yellow, violet, red and gold, 4,7 kOhm ±5 %, unsure of the red band, which may be orange, and
// less so of the violet one, which may be blue. The gold band's nearest paint is yellow: its
// place makes it gold. Drawn from the yellow end, or from the gold one.
PhotoResult unsureReading(bool drawnFromGold)
{
    using C = BandColor;
    PhotoResult result;
    result.found = true;
    result.bodyFrom = 0.2;
    result.bodyTo = 0.8;
    result.confidence = 0.31;
    result.sure = false;
    std::vector<PhotoBand> bands { band(0.25, C::Yellow, 0.9), band(0.35, C::Violet, 0.8),
        band(0.45, C::Red, 0.4), band(0.65, C::Yellow, 0.7) };
    int doubtful = 2, lessDoubtful = 1;
    if (drawnFromGold) {
        std::reverse(bands.begin(), bands.end());
        for (PhotoBand &b : bands) {
            const double from = 1 - b.to;
            b.to = 1 - b.from;
            b.from = from;
        }
        doubtful = 1;
        lessDoubtful = 2;
    }
    result.bands = bands;
    const bool forward = !drawnFromGold;
    result.reading = reading(
        forward, { C::Yellow, C::Violet, C::Red, C::Gold }, fourBands(Yellow, Violet, MRed, TGold));
    result.otherDirection = reading(!forward, { C::Yellow, C::Red, C::Violet, C::Brown },
        fourBands(Yellow, Red, MViolet, TBrown));
    result.doubts = { { doubtful,
                          reading(forward, { C::Yellow, C::Violet, C::Orange, C::Gold },
                              fourBands(Yellow, Violet, MOrange, TGold)) },
        { lessDoubtful,
            reading(forward, { C::Yellow, C::Blue, C::Red, C::Gold },
                fourBands(Yellow, Blue, MRed, TGold)) } };
    return result;
}

QStringList linesOf(const PhotoForm &form)
{
    QStringList lines;
    for (const PhotoBandShown &shown : form.bands())
        lines << QString::fromStdString(shown.line);
    return lines;
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QStringList titlesOf(const PhotoForm &form)
{
    QStringList titles;
    for (const PhotoChoice &choice : form.choices())
        titles << qs(choice.title);
    return titles;
}

// A test photo, or drawn: "bare" paper, or a beige body with leads and "one band", too few to
// read.
QImage photo(const QString &name)
{
    if (!name.endsWith(".ppm")) {
        QImage drawn(480, 320, QImage::Format_RGB888);
        drawn.fill(QColor(244, 242, 238));
        if (name == "one band") {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(150, 150, 150), 3));
            painter.drawLine(60, 160, 420, 160);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(214, 180, 130));
            painter.drawRect(QRectF(160, 135, 160, 50));
            painter.setBrush(QColor(110, 50, 30));
            painter.drawRect(QRectF(230, 135, 20, 50));
        }
        return drawn;
    }
    return QImage(QFINDTESTDATA("data/" + name)).convertToFormat(QImage::Format_RGB888);
}

} // namespace

class TestPhotoForm : public QObject
{
    Q_OBJECT

private slots:
    void textsBeforeAndWithoutAReading_data();
    void textsBeforeAndWithoutAReading();
    void readingsAreNumberedInReadingOrder_data();
    void readingsAreNumberedInReadingOrder();
    void sureReadingOffersItAlone();
    void unseenBandIsOfferedLeftOut_data();
    void unseenBandIsOfferedLeftOut();
    void unseenMultiplierIsNamed();
    void unseenToleranceIsOfferedAdded_data();
    void unseenToleranceIsOfferedAdded();
    void openingProposesALine_data();
    void openingProposesALine();
    void photoNoteStaysWhileThePhotoIsShown();

    void zoomStaysWithinItsLimits();
    void panKeepsThePhotoInView();
    void viewAndPhotoPointsRoundTrip();
    void mouseLineNeedsLength();
    void keysMoveTheLine_data();
    void keysMoveTheLine();
    void movedEndStaysOnThePhotoAndInView();
};

void TestPhotoForm::textsBeforeAndWithoutAReading_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("status");

    QTest::newRow("no line yet") << 0 << "Здесь появятся полосы, найденные вдоль линии.";
    QTest::newRow("a line off the photo")
        << 1 << "Линия не лежит на фото. Проведите её вдоль корпуса от одного вывода до другого.";
    QTest::newRow("no resistor on the line")
        << 2
        << "Резистор на линии не найден. Проведите линию вдоль корпуса от одного вывода до "
           "другого.";
}

void TestPhotoForm::textsBeforeAndWithoutAReading()
{
    QFETCH(int, what);
    QFETCH(QString, status);

    PhotoForm form;
    form.setResult(unsureReading(false), ",");
    QVERIFY(form.canApply());
    if (what == 0) {
        form.clear();
    } else {
        PhotoResult result;
        result.lineRefused = what == 1;
        form.setResult(result, ",");
    }
    QCOMPARE(qs(form.status()), status);
    QVERIFY(form.choices().empty());
    QVERIFY(form.bands().empty());
    QVERIFY(!form.canApply());
    QCOMPARE(form.bodyFrom(), form.bodyTo());
}

void TestPhotoForm::readingsAreNumberedInReadingOrder_data()
{
    QTest::addColumn<bool>("drawnFromGold");
    QTest::newRow("line drawn from the first band") << false;
    QTest::newRow("line drawn from the tolerance band") << true;
}

// The doubtful band is the third in the proposal's order and the second read the other way:
// the status, the list, the marks and the next-best choice's title say so, whichever end the
// line started from. The less doubtful second band is offered after it.
void TestPhotoForm::readingsAreNumberedInReadingOrder()
{
    QFETCH(bool, drawnFromGold);

    PhotoForm form;
    const PhotoResult result = unsureReading(drawnFromGold);
    form.setResult(result, ",");
    QCOMPARE(form.chosen(), 0);
    QCOMPARE(qs(form.status()),
        QString("Корпус: бежевый. Полос: 4. Не уверен: сверьте с фото полосу 3 и направление "
                "чтения."));
    QStringList titles, texts;
    for (const PhotoChoice &choice : form.choices()) {
        titles << qs(choice.title);
        texts << qs(choice.text());
    }
    QCOMPARE(titles,
        QStringList({ "Предложение: 4,7 кОм ±5%", "С другого конца: 420 МОм ±1%",
            "Полоса 3 — Оранжевый: 47 кОм ±5%", "Полоса 2 — Синий: 4,6 кОм ±5%" }));
    const QString start = drawnFromGold ? "с конца линии" : "с начала линии";
    const QString otherStart = drawnFromGold ? "с начала линии" : "с конца линии";
    QCOMPARE(texts.first(),
        "Предложение: 4,7 кОм ±5%\n4 полосы, " + start + ": Желтый, Фиолетовый, Красный, Золотой");
    QCOMPARE(qs(form.choices()[1].details),
        "4 полосы, " + otherStart + ": Желтый, Красный, Фиолетовый, Коричневый");

    // The reading's colours, not the nearest paints: the last band is gold by its place.
    QCOMPARE(linesOf(form),
        QStringList({ "1. Желтый — 90%", "2. Фиолетовый — 80%", "3. Красный — 40%, под сомнением",
            "4. Золотой — 70%" }));
    const std::vector<PhotoBandShown> marks = form.bands();
    const PaintColor gold = MultiplierColors[MGold].paint;
    QCOMPARE(marks[3].paint, gold);
    QVERIFY(marks[2].doubtful && !marks[1].doubtful);
    // The first band read is the one at the line's start, or at its end.
    QCOMPARE(marks[0].from < marks[3].from, !drawnFromGold);
    for (const PhotoBandShown &mark : marks) {
        const auto found = std::find_if(result.bands.begin(), result.bands.end(),
            [&](const PhotoBand &b) { return b.from == mark.from && b.to == mark.to; });
        QVERIFY(found != result.bands.end());
    }
    QCOMPARE(form.bodyFrom(), result.bodyFrom);

    // The other way round the numbers follow, the doubt named by its new number.
    form.choose(1);
    QCOMPARE(linesOf(form),
        QStringList({ "1. Желтый — 70%", "2. Красный — 40%, под сомнением", "3. Фиолетовый — 80%",
            "4. Коричневый — 90%" }));
    QVERIFY(qs(form.status()).endsWith("сверьте с фото полосу 2 и направление чтения."));
    QCOMPARE(text(form.chosenSelection()), text(fourBands(Yellow, Red, MViolet, TBrown)));

    // The next-best colour's choice: its title's number is the band's number in its list.
    form.choose(2);
    QCOMPARE(linesOf(form)[2], QString("3. Оранжевый — 40%, под сомнением"));
    QCOMPARE(text(form.chosenSelection()), text(fourBands(Yellow, Violet, MOrange, TGold)));

    // The other band in doubt: the status and the marks name the band it reads otherwise.
    form.choose(3);
    QCOMPARE(linesOf(form)[1], QString("2. Синий — 80%, под сомнением"));
    QVERIFY(!form.bands()[2].doubtful);
    QVERIFY(qs(form.status()).endsWith("сверьте с фото полосу 2 и направление чтения."));
    QCOMPARE(text(form.chosenSelection()), text(fourBands(Yellow, Blue, MRed, TGold)));

    form.choose(4); // no such choice: the chosen one stays
    QCOMPARE(form.chosen(), 3);
}

void TestPhotoForm::sureReadingOffersItAlone()
{
    PhotoResult result = unsureReading(false);
    result.sure = true;
    result.confidence = 0.954;
    result.body = BodyPaint::Blue;
    result.doubts.clear();
    PhotoForm form;
    form.setResult(result, ".");
    QCOMPARE(qs(form.status()), QString("Корпус: голубой. Полос: 4. Уверенность: 95%."));
    QCOMPARE(form.choices().size(), std::size_t(1));
    QCOMPARE(qs(form.choices()[0].title), QString("Предложение: 4.7 кОм ±5%"));
    QVERIFY(!linesOf(form).join(' ').contains("сомнением"));
}

void TestPhotoForm::unseenBandIsOfferedLeftOut_data()
{
    readingsAreNumberedInReadingOrder_data();
}

// The gold band went unseen and was taken to be there: it is listed as not seen, the status asks
// to check it, and the readings of the three seen bands are offered, numbered without it.
void TestPhotoForm::unseenBandIsOfferedLeftOut()
{
    using C = BandColor;
    QFETCH(bool, drawnFromGold);
    PhotoResult result = unsureReading(drawnFromGold);
    const int unseen = drawnFromGold ? 0 : 3;
    result.bands[std::size_t(unseen)].seen = false;
    result.bands[std::size_t(unseen)].confidence = 0;
    result.doubts = { { unseen,
        reading(
            !drawnFromGold, { C::Yellow, C::Violet, C::Red }, threeBands(Yellow, Violet, MRed)) } };
    result.otherDirection = reading(
        drawnFromGold, { C::Red, C::Violet, C::Yellow }, threeBands(Red, Violet, MYellow));
    PhotoForm form;
    form.setResult(result, ",");

    QCOMPARE(qs(form.status()),
        QString("Корпус: бежевый. Полос: 4. Не уверен: полоса 4 не видна, сверьте с фото допуск и "
                "направление чтения."));
    QCOMPARE(titlesOf(form),
        QStringList({ "Предложение: 4,7 кОм ±5%", "С другого конца: 270 кОм ±20%",
            "Без полосы 4: 4,7 кОм ±20%" }));
    QCOMPARE(linesOf(form),
        QStringList({ "1. Желтый — 90%", "2. Фиолетовый — 80%", "3. Красный — 40%",
            "4. Золотой — не видна" }));
    QVERIFY(!form.bands()[3].seen && form.bands()[3].doubtful);

    // Read the other way, the unseen band is left out and the rest numbered from the other end.
    form.choose(1);
    QCOMPARE(linesOf(form),
        QStringList({ "1. Красный — 40%", "2. Фиолетовый — 80%", "3. Желтый — 90%" }));
    QVERIFY(qs(form.status()).endsWith("Не уверен: сверьте с фото направление чтения."));
    form.choose(2);
    QCOMPARE(linesOf(form),
        QStringList({ "1. Желтый — 90%", "2. Фиолетовый — 80%", "3. Красный — 40%" }));
    QCOMPARE(text(form.chosenSelection()), text(threeBands(Yellow, Violet, MRed)));
}

// A multiplier taken to be unseen between the digits and the tolerance band: the status asks to
// check the multiplier, not the tolerance.
void TestPhotoForm::unseenMultiplierIsNamed()
{
    using C = BandColor;
    PhotoResult result = unsureReading(false);
    result.bands[2].seen = false;
    result.bands[2].confidence = 0;
    result.doubts = { { 2,
        reading(true, { C::Yellow, C::Violet, C::Yellow }, threeBands(Yellow, Violet, MYellow)) } };
    PhotoForm form;
    form.setResult(result, ",");
    QVERIFY2(qs(form.status())
                 .endsWith("Не уверен: полоса 3 не видна, сверьте с фото множитель и "
                           "направление чтения."),
        qPrintable(qs(form.status())));
}

void TestPhotoForm::unseenToleranceIsOfferedAdded_data()
{
    readingsAreNumberedInReadingOrder_data();
}

// Three bands were seen and read as three; the reading with a gold band where none stood out is
// offered: chosen, the band is listed and drawn as not seen, after the three, whichever end the
// line was drawn from.
void TestPhotoForm::unseenToleranceIsOfferedAdded()
{
    using C = BandColor;
    QFETCH(bool, drawnFromGold);
    PhotoResult result = unsureReading(drawnFromGold);
    const int gold = drawnFromGold ? 0 : 3;
    result.bands.erase(result.bands.begin() + gold);
    const bool forward = !drawnFromGold;
    result.reading
        = reading(forward, { C::Yellow, C::Violet, C::Red }, threeBands(Yellow, Violet, MRed));
    result.otherDirection
        = reading(!forward, { C::Red, C::Violet, C::Yellow }, threeBands(Red, Violet, MYellow));
    BandDoubt added;
    added.addsUnseen = true;
    added.reading = reading(
        forward, { C::Yellow, C::Violet, C::Red, C::Gold }, fourBands(Yellow, Violet, MRed, TGold));
    added.from = drawnFromGold ? 0.25 : 0.7;
    added.to = added.from + 0.05;
    result.doubts = { added,
        { drawnFromGold ? 0 : 2,
            reading(forward, { C::Yellow, C::Violet, C::Orange },
                threeBands(Yellow, Violet, MOrange)) } };
    PhotoForm form;
    form.setResult(result, ",");

    QCOMPARE(qs(form.status()),
        QString("Корпус: бежевый. Полос: 3. Не уверен: полоса допуска может быть не видна, сверьте "
                "с фото допуск и направление чтения."));
    QCOMPARE(titlesOf(form),
        QStringList({ "Предложение: 4,7 кОм ±20%", "С другого конца: 270 кОм ±20%",
            "С полосой 4 — Золотой: 4,7 кОм ±5%", "Полоса 3 — Оранжевый: 47 кОм ±20%" }));
    // The seen band most in doubt is still marked.
    QCOMPARE(linesOf(form),
        QStringList(
            { "1. Желтый — 90%", "2. Фиолетовый — 80%", "3. Красный — 40%, под сомнением" }));

    form.choose(2);
    QCOMPARE(linesOf(form),
        QStringList({ "1. Желтый — 90%", "2. Фиолетовый — 80%", "3. Красный — 40%",
            "4. Золотой — не видна" }));
    const PhotoBandShown shownGold = form.bands()[3];
    QVERIFY(!shownGold.seen && shownGold.doubtful);
    QCOMPARE(shownGold.from, added.from);
    QCOMPARE(text(form.chosenSelection()), text(fourBands(Yellow, Violet, MRed, TGold)));
    QVERIFY(
        qs(form.status())
            .endsWith("Не уверен: полоса 4 не видна, сверьте с фото допуск и направление чтения."));
    // A band doubt chosen names its band again.
    form.choose(3);
    QVERIFY2(qs(form.status()).endsWith("Не уверен: сверьте с фото полосу 3 и направление чтения."),
        qPrintable(qs(form.status())));
}

void TestPhotoForm::openingProposesALine_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<bool>("proposed");
    QTest::addColumn<int>("choices");
    QTest::addColumn<QString>("status"); // a pattern

    const QString told = " Линия проведена автоматически; её можно провести заново\\.$";
    QTest::newRow("one resistor, read sure")
        << "render-beige-gold-tolerance.ppm" << true << 1
        << "^Корпус: бежевый\\. Полос: 4\\. Уверенность: \\d+%\\." + told;
    QTest::newRow("one resistor, read unsure")
        << "render-beige-3-bands.ppm" << true << 4
        << "^Корпус: бежевый\\. Полос: 3\\. Не уверен: полоса допуска может быть не видна, "
           "сверьте с фото допуск и направление чтения\\."
            + told;
    QTest::newRow("a body with one band")
        << "one band" << true << 0
        << "^Резистор на предложенной линии не найден\\. Проведите линию вдоль корпуса от "
           "одного вывода до другого\\.$";
    QTest::newRow("bare paper") << "bare" << false << 0
                                << "^Здесь появятся полосы, найденные вдоль линии\\.$";
}

// Along the line proposed, the photo is read as along a dragged one, and the status says the
// line can be drawn again; the user's line replaces it, and the status says no more of it.
void TestPhotoForm::openingProposesALine()
{
    QFETCH(QString, photo);
    QFETCH(bool, proposed);
    QFETCH(int, choices);
    QFETCH(QString, status);

    const QImage image = ::photo(photo);
    QVERIFY(!image.isNull());
    const RgbImage rgb { image.constBits(), image.width(), image.height(), image.bytesPerLine() };
    PhotoForm form;
    form.setResult(unsureReading(false), ","); // a photo before: gone
    const PhotoLineProposal line = form.open(rgb, ",");
    QCOMPARE(line.proposed, proposed);
    QCOMPARE(form.lineProposed(), proposed);
    QCOMPARE(form.hasResult(), proposed);
    QVERIFY2(QRegularExpression(status).match(qs(form.status())).hasMatch(),
        qPrintable(qs(form.status())));
    QCOMPARE(int(form.choices().size()), choices);
    QCOMPARE(form.canApply(), choices > 0);
    if (!proposed)
        return;

    const PhotoResult drawn = ReadBandsFromPhoto(rgb, line.second, line.first);
    form.setResult(drawn, ",");
    QVERIFY(!form.lineProposed());
    QVERIFY2(!qs(form.status()).contains("автоматически"), qPrintable(qs(form.status())));
    QCOMPARE(qs(form.status()).startsWith("Резистор на линии не найден"), !drawn.found);
}

// A photo cut short says so before a line, after each line read, and no more for the next photo.
void TestPhotoForm::photoNoteStaysWhileThePhotoIsShown()
{
    const QImage image = ::photo("bare");
    const RgbImage rgb { image.constBits(), image.width(), image.height(), image.bytesPerLine() };
    const std::string note = PhotoTruncatedText({ "cut.jpg" });
    PhotoForm form;
    form.open(rgb, ",", note);
    QCOMPARE(qs(form.status()), "Здесь появятся полосы, найденные вдоль линии. " + qs(note));
    form.setResult(unsureReading(false), ",");
    QVERIFY2(qs(form.status()).startsWith("Корпус: бежевый. Полос: 4. Не уверен")
            && qs(form.status()).endsWith(" " + qs(note)),
        qPrintable(qs(form.status())));
    PhotoResult nothing;
    form.setResult(nothing, ",");
    QVERIFY2(qs(form.status()).endsWith(" " + qs(note)), qPrintable(qs(form.status())));
    form.open(rgb, ",");
    QCOMPARE(qs(form.status()), QString("Здесь появятся полосы, найденные вдоль линии."));
}

void TestPhotoForm::zoomStaysWithinItsLimits()
{
    PhotoViewModel view;
    view.setViewSize(400, 300);
    view.setPhotoSize(2000, 1000); // fitted by its width, centred in height
    QCOMPARE(view.scale(), 0.2);
    QCOMPARE(view.offset().y, 50.0);
    QCOMPARE(view.zoom(), 1.0);
    for (int step = 0; step < 40; ++step)
        view.pressKey({ PhotoKey::ZoomIn });
    QCOMPARE(view.scale(), PhotoViewModel::MaxScale);
    for (int step = 0; step < 60; ++step)
        view.zoomAt(1 / PhotoViewModel::ZoomStep, { 10, 10 });
    QCOMPARE(view.scale(), 0.2);
    QCOMPARE(view.offset().y, 50.0); // whole again, centred

    // A photo smaller than the view is enlarged to fit, and may be zoomed no further than
    // MaxScale, nor less than that fit.
    view.setPhotoSize(10, 10);
    QCOMPARE(view.scale(), 30.0);
    view.pressKey({ PhotoKey::ZoomIn });
    QCOMPARE(view.scale(), 30.0);

    // The zoom about a point keeps that point of the photo under it.
    view.setPhotoSize(2000, 1000);
    const PixelPoint at { 123, 77 };
    const PixelPoint under = view.toPhoto(at);
    view.zoomAt(3, at);
    QCOMPARE(view.scale(), 0.6);
    QCOMPARE(view.toView(under).x, at.x);
    QCOMPARE(view.toView(under).y, at.y);

    // Fitted, the view follows its size; zoomed, its scale stays; 0 fits again.
    view.setViewSize(800, 600);
    QCOMPARE(view.scale(), 0.6);
    view.pressKey({ PhotoKey::Fit });
    QCOMPARE(view.scale(), 0.4);
    view.setViewSize(200, 600);
    QCOMPARE(view.scale(), 0.1);
}

void TestPhotoForm::panKeepsThePhotoInView()
{
    PhotoViewModel view;
    view.setViewSize(400, 300);
    view.setPhotoSize(2000, 1000);
    view.zoomAt(5, { 0, 0 }); // 1 view pixel a photo pixel, the corner in view
    QCOMPARE(view.offset().x, 0.0);
    view.pressKey({ PhotoKey::Left }); // already at the left edge
    QCOMPARE(view.offset().x, 0.0);
    view.pressKey({ PhotoKey::Right });
    QCOMPARE(view.offset().x, -300 / 8.0); // an eighth of the view's smaller side
    view.pressKey({ PhotoKey::Down });
    QCOMPARE(view.offset().y, -300 / 8.0);
    view.panBy(-1e6, -1e6); // the far corner stops at the view's
    QCOMPARE(view.offset().x, 400.0 - 2000);
    QCOMPARE(view.offset().y, 300.0 - 1000);
    QVERIFY(!view.fitted());
    // A photo narrower than the view stays centred across, whatever the pan.
    view.setPhotoSize(100, 1000);
    view.zoomAt(2, { 200, 150 });
    view.panBy(50, 0);
    QCOMPARE(view.offset().x, (400 - 100 * view.scale()) / 2);
    QCOMPARE(view.pressKey({ PhotoKey::Other }), PhotoKeyResult::Ignored);
}

void TestPhotoForm::viewAndPhotoPointsRoundTrip()
{
    PhotoViewModel view;
    view.setViewSize(480, 360);
    view.setPhotoSize(640, 480);
    view.zoomAt(2.5, { 100, 200 });
    view.panBy(-30, 12);
    for (const PixelPoint point : { PixelPoint { 0.5, 0.5 }, PixelPoint { 321.25, 99.75 } }) {
        const PixelPoint back = view.toPhoto(view.toView(point));
        QVERIFY(std::abs(back.x - point.x) < 1e-9 && std::abs(back.y - point.y) < 1e-9);
    }
    // No photo: nothing answers the keys.
    PhotoViewModel empty;
    empty.setViewSize(480, 360);
    QCOMPARE(empty.pressKey({ PhotoKey::ZoomIn }), PhotoKeyResult::Ignored);
    QCOMPARE(empty.pressKey({ PhotoKey::Right, true }), PhotoKeyResult::Ignored);
    QVERIFY(!empty.hasLine());
}

void TestPhotoForm::mouseLineNeedsLength()
{
    PhotoViewModel view;
    view.setViewSize(400, 300);
    view.setPhotoSize(800, 600); // half a view pixel a photo pixel
    view.startLine({ 100, 100 });
    QVERIFY(view.drawing() && view.hasLine());
    QCOMPARE(view.pressKey({ PhotoKey::Right, true }), PhotoKeyResult::Ignored);
    view.dragLine({ 150, 100 });
    QVERIFY(!view.finishLine({ 105, 103 })); // under ShortestLine: a click
    QVERIFY(!view.hasLine());

    view.startLine({ 100, 100 });
    QVERIFY(view.finishLine({ 300, 150 }));
    QCOMPARE(view.first().x, 200.0);
    QCOMPARE(view.second().y, 300.0);
    view.startLine({ 10, 10 });
    view.cancelLine(); // Escape
    QVERIFY(!view.hasLine() && !view.drawing());
}

void TestPhotoForm::keysMoveTheLine_data()
{
    QTest::addColumn<QList<PhotoKeyPress>>("presses");
    QTest::addColumn<QPointF>("first"); // in the photo's pixels, 400 × 200 at 1 a view pixel
    QTest::addColumn<QPointF>("second");

    using K = PhotoKey;
    // The proposal runs along the middle, a tenth of the width in from each end.
    QTest::newRow("first Shift+arrow proposes a line")
        << QList<PhotoKeyPress> { { K::Right, true } } << QPointF(40, 100) << QPointF(360, 100);
    QTest::newRow("the switch key proposes one too")
        << QList<PhotoKeyPress> { { K::SwitchEnd } } << QPointF(40, 100) << QPointF(360, 100);
    QTest::newRow("Shift+arrows move the second end")
        << QList<PhotoKeyPress> { { K::Up, true }, { K::Up, true }, { K::Left, true } }
        << QPointF(40, 100) << QPointF(358, 98);
    QTest::newRow("with Ctrl in big steps")
        << QList<PhotoKeyPress> { { K::Up, true }, { K::Down, true, true } } << QPointF(40, 100)
        << QPointF(360, 124);
    QTest::newRow("switched, they move the first end") << QList<PhotoKeyPress> { { K::Up, true },
        { K::SwitchEnd }, { K::Right, true, true }, { K::SwitchEnd }, { K::Up, true } }
                                                       << QPointF(64, 100) << QPointF(360, 98);
    QTest::newRow("plain arrows pan, the line stays")
        << QList<PhotoKeyPress> { { K::Up, true }, { K::Right }, { K::Down } } << QPointF(40, 100)
        << QPointF(360, 100);
    QTest::newRow("an end stops at the photo's edge") << QList<PhotoKeyPress> { { K::Up, true },
        { K::Right, true, true }, { K::Right, true, true } }
                                                      << QPointF(40, 100) << QPointF(400, 100);
}

void TestPhotoForm::keysMoveTheLine()
{
    QFETCH(QList<PhotoKeyPress>, presses);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);

    PhotoViewModel view;
    view.setViewSize(400, 200);
    view.setPhotoSize(400, 200);
    QVERIFY(!view.hasLine());
    for (int n = 0; n < presses.size(); ++n) {
        const PhotoKeyPress press = presses[n];
        const bool lineKey = press.shift || press.key == PhotoKey::SwitchEnd;
        const PhotoKeyResult result = view.pressKey(press);
        // The line is read again when it moved or was proposed, not when an end is chosen.
        if (!lineKey)
            QCOMPARE(result, PhotoKeyResult::ViewChanged);
        else if (press.key != PhotoKey::SwitchEnd || n == 0)
            QCOMPARE(result, PhotoKeyResult::LineMoved);
        else
            QCOMPARE(result, PhotoKeyResult::ViewChanged);
    }
    QVERIFY(view.hasLine());
    QCOMPARE(QPointF(view.first().x, view.first().y), first);
    QCOMPARE(QPointF(view.second().x, view.second().y), second);
}

// Zoomed in, the end moved by the keys takes the view with it; a step is in view pixels, so
// it is as fine as the zoom.
void TestPhotoForm::movedEndStaysOnThePhotoAndInView()
{
    PhotoViewModel view;
    view.setViewSize(400, 300);
    view.setPhotoSize(4000, 3000);
    view.setLine({ 100, 1500 }, { 3900, 1500 });
    view.zoomAt(40, { 0, 150 }); // 4 view pixels a photo pixel, the left edge in view
    QCOMPARE(view.scale(), 4.0);
    const auto inView = [&](PixelPoint photoPoint) {
        const PixelPoint at = view.toView(photoPoint);
        return at.x >= 0 && at.x <= 400 && at.y >= 0 && at.y <= 300;
    };
    QVERIFY(!inView(view.second()));
    QCOMPARE(view.pressKey({ PhotoKey::Left, true }), PhotoKeyResult::LineMoved);
    QCOMPARE(view.second().x, 3900 - PhotoViewModel::LineStep / 4);
    QVERIFY(inView(view.second()));
    QCOMPARE(view.pressKey({ PhotoKey::SwitchEnd }), PhotoKeyResult::ViewChanged);
    QVERIFY(!view.movingSecond());
    QVERIFY(inView(view.first()));
    for (int step = 0; step < 300; ++step) // 6 photo pixels a step
        view.pressKey({ PhotoKey::Up, true, true });
    QCOMPARE(view.first().y, 0.0); // the photo's top edge
    QVERIFY(inView(view.first()));
}

QTEST_GUILESS_MAIN(TestPhotoForm)
#include "tst_photoform.moc"
