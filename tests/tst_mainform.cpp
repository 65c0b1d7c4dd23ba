/*
 * Drives the Qt main window as a user would, through its lists, the band count, the keyboard and
 * the mouse, and checks the result line, the painted resistor, the tooltip and the clipboard. Each
 * test gets a new window under a Russian locale; the choice of bands goes in through the lists,
 * and line() and shownPicture() read back what the window made of it. Separate helpers measure the
 * ink of rendered texts to find any that are cut off. The locale and the clipboard outlive a
 * window, so init sets the first again and tests that read the second clear it.
 */
#include "colorcode/bandtables.h"
#include "qt/mainunit.h"
#include "qt/tspinedit.h"

#include "bandselections.h"
#include "paintpixels.h"
#include "testlocales.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

#include <array>
#include <climits>
#include <optional>

namespace {

// The window's caption, which the program also goes by.
const QString Caption
    = QStringLiteral("Определение сопротивления резистора по цветовой маркировке");

// QTest::keyClicks takes ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    // The lists search by the text of the key event, so a Cyrillic letter must travel in the
    // QString; the key code alone would not select anything.
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// What Image1 shows, one pixel per picture pixel even on a scaled screen.
QImage pictureOf(QWidget *form)
{
    // grab gives device pixels, so at a scale of 2 the 300 × 216 picture arrives as 600 × 432.
    // Fast transformation picks existing pixels when shrinking it, whereas a smooth one would mix
    // neighbouring colours and break exact comparisons.
    QImage image = form->findChild<QWidget *>(QStringLiteral("Image1"))->grab().toImage();
    if (image.devicePixelRatio() != 1.0)
        image = image.scaled(
            image.size() / image.devicePixelRatio(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

// The box of the pixels in `area` that are much darker than a light background: the ink of
// the text drawn there, in device pixels.
QRect inkIn(const QImage &image, const QRect &area)
{
    // The box starts inside out, so the first dark pixel sets all four sides. If there is none,
    // right stays at -1 and the result is a null rectangle, which callers take as no text found.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // Cut to the image first, because the areas passed in may reach beyond it and pixel() must not
    // be asked outside.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage rendered(QWidget *widget)
{
    // One fixed format without transparency lets inkIn judge grey values in the same way for every
    // widget.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect scaled(const QRect &rect, qreal ratio)
{
    // Turns a rectangle in widget coordinates into device pixels: at 1.5, a 100 × 20 box at (10,
    // 8) becomes 150 × 30 at (15, 12).
    return QRect(QPointF(rect.topLeft() * ratio).toPoint(), QSizeF(rect.size() * ratio).toSize());
}

// Every text of the window that its control cuts off, as "text in control": the captions and
// the line, each colour name in the list's text area beside the swatch, the band count's digits.
// Each text is drawn once more by a twin of its control with room to spare, and the extent of
// its ink there must fit where the control has it: what the form's own check decides is not
// taken on trust.
QStringList clippedTexts(const QWidget *form)
{
    QStringList clipped;
    const auto report = [&clipped](const QWidget *control, const QString &text) {
        clipped << QStringLiteral("\"%1\" in %2").arg(text, control->objectName());
    };

    // Only the width and height of the ink are compared, not its place, since the twin is larger
    // and may lay its text out elsewhere. Four times the size leaves room for the whole text.
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        QLabel twin(label->text());
        twin.setFont(label->font());
        twin.resize(label->width() * 4, label->height() * 4);
        const QImage image = rendered(&twin);
        const QRect ink = inkIn(image, image.rect());
        const QRect room = scaled(label->contentsRect(), image.devicePixelRatio());
        if (ink.width() > room.width() || ink.height() > room.height())
            report(label, label->text());
    }

    for (const QComboBox *list : form->findChildren<QComboBox *>()) {
        QComboBox twin;
        twin.setFont(list->font());
        twin.setIconSize(list->iconSize());
        for (int i = 0; i < list->count(); ++i)
            twin.addItem(list->itemIcon(i), list->itemText(i));
        // Only the width grows. The text starts at the same left edge in the twin and in the list,
        // so the right end of its ink can be held directly against the end of the list's own
        // field.
        twin.resize(list->width() * 4, list->height());
        QStyleOptionComboBox option;
        option.initFrom(list);
        // The style decides where the text area ends and the arrow begins, so it is asked for this
        // list's present size.
        const QRect field = list->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            twin.setCurrentIndex(i);
            const QImage image = rendered(&twin);
            const qreal ratio = image.devicePixelRatio();
            // The name, right of the swatch, left of where the list's own field ends.
            const QRect afterSwatch = scaled(QRect(field.left() + list->iconSize().width() + 1, 0,
                                                 twin.width() / 2, twin.height()),
                ratio);
            const QRect ink = inkIn(image, afterSwatch);
            // No ink at all is reported too; otherwise a name that was not drawn would pass as one
            // that fits.
            if (ink.isNull() || ink.right() > scaled(field, ratio).right())
                report(list, list->itemText(i));
        }
    }

    const auto *bandCount = form->findChild<TSpinEdit *>();
    const QLineEdit *edit = bandCount->lineEdit();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // Goes through the whole range of the spin edit, since digits differ in width.
    for (int value = bandCount->minValue(); value <= bandCount->maxValue(); ++value) {
        QLineEdit twin(QString::number(value));
        twin.setFont(edit->font());
        twin.resize(edit->width() * 4, edit->height() * 4);
        const QImage image = rendered(&twin);
        // Trimmed by twice the frame width so that the dark lines of the twin's border are not
        // measured as part of the digit.
        const QRect ink
            = inkIn(image, image.rect().adjusted(2 * frame, 2 * frame, -2 * frame, -2 * frame));
        const QRect room
            = scaled(edit->rect().adjusted(frame, frame, -frame, -frame), image.devicePixelRatio());
        if (ink.isNull() || ink.width() > room.width() || ink.height() > room.height())
            report(bandCount, QString::number(value));
    }
    return clipped;
}

} // namespace

using namespace bands;

// The private helpers find the controls by object name on each call, and the tests work through
// them. Since init and cleanup surround each data row as well, every row starts from index 0 in
// the lists and five bands.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUp();
    void firstReadingIsInPlaceBeforeShowing();
    void eachListUpdatesLineAndPicture_data();
    void eachListUpdatesLineAndPicture();
    void bandCountShowsAndHidesLists();
    void hiddenListsDoNotCount();
    void typingSelectsByName_data();
    void typingSelectsByName();
    void tabVisitsShownListsThenBandCount();
    void separatorFollowsTheSystemNumbers_data();
    void separatorFollowsTheSystemNumbers();
    void errorIsShownAndWindowKeepsWorking();
    void windowIsFixedWithItsCaption();
    void textsFitTheirControls();
    void listsShowColourSwatches();
    void controlsHaveAccessibleNames();
    void copyPutsTheLineOnTheClipboard();
    void tooltipTellsRangeAndSeries();
    void pictureStaysCrispWhenScaled();

private:
    QComboBox *list(int number) const
    {
        return form->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(number));
    }
    QLabel *line() const { return form->findChild<QLabel *>(QStringLiteral("Label1")); }
    TSpinEdit *bandCount() const
    {
        return form->findChild<TSpinEdit *>(QStringLiteral("SpinEdit1"));
    }
    QImage shownPicture() const { return pictureOf(form); }
    // The member has the same name as the free function that does the comparing and would hide it,
    // hence the leading ::.
    void verifySlots(const SlotColors &bands) const { ::verifySlots(shownPicture(), bands); }
    void stepBandCount(Qt::Key key);

    TMainForm *form = nullptr;
    // Lives as long as the test object, unlike the window: locales made in initTestCase and in a
    // data function are still needed, and asked about, when later rows run.
    TestLocales locales;
};

// A skip here skips all the tests of the class. The expected texts are Russian with a decimal
// comma, so without that locale they could not hold. The display name is set here because the
// error box is later expected to carry the caption as its title.
void TestMainForm::initTestCase()
{
    QApplication::setApplicationDisplayName(Caption);
    locales.make({ QStringLiteral("ru_RU") });
    if (!locales.has(QStringLiteral("ru_RU.UTF-8")))
        QSKIP(qPrintable(QStringLiteral("The window is tested on a Russian system, which ")
            + TestLocales::Needs));
}

void TestMainForm::init()
{
    // Comes before the window is made, because a window takes its decimal separator from the
    // settings it is created under. It also undoes the locale that a separator test left behind.
    setSessionLocale("ru_RU.UTF-8");
    form = new TMainForm;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestMainForm::cleanup()
{
    delete form;
    form = nullptr;
}

void TestMainForm::stepBandCount(Qt::Key key)
{
    // The arrow keys step the value by one only in the spin edit's text field, which therefore
    // needs the focus first. From the starting value, Down leads to 4 and then to 3.
    bandCount()->lineEdit()->setFocus();
    QTest::keyClick(bandCount()->lineEdit(), key);
}

// With index 0 everywhere the digits are 000, the multiplier is silver (× 0.01) and the tolerance
// silver (10%), which reads as 0 Ом ±10%.
void TestMainForm::startUp()
{
    for (int number = 1; number <= 5; ++number) {
        QVERIFY(list(number)->isVisible());
        QCOMPARE(list(number)->currentIndex(), 0);
    }
    QCOMPARE(list(1)->currentText(), QString("Черный"));
    QCOMPARE(list(4)->currentText(), QString("Серебряный"));
    QCOMPARE(list(5)->currentText(), QString("Серебряный"));
    QCOMPARE(list(4)->count(), 12);
    // The tolerance list has an order of its own: red is entry 3 here, but entry 4 in the
    // multiplier list.
    QCOMPARE(list(5)->itemText(3), QString("Красный"));
    QCOMPARE(bandCount()->value(), 5);
    QCOMPARE(bandCount()->lineEdit()->text(), QString("5"));
    QCOMPARE(line()->text(), QString("0 Ом ±10%"));
    verifySlots({ Paint::Black, Paint::Black, Paint::Black, Paint::Silver, Paint::Silver });
    QCOMPARE(form->focusWidget(), list(1));
}

// This window is never shown, so the reading and the picture must come from its construction and
// not from a show or paint event. The first pixel lies just inside the first band, whose left edge
// is at x = 85.
void TestMainForm::firstReadingIsInPlaceBeforeShowing()
{
    TMainForm hidden;
    QCOMPARE(hidden.findChild<QLabel *>("Label1")->text(), QString("0 Ом ±10%"));
    const QImage picture = pictureOf(&hidden);
    QCOMPARE(picture.pixel(90, 100), qRgb(0, 0, 0));
    QCOMPARE(picture.pixel(150, 100), rgb(Paint::Silver));
}

void TestMainForm::eachListUpdatesLineAndPicture_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expectedLine");
    QTest::addColumn<SlotColors>("bands");

    // All other lists stay at index 0, so the multiplier is 0.01: the digits 400 give 4 Ом, 090
    // gives 0,9 Ом and 001 gives 0,01 Ом. Changing the multiplier alone leaves zero at zero, so
    // that row shows the change in the picture only.
    QTest::newRow("first digit yellow")
        << 1 << int(Yellow) << "4 Ом ±10%"
        << SlotColors { Paint::Yellow, Paint::Black, Paint::Black, Paint::Silver, Paint::Silver };
    QTest::newRow("second digit white")
        << 2 << int(White) << "0,9 Ом ±10%"
        << SlotColors { Paint::Black, Paint::White, Paint::Black, Paint::Silver, Paint::Silver };
    QTest::newRow("third digit brown")
        << 3 << int(Brown) << "0,01 Ом ±10%"
        << SlotColors { Paint::Black, Paint::Black, Paint::Brown, Paint::Silver, Paint::Silver };
    QTest::newRow("multiplier gold")
        << 4 << 1 << "0 Ом ±10%"
        << SlotColors { Paint::Black, Paint::Black, Paint::Black, Paint::Gold, Paint::Silver };
    QTest::newRow("tolerance grey")
        << 5 << 7 << "0 Ом ±0,05%"
        << SlotColors { Paint::Black, Paint::Black, Paint::Black, Paint::Silver, Paint::Grey };
}

void TestMainForm::eachListUpdatesLineAndPicture()
{
    QFETCH(int, number);
    QFETCH(int, index);
    QFETCH(QString, expectedLine);
    QFETCH(SlotColors, bands);

    // Setting the index from code has to refresh the line and the picture at once; no events are
    // processed between this and the checks.
    list(number)->setCurrentIndex(index);
    QCOMPARE(line()->text(), expectedLine);
    verifySlots(bands);
}

void TestMainForm::bandCountShowsAndHidesLists()
{
    list(1)->setCurrentIndex(Yellow);
    list(2)->setCurrentIndex(Violet);
    list(3)->setCurrentIndex(Red);
    list(4)->setCurrentIndex(4); // red: ×100
    list(5)->setCurrentIndex(1); // gold
    // 472 × 100 = 47 200. With four bands the third digit drops out and the same lists give 47 ×
    // 100 = 4700, and with three the tolerance becomes 20%.
    QCOMPARE(line()->text(), QString("47,2 кОм ±5%"));

    // One key press and what must be true after it. The steps build on each other, so their order
    // matters: the count goes 5, 4, 3, 4, 5.
    struct Step
    {
        Qt::Key key;
        bool third;
        bool tolerance;
        const char *line;
        SlotColors bands;
    };
    // The slots fill from the left without a gap: with four bands the multiplier moves into the
    // third slot and the tolerance into the fourth, and the slots after them are empty.
    const Step steps[] = {
        { Qt::Key_Down, false, true, "4,7 кОм ±5%",
            { Paint::Yellow, Paint::Violet, Paint::Red, Paint::Gold, {} } },
        { Qt::Key_Down, false, false, "4,7 кОм ±20%",
            { Paint::Yellow, Paint::Violet, Paint::Red, {}, {} } },
        { Qt::Key_Up, false, true, "4,7 кОм ±5%",
            { Paint::Yellow, Paint::Violet, Paint::Red, Paint::Gold, {} } },
        { Qt::Key_Up, true, true, "47,2 кОм ±5%",
            { Paint::Yellow, Paint::Violet, Paint::Red, Paint::Red, Paint::Gold } },
    };
    for (const Step &step : steps) {
        stepBandCount(step.key);
        QCOMPARE(list(3)->isVisible(), step.third);
        QCOMPARE(list(5)->isVisible(), step.tolerance);
        QCOMPARE(line()->text(), QString(step.line));
        verifySlots(step.bands);
    }
    // The lists came back with the colours they had.
    QCOMPARE(list(3)->currentIndex(), int(Red));
    // Hiding a list must not reset it, or raising the count again would lose the user's choice.
    QCOMPARE(list(5)->currentIndex(), 1);
}

void TestMainForm::hiddenListsDoNotCount()
{
    list(1)->setCurrentIndex(Brown);
    stepBandCount(Qt::Key_Down);
    stepBandCount(Qt::Key_Down);
    // With three bands only two digits count, so brown and black give 10 × 0.01 = 0,1 Ом.
    QCOMPARE(line()->text(), QString("0,1 Ом ±20%"));
    // Both of these lists are hidden now. Their new values must be kept but stay out of the
    // reading until the lists are shown again, which happens further down.
    list(3)->setCurrentIndex(White);
    list(5)->setCurrentIndex(7);
    QCOMPARE(line()->text(), QString("0,1 Ом ±20%"));
    verifySlots({ Paint::Brown, Paint::Black, Paint::Silver, {}, {} });

    // A count still being typed: only the digits are painted, and the lists follow the value.
    QLineEdit *edit = bandCount()->lineEdit();
    edit->selectAll();
    // The digit replaces the selected 3. For the value 7 all five lists count, so the white and
    // grey chosen while hidden come into play: 109 × 0.01 = 1,09 Ом ±0,05%.
    QTest::keyClicks(edit, "7");
    QVERIFY(list(3)->isVisible());
    QVERIFY(list(5)->isVisible());
    QCOMPARE(line()->text(), QString("1,09 Ом ±0,05%"));
    verifySlots({ Paint::Brown, Paint::Black, {}, {}, {} });
}

void TestMainForm::typingSelectsByName_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expectedLine");

    QTest::newRow("first digit: Ж for yellow") << 1 << "Ж" << 4 << "4 Ом ±10%";
    // Two letters typed in a row must work as one beginning of a name, not as two searches that
    // each start afresh. Entry 7 in the second place gives 070 × 0.01 = 0,7 Ом.
    QTest::newRow("second digit: Фи for violet") << 2 << "Фи" << 7 << "0,7 Ом ±10%";
    QTest::newRow("multiplier: Зо for gold") << 4 << "Зо" << 1 << "0 Ом ±10%";
    QTest::newRow("tolerance: Кр for red") << 5 << "Кр" << 3 << "0 Ом ±2%";
}

void TestMainForm::typingSelectsByName()
{
    QFETCH(int, number);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, expectedLine);

    list(number)->setFocus();
    // Goes through key events, unlike setCurrentIndex, so it also covers the path from the
    // keyboard to the line.
    typeText(list(number), typed);
    QCOMPARE(list(number)->currentIndex(), index);
    QCOMPARE(line()->text(), expectedLine);
}

void TestMainForm::tabVisitsShownListsThenBandCount()
{
    // Notes the focus before each press and once more at the end, so n presses give n + 1 widgets.
    // The last one shows that Tab comes round to the first list again.
    const auto walk = [this](int presses) {
        QList<QWidget *> visited;
        list(1)->setFocus();
        for (int i = 0; i < presses; ++i) {
            visited << QApplication::focusWidget();
            // The key goes to whatever has the focus at that moment, as a real key press would.
            // Sending it to a fixed list would hide a break in the chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        visited << QApplication::focusWidget();
        return visited;
    };
    // The band count shows up in the chain as its inner text field, not as the spin edit itself.
    QWidget *spin = bandCount()->lineEdit();
    QCOMPARE(
        walk(6), (QList<QWidget *> { list(1), list(2), list(3), list(4), list(5), spin, list(1) }));

    stepBandCount(Qt::Key_Down); // four bands: no third digit
    // One press fewer than before: the hidden third list has to be passed over, not visited
    // unseen.
    QCOMPARE(walk(5), (QList<QWidget *> { list(1), list(2), list(4), list(5), spin, list(1) }));
}

void TestMainForm::separatorFollowsTheSystemNumbers_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("numeric"); // LC_NUMERIC; empty: unset
    QTest::addColumn<QString>("separator");

    // Where Qt's own locale tables disagree with the C library's, the C library's hold.
    locales.make({ "en_US", "hy_AM", "fr_CH", "cv_RU", "ar_EG", "fa_IR", "ar_SA", "ps_AF" });
    // A locale whose separator is the middle dot in a one-byte encoding. That single byte is not
    // valid UTF-8, so the window has to fall back to the point.
    locales.make(QStringLiteral("xx_XX.ISO-8859-1"),
        "LC_NUMERIC\ndecimal_point \"<U00B7>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n",
        "ISO-8859-1");

    QTest::newRow("Russian: comma") << QByteArray("ru_RU.UTF-8") << QByteArray() << ",";
    QTest::newRow("US English: point") << QByteArray("en_US.UTF-8") << QByteArray() << ".";
    QTest::newRow("Armenian: point") << QByteArray("hy_AM.UTF-8") << QByteArray() << ".";
    QTest::newRow("Swiss French: point") << QByteArray("fr_CH.UTF-8") << QByteArray() << ".";
    QTest::newRow("Chuvash: comma") << QByteArray("cv_RU.UTF-8") << QByteArray() << ",";
    QTest::newRow("Egyptian Arabic: point") << QByteArray("ar_EG.UTF-8") << QByteArray() << ".";
    QTest::newRow("Persian: point") << QByteArray("fa_IR.UTF-8") << QByteArray() << ".";
    QTest::newRow("Saudi Arabic: point") << QByteArray("ar_SA.UTF-8") << QByteArray() << ".";
    QTest::newRow("Pashto: Arabic decimal separator")
        << QByteArray("ps_AF.UTF-8") << QByteArray() << QString::fromUtf8("\u066b");
    // This row and the next set language and numbers apart, and in opposite ways, to show that the
    // number setting decides and not the language.
    QTest::newRow("numbers Russian, language English")
        << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8") << ",";
    QTest::newRow("numbers English, language Russian")
        << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8") << ".";
    QTest::newRow("C locale: point") << QByteArray("C") << QByteArray() << ".";
    // This name is not among those made above, so it stands for a setting that points at a locale
    // the system does not have.
    QTest::newRow("locale not installed: point")
        << QByteArray("ru_UA.UTF-8") << QByteArray() << ".";
    QTest::newRow("separator that is no UTF-8: point")
        << QByteArray("xx_XX.ISO-8859-1") << QByteArray() << ".";

    // Settings anyone may write: a separator the reading could take for part of the number
    // gives way to the point. (The middle dot shows that such made-up locales are read.)
    locales.makeSeparators({ { "xa_XA.UTF-8", "<U00B7>" }, { "xb_XB.UTF-8", "<U0035>" },
        { "xc_XC.UTF-8", "<U006B>" }, { "xd_XD.UTF-8", "<U043A>" }, { "xe_XE.UTF-8", "<U002D>" },
        { "xf_XF.UTF-8", "<U00B1>" }, { "xg_XG.UTF-8", "<U002C><U002C><U002C><U002C>" } });
    QTest::newRow("middle dot: kept")
        << QByteArray("xa_XA.UTF-8") << QByteArray() << QString::fromUtf8("\u00b7");
    QTest::newRow("digit 5: point") << QByteArray("xb_XB.UTF-8") << QByteArray() << ".";
    QTest::newRow("Latin letter k: point") << QByteArray("xc_XC.UTF-8") << QByteArray() << ".";
    QTest::newRow("Cyrillic letter к: point") << QByteArray("xd_XD.UTF-8") << QByteArray() << ".";
    QTest::newRow("minus sign: point") << QByteArray("xe_XE.UTF-8") << QByteArray() << ".";
    QTest::newRow("plus-minus sign: point") << QByteArray("xf_XF.UTF-8") << QByteArray() << ".";
    QTest::newRow("four characters: point") << QByteArray("xg_XG.UTF-8") << QByteArray() << ".";
}

void TestMainForm::separatorFollowsTheSystemNumbers()
{
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, numeric);
    QFETCH(QString, separator);
    // A row is skipped, not failed, when one of its locales could not be made on this machine.
    for (const QByteArray &locale : { lang, numeric })
        if (locales.failed(QString::fromLatin1(locale)))
            QSKIP(qPrintable(
                QStringLiteral("No locale %1: the test ").arg(locale) + TestLocales::Needs));

    // The reading 472 × 100 is chosen because it has a fraction, so the separator shows in the
    // text. It is first written with the comma that init has set up.
    list(1)->setCurrentIndex(Yellow);
    list(2)->setCurrentIndex(Violet);
    list(3)->setCurrentIndex(Red);
    list(4)->setCurrentIndex(4);
    QCOMPARE(line()->text(), QString("47,2 кОм ±10%"));

    setSessionLocale(lang, numeric);
    QEvent localeChange(QEvent::LocaleChange);
    // Changing the settings of the process sends no event by itself, so the test delivers the one
    // the window listens for.
    QCoreApplication::sendEvent(form, &localeChange);
    QCOMPARE(line()->text(), QString("47,2 кОм ±10%")); // not rewritten
    // The next choice of any band writes the line anew, now with the new separator.
    list(5)->setCurrentIndex(4);
    QCOMPARE(line()->text(), "47" + separator + "2 кОм ±0,5%"); // the tolerance keeps its comma

    // A window made under these settings uses them from the start.
    TMainForm another;
    // Brown in the second place gives 010 × 0.01 = 0,1 Ом, the shortest way to a reading with a
    // separator in it.
    another.findChild<QComboBox *>("ComboBox2")->setCurrentIndex(Brown);
    QCOMPARE(another.findChild<QLabel *>("Label1")->text(), "0" + separator + "1 Ом ±10%");
}

void TestMainForm::errorIsShownAndWindowKeepsWorking()
{
    // A ninth tolerance entry has no row in the table behind the list.
    list(5)->addItem(QStringLiteral("лишний"));

    QString shownText, shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Must be set before the index changes, because setCurrentIndex does not return while the
    // modal error box is open. The timer fires in the box's own event loop, waits for the box,
    // notes its contents and accepts it, which lets the call below return.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        shownText = box->text();
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        box->accept();
    });
    // The valid indices are 0 to 7, so 8 is the first that the range check rejects.
    list(5)->setCurrentIndex(8);
    QCOMPARE(shownText, QString("Range check error."));
    QCOMPARE(shownTitle, Caption);
    QCOMPARE(shownIcon, QMessageBox::Critical);

    // After the error a valid choice must work as usual: gold is 5%, and both line and picture
    // have to follow.
    list(5)->setCurrentIndex(1);
    QCOMPARE(line()->text(), QString("0 Ом ±5%"));
    verifySlots({ Paint::Black, Paint::Black, Paint::Black, Paint::Silver, Paint::Gold });
}

void TestMainForm::windowIsFixedWithItsCaption()
{
    QCOMPARE(form->windowTitle(), Caption);
    QCOMPARE(form->pos(), QPoint(191, 107));
    QCOMPARE(form->size(), QSize(683, 231));
    // Equal minimum and maximum sizes are what keep the window from being resized, so both are
    // checked along with the present size.
    QCOMPARE(form->minimumSize(), QSize(683, 231));
    QCOMPARE(form->maximumSize(), QSize(683, 231));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(form->findChild<QWidget *>("Image1")->geometry(), QRect(376, 8, 300, 216));
}

void TestMainForm::textsFitTheirControls()
{
    // Set by the run on a machine that has DejaVu as its only font.
    const bool formFontInstalled = !qEnvironmentVariableIsSet("FORM_FONT_MISSING");
    // Makes sure the run is what it claims to be. If the variable and the installed fonts
    // disagreed, the test could pass without covering the font it is meant for.
    QCOMPARE(
        QFontDatabase::families().contains(QStringLiteral("Liberation Sans")), formFontInstalled);
    // QFontInfo tells which font is really used, while QFont would only repeat what was asked for.
    const QFontInfo resolved(form->font());
    if (formFontInstalled) {
        QCOMPARE(resolved.family(), QString("Liberation Sans"));
        QCOMPARE(resolved.pixelSize(), 16);
    } else {
        qInfo("fallback font: %s, %d pixels", qPrintable(resolved.family()), resolved.pixelSize());
        // A substitute font may be made smaller to fit the controls but not larger than the form's
        // own 16 pixels.
        QVERIFY(resolved.pixelSize() <= 16);
    }
    const QStringList clipped = clippedTexts(form);
    QVERIFY2(clipped.isEmpty(), qPrintable("cut off: " + clipped.join(", ")));

    // The widest lines the colour code can give still sit inside their panel.
    const QWidget *panel = line()->parentWidget();
    // Each row gives the indices of lists 1 to 5. The first, 999 × 10^5, reads as 99,9 МОм and the
    // second, 999 × 10^8, as 99,9 ГОм: three digits, a separator and a long unit. The eights cover
    // a font where that digit is the wider one.
    const std::array<std::array<int, 5>, 3> widest { { { White, White, White, 7, 5 },
        { White, White, White, 10, 7 }, { Grey, Grey, Grey, 4, 5 } } };
    for (const auto &choice : widest) {
        for (int number = 1; number <= 5; ++number)
            list(number)->setCurrentIndex(choice[std::size_t(number - 1)]);
        // The line grows with its text, so a text that fits its own label could still run out of
        // the panel. Both are checked, in the panel's coordinates.
        QVERIFY2(
            line()->geometry().right() < panel->contentsRect().right(), qPrintable(line()->text()));
        QVERIFY2(clippedTexts(form).isEmpty(), qPrintable(clippedTexts(form).join(", ")));
    }

    // A fallback font is no smaller than it must be.
    if (resolved.pixelSize() < 16) {
        QFont larger = form->font();
        larger.setPixelSize(resolved.pixelSize() + 1);
        form->setFont(larger);
        QVERIFY(!clippedTexts(form).isEmpty());
    }
}

void TestMainForm::listsShowColourSwatches()
{
    // The table parameter is auto because the three colour tables are of different types; the
    // lambda needs only size, paint and name from them.
    const auto verifyList = [this](int number, auto table) {
        QComboBox *combo = list(number);
        QCOMPARE(combo->count(), int(table.size()));
        for (int i = 0; i < combo->count(); ++i) {
            const PaintColor paint = table[std::size_t(i)].paint;
            const QImage swatch = combo->itemIcon(i).pixmap(combo->iconSize()).toImage();
            QVERIFY2(!swatch.isNull(), qPrintable(combo->itemText(i)));
            // The middle is used because the edge of a swatch may be drawn in another colour.
            const QPoint middle(swatch.width() / 2, swatch.height() / 2);
            QCOMPARE(swatch.pixel(middle), rgb(paint));
            // The name in the table is a view with a length, so the size is passed along and no
            // terminating zero is relied on.
            QCOMPARE(combo->itemText(i),
                QString::fromUtf8(table[std::size_t(i)].name.data(),
                    qsizetype(table[std::size_t(i)].name.size())));
        }
    };
    verifyList(1, DigitColors);
    verifyList(3, DigitColors);
    verifyList(4, MultiplierColors);
    verifyList(5, ToleranceColors);
}

void TestMainForm::controlsHaveAccessibleNames()
{
    // Asks through the accessibility interface, as a screen reader does, and not just the widget's
    // property. Without an interface it returns an empty text, so the comparison fails instead of
    // crashing.
    const auto name = [](QWidget *widget, QAccessible::Text which) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(which) : QString();
    };
    // The spin edit and its inner text field are both listed, since the focus lands in the inner
    // one and that is what gets announced.
    const std::pair<QWidget *, const char *> named[] = {
        { list(1), "Первая цифра" },
        { list(2), "Вторая цифра" },
        { list(3), "Третья цифра" },
        { list(4), "Множитель" },
        { list(5), "Допуск" },
        { bandCount(), "Количество полос" },
        { bandCount()->lineEdit(), "Количество полос" },
        { line(), "Сопротивление" },
    };
    for (const auto &[widget, expected] : named) {
        QCOMPARE(widget->accessibleName(), QString(expected));
        // On Linux, Qt announces a list by its current item rather than by its name, so the
        // description starts with the name.
        if (!qobject_cast<QComboBox *>(widget))
            QCOMPARE(name(widget, QAccessible::Name), QString(expected));
        else if (widget != line())
            QVERIFY2(name(widget, QAccessible::Description).startsWith(QString(expected) + " — "),
                qPrintable(name(widget, QAccessible::Description)));
        QVERIFY2(!name(widget, QAccessible::Description).isEmpty(), expected);
    }
    // The line's description carries the reading, so it is announced along with the name.
    list(1)->setCurrentIndex(Yellow);
    // The digits 400 × 0.01 give 4 Ом, and 10% either way gives 3,6 to 4,4. The description must
    // follow the current choice and not stay as it was at the start.
    QVERIFY(
        name(line(), QAccessible::Description).startsWith(QString("4 Ом ±10%\nот 3,6 до 4,4 Ом")));
}

void TestMainForm::copyPutsTheLineOnTheClipboard()
{
    list(1)->setCurrentIndex(Yellow);
    list(2)->setCurrentIndex(Violet);
    // Entry 3 is × 10, so with five bands 470 × 10 gives 4,7 кОм.
    list(4)->setCurrentIndex(3);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Ctrl+C is tried from a list and from the text field, since a text field handles that key
    // itself and could keep it from the window. Here nothing is selected in it, so the line must
    // be copied.
    for (QWidget *focus :
        { static_cast<QWidget *>(list(4)), static_cast<QWidget *>(bandCount()->lineEdit()) }) {
        // Cleared on each pass, or the second could succeed on what the first one copied.
        clipboard->clear();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString("4,7 кОм ±10%"));
    }
    // Text the user selected in the band count is theirs to copy.
    bandCount()->lineEdit()->selectAll();
    QTest::keyClick(bandCount()->lineEdit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString("5"));

    // The line can be selected with the mouse, but takes no focus: Ctrl+C stays the window's.
    QCOMPARE(line()->focusPolicy(), Qt::NoFocus);
    // Drags from the left edge to the right edge at half height, which takes in the whole line.
    QTest::mousePress(line(), Qt::LeftButton, Qt::NoModifier, QPoint(1, line()->height() / 2));
    QTest::mouseMove(line(), QPoint(line()->width() - 1, line()->height() / 2));
    QTest::mouseRelease(
        line(), Qt::LeftButton, Qt::NoModifier, QPoint(line()->width() - 1, line()->height() / 2));
    QCOMPARE(line()->selectedText(), QString("4,7 кОм ±10%"));
}

void TestMainForm::tooltipTellsRangeAndSeries()
{
    list(1)->setCurrentIndex(Yellow);
    list(2)->setCurrentIndex(Violet);
    // Four bands make this 47 × 100. At 5% that is 4700 ± 235, the limits expected below.
    stepBandCount(Qt::Key_Down);
    list(4)->setCurrentIndex(4);
    list(5)->setCurrentIndex(1);
    QCOMPARE(line()->text(), QString("4,7 кОм ±5%"));
    QCOMPARE(line()->toolTip(), QString("от 4,465 до 4,935 кОм\nстандартный номинал ряда E6"));

    list(1)->setCurrentIndex(Violet);
    list(2)->setCurrentIndex(Yellow);
    // The two digits swapped give 7400 ± 370. The range is still told, and only the second line
    // changes to the advice.
    QCOMPARE(line()->toolTip(),
        QString("от 7,03 до 7,77 кОм\nнестандартный номинал — проверьте порядок полос"));

    list(1)->setCurrentIndex(Black);
    list(2)->setCurrentIndex(Black);
    // Zero belongs to no series, so the tooltip ends after the range, without an empty second
    // line.
    QCOMPARE(line()->toolTip(), QString("от 0 до 0 Ом"));
}

void TestMainForm::pictureStaysCrispWhenScaled()
{
    // Every pixel shown, at whatever scale, is one of the colours painted: no blending.
    list(1)->setCurrentIndex(Red);
    list(4)->setCurrentIndex(1);
    // The white and black of the picture, the body and the three band colours in use; a colour
    // missing from this set would be reported as blended.
    const QSet<QRgb> painted { qRgb(255, 255, 255), qRgb(0, 0, 0), rgb(BodyColor), rgb(Paint::Red),
        rgb(Paint::Gold), rgb(Paint::Silver) };
    // Takes the picture in device pixels and not through shownPicture, which would shrink it back
    // and hide what scaling did.
    const QImage shown = form->findChild<QWidget *>("Image1")->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    // At 1.5 the picture must really have 450 × 324 pixels and not be a smaller one stretched
    // later.
    QCOMPARE(shown.size(), QSize(qRound(300 * scale), qRound(216 * scale)));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!painted.contains(shown.pixel(x, y) | 0xff000000))
                QFAIL(qPrintable(QString("blended pixel at %1,%2: %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 0, 16)));
    // The first band's left edge falls exactly between device pixels.
    const int edge = qRound(85 * scale);
    QCOMPARE(shown.pixel(edge - 1, qRound(100 * scale)) | 0xff000000, rgb(BodyColor));
    QCOMPARE(shown.pixel(edge, qRound(100 * scale)) | 0xff000000, rgb(Paint::Red));

    // With SCREENSHOT set to a path, the window is saved there as well; this has no effect on the
    // result of the test.
    if (const QByteArray path = qgetenv("SCREENSHOT"); !path.isEmpty())
        form->grab().save(QString::fromLocal8Bit(path));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
