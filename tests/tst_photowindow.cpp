// From a photo to the bands: the photo opened from the main window, read along the line
// proposed on opening or along one dragged along the resistor with the mouse or moved there with
// the keys, a reading chosen and applied, through real events in both windows; the photo
// window's texts fitting it, at 100, 125 and 150 %.

#include "qt/mainunit.h"
#include "qt/photowindow.h"
#include "qt/tspinedit.h"

#include "form/photoviewmodel.h"

#include "bandselections.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <sys/stat.h>

using namespace bands;

namespace {

QString photoPath(const char *name)
{
    return QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name));
}

// The lines along the rendered photos' bodies, lead to lead, as the photo reader's test draws
// them. The gold-tolerance and glossy ones read sure with a wide margin (the checks that need a
// sure reading take them); the last, of three bands, never does.
const QPointF BeigeFirst(252.2, 35.7), BeigeSecond(224.7, 277.7);
const QPointF BoardFirst(338.6, 177.6), BoardSecond(123.3, 192.7);
const QPointF GoldFirst(345.5, 190.8), GoldSecond(120.0, 188.7);
const QPointF GlossFirst(58.2, 28.8), GlossSecond(442.3, 307.9);
const QPointF ThreeFirst(279.9, 19.2), ThreeSecond(251.1, 256.2);

// What the status adds while the line read is the one proposed on opening.
const QString ProposedLineTold = " Линия проведена автоматически; её можно провести заново.";

// The breadboard photo twice, side by side: two resistors, so no line is proposed. The first
// one's line is where it is on the photo alone.
QString twoResistorsPath(const QTemporaryDir &folder)
{
    const QImage one(photoPath("render-beige-breadboard.jpg"));
    QImage both(one.width() * 2, one.height(), QImage::Format_RGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, one);
    painter.drawImage(one.width(), 0, one);
    painter.end();
    const QString path = folder.filePath("two.png");
    return both.save(path) ? path : QString();
}

} // namespace

class TestPhotoWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void proposalIsShownAndApplied_data();
    void proposalIsShownAndApplied();
    void eachWayInOpensThePhoto_data();
    void eachWayInOpensThePhoto();
    void doubtOffersAlternatives();
    void whatCannotBeReadIsSaid_data();
    void whatCannotBeReadIsSaid();
    void largeAndCutPhotosOpen_data();
    void largeAndCutPhotosOpen();
    void readUnderWayIsShownAndEscapeGivesItUp_data();
    void readUnderWayIsShownAndEscapeGivesItUp();
    void photoOpenedAfterOneGivenUpIsRead();
    void keysDrawTheLine();
    void keysMoveTheProposedLine();
    void textsFitTheWindow();

private:
    PhotoWindow *photoWindow() const { return form->findChild<PhotoWindow *>(); }
    PhotoLoader *loader() const { return form->findChild<PhotoLoader *>(); }
    PhotoView *view() const { return photoWindow()->view(); }
    QString status() const { return photoWindow()->findChild<QLabel *>("Status")->text(); }
    QList<QRadioButton *> choices() const { return photoWindow()->findChildren<QRadioButton *>(); }
    QStringList offered() const;
    QStringList bandsListed() const;
    QPushButton *applyButton() const { return photoWindow()->findChild<QPushButton *>("Apply"); }
    QComboBox *list(int number) const
    {
        return form->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(number));
    }
    QString line() const { return form->findChild<QLabel *>("Label1")->text(); }
    QString shownBands() const;
    QDialog *loadingDialog() const { return form->findChild<QDialog *>("PhotoLoading"); }
    void sendDrop(const QString &path);
    void drop(const QString &path);
    void dragLine(QPointF first, QPointF second);
    void holdReads();
    void moveEndTo(QPointF target);

    TMainForm *form = nullptr;
    // A read held at its first block until the test lets it go.
    std::atomic<int> blocks { 0 };
    QSemaphore letGo;
};

void TestPhotoWindow::initTestCase()
{
    // A point as the separator, whatever the machine's settings.
    qputenv("LC_ALL", "C");
    QLocale::setDefault(QLocale::c());
}

void TestPhotoWindow::init()
{
    form = new TMainForm;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestPhotoWindow::cleanup()
{
    letGo.release(); // a read still held, should a check have failed
    delete form; // and the photo window with it
    form = nullptr;
    QApplication::clipboard()->clear();
}

QStringList TestPhotoWindow::bandsListed() const
{
    QStringList texts;
    const auto *bands = photoWindow()->findChild<QListWidget *>("Bands");
    for (int i = 0; i < bands->count(); ++i)
        texts << bands->item(i)->text();
    return texts;
}

// Each reading offered: its title on the button, its colours below.
QStringList TestPhotoWindow::offered() const
{
    QStringList texts;
    const QList<QLabel *> details = photoWindow()->findChildren<QLabel *>("ChoiceDetails");
    const QList<QRadioButton *> buttons = choices();
    if (details.size() != buttons.size())
        return { "choices and their colours differ in number" };
    for (int i = 0; i < buttons.size(); ++i)
        texts << buttons[i]->text() + '\n' + details[i]->text();
    return texts;
}

QString TestPhotoWindow::shownBands() const
{
    const int count = form->findChild<TSpinEdit *>("SpinEdit1")->value();
    return text({ count, list(1)->currentIndex(), list(2)->currentIndex(), list(3)->currentIndex(),
        list(4)->currentIndex(), list(5)->currentIndex(), !list(3)->isHidden(),
        !list(5)->isHidden() });
}

// A file dropped from a file manager: the drag enters, then drops; the photo is read.
void TestPhotoWindow::drop(const QString &path)
{
    sendDrop(path);
    // Read off the window's thread: a 48 MP photo takes seconds under valgrind.
    QTRY_VERIFY_WITH_TIMEOUT(!loader()->isLoading(), 30000);
}

void TestPhotoWindow::sendDrop(const QString &path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &dropped);
    QVERIFY(dropped.isAccepted());
}

void TestPhotoWindow::holdReads()
{
    blocks = 0;
    letGo.tryAcquire(letGo.available());
    loader()->setBlockHook([this] {
        if (blocks++ == 0)
            letGo.tryAcquire(1, 20000);
    });
}

// Pressed at one end, moved across in steps, let go at the other: the line in the photo's
// pixels, wherever the view has it now.
void TestPhotoWindow::dragLine(QPointF first, QPointF second)
{
    const QPoint from = view()->toView(first).toPoint();
    const QPoint to = view()->toView(second).toPoint();
    QVERIFY2(view()->rect().contains(from) && view()->rect().contains(to), "the line is in view");
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(view(), from + (to - from) * step / 5);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
}

void TestPhotoWindow::proposalIsShownAndApplied_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<int>("zoomSteps"); // + pressed over the photo before the drag
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<TBandSelection>("bands");
    QTest::addColumn<QString>("expectedLine");

    const QString beige = photoPath("render-beige-gold-tolerance.jpg");
    const QStringList beigeListed { "Коричневый", "Зеленый", "Коричневый", "Золотой" };
    QTest::newRow("beige, 4 bands, from the first point")
        << beige << GoldFirst << GoldSecond << 0 << "бежевый"
        << "Предложение: 150 Ом ±5%\n4 полосы, с начала линии: Коричневый, Зеленый, Коричневый, "
           "Золотой"
        << beigeListed << fourBands(Brown, Green, MBrown, TGold) << "150 Ом ±5%";
    QTest::newRow("beige, drawn the other way, zoomed in")
        << beige << GoldSecond << GoldFirst << 1 << "бежевый"
        << "Предложение: 150 Ом ±5%\n4 полосы, с конца линии: Коричневый, Зеленый, Коричневый, "
           "Золотой"
        << beigeListed << fourBands(Brown, Green, MBrown, TGold) << "150 Ом ±5%";
    QTest::newRow("a glossy body on wood, from the second point")
        << photoPath("render-beige-gloss-on-wood.jpg") << GlossFirst << GlossSecond << 0
        << "бежевый"
        << "Предложение: 2.2 кОм ±5%\n4 полосы, с конца линии: Красный, Красный, Красный, "
           "Золотой"
        << QStringList { "Красный", "Красный", "Красный", "Золотой" }
        << fourBands(Red, Red, MRed, TGold) << "2.2 кОм ±5%";
}

void TestPhotoWindow::proposalIsShownAndApplied()
{
    QFETCH(QString, file);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(int, zoomSteps);
    QFETCH(QString, body);
    QFETCH(QString, proposal);
    QFETCH(QStringList, listed);
    QFETCH(TBandSelection, bands);
    QFETCH(QString, expectedLine);

    drop(file);
    QVERIFY(photoWindow());
    QVERIFY(QTest::qWaitForWindowExposed(photoWindow()));
    QVERIFY(view()->hasFocus());
    // Sure, and how sure as a percentage, for the reading and for each band's colour.
    const QString sure = QString("^Корпус: %1\\. Полос: %2\\. Уверенность: \\d{1,3}%\\.")
                             .arg(body)
                             .arg(listed.size());
    // One resistor alone: a line is proposed along it and read at once, as a dragged one is.
    QVERIFY(view()->hasLine());
    QVERIFY2(QRegularExpression(sure + QRegularExpression::escape(ProposedLineTold) + '$')
                 .match(status())
                 .hasMatch(),
        qPrintable(status()));
    QCOMPARE(choices().size(), 1);
    QCOMPARE(offered().first().section('\n', 0, 0), proposal.section('\n', 0, 0));
    QVERIFY(applyButton()->isEnabled());
    const double fitted = view()->scale();
    for (int step = 0; step < zoomSteps; ++step)
        QTest::keyClick(view(), Qt::Key_Plus);
    QCOMPARE(view()->scale() > fitted, zoomSteps > 0);

    // The line dragged replaces the proposed one, and is read instead.
    dragLine(first, second);
    const PhotoViewModel &model = view()->model();
    const double pixel = 1 / view()->scale(); // a dragged line ends on the view's pixels
    const auto near = [pixel](PixelPoint end, QPointF dragged) {
        return std::hypot(end.x - dragged.x(), end.y - dragged.y()) <= pixel;
    };
    QVERIFY(near(model.first(), first) && near(model.second(), second));
    QVERIFY2(QRegularExpression(sure + '$').match(status()).hasMatch(), qPrintable(status()));
    QCOMPARE(choices().size(), 1); // sure: nothing else offered
    QCOMPARE(offered(), QStringList { proposal });
    QVERIFY(choices().first()->isChecked());
    QCOMPARE(bandsListed().size(), listed.size());
    for (int n = 0; n < listed.size(); ++n) {
        const QRegularExpression band(QString("^%1. %2 — \\d{1,3}%$").arg(n + 1).arg(listed[n]));
        QVERIFY2(band.match(bandsListed()[n]).hasMatch(), qPrintable(bandsListed()[n]));
    }
    // The main window is left as it was until the reading is applied.
    QCOMPARE(line(), QString("0 Ом ±10%"));

    QTest::mouseClick(applyButton(), Qt::LeftButton);
    QCOMPARE(shownBands(), text(bands));
    QCOMPARE(line(), expectedLine);
    QVERIFY(photoWindow()->isVisible());
}

// A drop, Ctrl+O with its file dialog, or Ctrl+V with an image on the clipboard.
void TestPhotoWindow::eachWayInOpensThePhoto_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("title");

    QTest::newRow("dropped file") << "drop"
                                  << "Распознавание по фото — render-beige-breadboard.jpg";
    QTest::newRow("Ctrl+O") << "open"
                            << "Распознавание по фото — render-beige-breadboard.jpg";
    QTest::newRow("pasted image") << "paste"
                                  << "Распознавание по фото — из буфера обмена";
}

void TestPhotoWindow::eachWayInOpensThePhoto()
{
    QFETCH(QString, way);
    QFETCH(QString, title);

    const QString path = photoPath("render-beige-breadboard.jpg");
    if (way == "drop") {
        drop(path);
    } else if (way == "open") {
        bool dialogSeen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialogSeen = true;
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::keyClick(list(2), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(dialogSeen);
    } else {
        QApplication::clipboard()->setImage(QImage(path));
        QTest::keyClick(list(2), Qt::Key_V, Qt::ControlModifier);
    }
    QTRY_VERIFY(photoWindow() && photoWindow()->isVisible());
    QCOMPARE(photoWindow()->windowTitle(), title);
    QCOMPARE(line(), QString("0 Ом ±10%")); // no paste of text took place
    // Read along the line proposed, whichever way the photo came.
    QVERIFY2(!choices().isEmpty() && choices().first()->text().startsWith("Предложение: 5.1 кОм")
            && status().endsWith(ProposedLineTold),
        qPrintable(status()));
}

// Three bands are never sure (a faint tolerance band may have gone unseen), and this part's
// black multiplier may be brown: each reading is offered, with the bands, their numbers and the
// doubt's following the one chosen, and the chosen one is applied.
void TestPhotoWindow::doubtOffersAlternatives()
{
    drop(photoPath("render-beige-3-bands.jpg"));
    QVERIFY(photoWindow());
    // Given from outside, as the proposed one is: a dragged one ends on the view's pixels.
    photoWindow()->setLine(ThreeFirst, ThreeSecond);

    QVERIFY2(status().startsWith("Корпус: бежевый. Полос: 3. Не уверен"), qPrintable(status()));
    QVERIFY2(status().endsWith(" Не уверен: полоса допуска может быть не видна, сверьте с фото "
                               "допуск и направление чтения."),
        qPrintable(status()));
    QCOMPARE(offered(),
        QStringList({ "Предложение: 68 Ом ±20%\n3 полосы, с конца линии: Синий, Серый, Черный",
            "С другого конца: 18 МОм ±20%\n3 полосы, с начала линии: Коричневый, Серый, Синий",
            "С полосой 4 — Золотой: 68 Ом ±5%\n4 полосы, с конца линии: Синий, Серый, "
            "Черный, Золотой",
            "Полоса 3 — Коричневый: 680 Ом ±20%\n3 полосы, с конца линии: Синий, Серый, "
            "Коричневый" }));
    QCOMPARE(choices().at(3)->accessibleName(),
        QString("Полоса 3 — Коричневый: 680 Ом ±20% 3 полосы, с конца линии: Синий, Серый, "
                "Коричневый"));

    // The list is in the chosen reading's order, with the reading's colours; it marks the seen
    // band most in doubt.
    QVERIFY(bandsListed().first().startsWith("1. Синий"));
    QVERIFY2(
        bandsListed()[2].startsWith("3. Черный") && bandsListed()[2].endsWith(", под сомнением"),
        qPrintable(bandsListed()[2]));
    // Added to a shown window, they show and are laid out once its events are handled.
    QTRY_VERIFY(choices().at(3)->isVisible());
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(choices().at(1), Qt::LeftButton);
    QVERIFY(choices().at(1)->isChecked());
    QVERIFY(bandsListed().first().startsWith("1. Коричневый"));
    QVERIFY(bandsListed().last().startsWith("3. Синий"));
    QVERIFY(bandsListed()[0].endsWith(", под сомнением"));
    // A click on a reading's colours chooses it too.
    QTest::mouseClick(photoWindow()->findChildren<QLabel *>("ChoiceDetails").at(0), Qt::LeftButton);
    QVERIFY(choices().at(0)->isChecked());
    QVERIFY(bandsListed().first().startsWith("1. Синий"));
    QTest::mouseClick(choices().at(1), Qt::LeftButton);

    // From the keyboard: down to the reading with a gold band unseen, listed as such after the
    // three, then Enter for the default button.
    choices().at(1)->setFocus();
    QTest::keyClick(choices().at(1), Qt::Key_Down);
    QVERIFY(choices().at(2)->isChecked());
    QCOMPARE(bandsListed().size(), 4);
    QVERIFY2(bandsListed().first().startsWith("1. Синий")
            && bandsListed().last().startsWith("4. Золотой — не видна"),
        qPrintable(bandsListed().join('|')));
    QVERIFY2(status().endsWith(" Не уверен: полоса 4 не видна, сверьте с фото допуск и направление "
                               "чтения."),
        qPrintable(status()));
    // Further down, the band in doubt read otherwise, which the status names and the list marks.
    QTest::keyClick(choices().at(2), Qt::Key_Down);
    QVERIFY(choices().at(3)->isChecked());
    QVERIFY2(bandsListed()[2].startsWith("3. Коричневый")
            && bandsListed()[2].endsWith(", под сомнением"),
        qPrintable(bandsListed().join('|')));
    QVERIFY2(status().endsWith(" Не уверен: сверьте с фото полосу 3 и направление чтения."),
        qPrintable(status()));
    QTest::keyClick(choices().at(3), Qt::Key_Up);
    QVERIFY(choices().at(2)->isChecked());
    QTest::keyClick(choices().at(2), Qt::Key_Down);
    QTest::keyClick(choices().at(3), Qt::Key_Return);
    QCOMPARE(shownBands(), text(threeBands(Blue, Grey, MBrown)));
    QCOMPARE(line(), QString("680 Ом ±20%"));

    // Another photo and line start afresh: only what they read is offered.
    drop(photoPath("render-beige-breadboard.jpg"));
    dragLine(BoardFirst, BoardSecond);
    QVERIFY(choices().first()->isChecked());
    for (const QString &reading : offered())
        QVERIFY2(!reading.contains("±20%"), qPrintable(reading));

    // Escape closes the window and leaves the bands applied; the photo is let go.
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(!photoWindow()->isVisible());
    QCOMPARE(line(), QString("680 Ом ±20%"));
    QVERIFY(!view()->hasPhoto());
    QVERIFY(choices().isEmpty());
    // Open again, it starts afresh, from the line proposed on the photo.
    drop(photoPath("render-beige-breadboard.jpg"));
    QVERIFY(photoWindow()->isVisible() && view()->hasPhoto() && view()->hasLine());
    QVERIFY2(!choices().isEmpty() && choices().first()->text().startsWith("Предложение: 5.1 кОм")
            && status().endsWith(ProposedLineTold),
        qPrintable(status()));
}

void TestPhotoWindow::whatCannotBeReadIsSaid_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message"); // in a message box, or else beside the photo

    QTest::newRow("a text file") << "text"
                                 << "Не удалось открыть «notes.jpg»: это не изображение или его "
                                    "формат не поддерживается.";
    QTest::newRow("a named pipe called x.jpg")
        << "pipe"
        << "Не удалось открыть «x.jpg»: это не файл, а папка, канал или устройство.";
    QTest::newRow("a file gone") << "missing"
                                 << "Не удалось открыть «gone.jpg»: такого файла нет.";
    QTest::newRow("a fully transparent image pasted")
        << "transparent"
        << "На изображении из буфера обмена нечего читать: оно полностью прозрачное.";
    QTest::newRow("a line over the background only")
        << "background"
        << "Резистор на линии не найден. Проведите линию вдоль корпуса от одного вывода до "
           "другого.";
    QTest::newRow("a photo of a blank sheet")
        << "blank"
        << "Резистор на линии не найден. Проведите линию вдоль корпуса от одного вывода до "
           "другого.";
}

void TestPhotoWindow::whatCannotBeReadIsSaid()
{
    QFETCH(QString, what);
    QFETCH(QString, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (what == "text" || what == "pipe" || what == "missing" || what == "transparent") {
        if (what == "text") {
            const QString path = folder.filePath("notes.jpg");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("4,7 кОм ±5%\n");
            file.close();
            drop(path);
        } else if (what == "pipe") {
            const QString path = folder.filePath("x.jpg");
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            drop(path); // opened, it would wait for a writer
        } else if (what == "missing") {
            drop(folder.filePath("gone.jpg"));
        } else {
            QImage clear(200, 100, QImage::Format_ARGB32);
            clear.fill(Qt::transparent);
            QApplication::clipboard()->setImage(clear);
            QTest::keyClick(list(2), Qt::Key_V, Qt::ControlModifier);
        }
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = form->findChild<QMessageBox *>("PhotoMessage")) && box->isVisible());
        QCOMPARE(box->text(), message);
        QVERIFY(!photoWindow());
        box->accept();
        return;
    }

    QString path = photoPath("photo-beige-4-bands.jpg");
    QPointF first(20, 20), second(200, 60); // short of the lead, which starts at the top
    if (what == "blank") {
        QImage sheet(480, 320, QImage::Format_RGB32);
        sheet.fill(QColor(235, 232, 225));
        path = folder.filePath("sheet.png");
        QVERIFY(sheet.save(path));
        first = BeigeFirst, second = BeigeSecond;
    }
    drop(path);
    QVERIFY(photoWindow());
    dragLine(first, second);
    QCOMPARE(status(), message);
    QVERIFY(choices().isEmpty());
    QVERIFY(bandsListed().isEmpty());
    QVERIFY(!applyButton()->isEnabled());
}

// A 48-megapixel phone photo is shown at MaxPhotoSide; a JPEG cut short is shown, and said to be.
void TestPhotoWindow::largeAndCutPhotosOpen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QPointF>("centre"); // of the photo shown, in its pixels
    QTest::addColumn<QString>("status");

    QTest::newRow("48 MP") << QSize(8000, 6000) << false << QPointF(1024, 768)
                           << "Здесь появятся полосы, найденные вдоль линии.";
    QTest::newRow("cut short") << QSize(640, 480) << true << QPointF(320, 240)
                               << "Здесь появятся полосы, найденные вдоль линии. Файл «photo.jpg» "
                                  "обрезан: его конец не дошёл, и часть фото серая.";
}

void TestPhotoWindow::largeAndCutPhotosOpen()
{
    QFETCH(QSize, size);
    QFETCH(bool, cut);
    QFETCH(QPointF, centre);
    QFETCH(QString, status);

    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(200, 190, 170));
    QVERIFY(photo.save(path, "JPEG"));
    if (cut) {
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
    }
    drop(path);
    QVERIFY(!form->findChild<QMessageBox *>("PhotoMessage"));
    QTRY_VERIFY(photoWindow() && photoWindow()->isVisible());
    QCOMPARE(photoWindow()->windowTitle(), QString("Распознавание по фото — photo.jpg"));
    // Fitted, the photo's centre is the view's.
    const QPointF shown = view()->toImage(QPointF(view()->width(), view()->height()) / 2);
    QVERIFY2(qAbs(shown.x() - centre.x()) < 1 && qAbs(shown.y() - centre.y()) < 1,
        qPrintable(QString("%1, %2").arg(shown.x()).arg(shown.y())));
    QCOMPARE(this->status(), status);
    QVERIFY(!view()->hasLine()); // nothing stands out on a plain grey photo
}

// A read held half-way: after a moment a dialog says what is read; Escape in either window, or
// the dialog's button, gives it up, and nothing of it is shown.
void TestPhotoWindow::readUnderWayIsShownAndEscapeGivesItUp_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("Escape in the main window") << "main";
    QTest::newRow("Escape in the photo window") << "photo";
    QTest::newRow("the dialog's button") << "button";
}

void TestPhotoWindow::readUnderWayIsShownAndEscapeGivesItUp()
{
    QFETCH(QString, where);

    QTemporaryDir folder;
    const QString path = folder.filePath("slow.jpg");
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(QColor(200, 190, 170));
    QVERIFY(photo.save(path, "JPEG"));
    QString title;
    if (where == "photo") {
        drop(photoPath("render-beige-breadboard.jpg"));
        QVERIFY(QTest::qWaitForWindowActive(photoWindow()));
        title = photoWindow()->windowTitle();
    }
    holdReads();
    sendDrop(path);
    QTRY_COMPARE(blocks.load(), 1);
    QTRY_VERIFY(loadingDialog() && loadingDialog()->isVisible());
    QCOMPARE(loadingDialog()->findChild<QLabel *>()->text(),
        QString("Читается «slow.jpg»… Escape — отменить."));
    if (where == "main")
        QTest::keyClick(list(2), Qt::Key_Escape);
    else if (where == "photo")
        QTest::keyClick(view(), Qt::Key_Escape);
    else
        QTest::mouseClick(loadingDialog()->findChild<QPushButton *>(), Qt::LeftButton);
    QVERIFY(!loader()->isLoading());
    QTRY_VERIFY(!loadingDialog());

    letGo.release();
    QTRY_VERIFY(!loader()->isReading());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(blocks.load(), 1); // it stopped at the block after
    QVERIFY(!form->findChild<QMessageBox *>("PhotoMessage"));
    if (where == "photo") {
        QVERIFY(photoWindow()->isVisible()); // Escape went to the read, not to the window
        QCOMPARE(photoWindow()->windowTitle(), title);
    } else {
        QVERIFY(!photoWindow());
    }
}

// Given up, and another dropped at once, while the first still holds the thread: the second
// has a dialog of its own, and is the one shown.
void TestPhotoWindow::photoOpenedAfterOneGivenUpIsRead()
{
    QTemporaryDir folder;
    const QString first = folder.filePath("first.jpg");
    const QString second = folder.filePath("second.jpg");
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(QColor(200, 190, 170));
    QVERIFY(photo.save(first, "JPEG") && photo.save(second, "JPEG"));
    holdReads();
    sendDrop(first);
    QTRY_VERIFY(loadingDialog() && loadingDialog()->isVisible());
    QTest::keyClick(list(2), Qt::Key_Escape);
    sendDrop(second);
    QTRY_VERIFY(loadingDialog() && loadingDialog()->isVisible()
        && loadingDialog()->findChild<QLabel *>()->text()
            == QString("Читается «second.jpg»… Escape — отменить."));
    letGo.release();
    QTRY_VERIFY(photoWindow() && photoWindow()->isVisible());
    QCOMPARE(photoWindow()->windowTitle(), QString("Распознавание по фото — second.jpg"));
    QTRY_VERIFY(!loadingDialog());
}

// Shift and the arrows, in small steps, until the end the keys move is within a step of the
// target: the way a keyboard user puts it on a lead.
void TestPhotoWindow::moveEndTo(QPointF target)
{
    const PhotoViewModel &model = view()->model();
    for (int press = 0; press < 2000; ++press) {
        const PixelPoint end = model.movingSecond() ? model.second() : model.first();
        const QPointF off = (target - QPointF(end.x, end.y)) * view()->scale();
        const auto modifiers = [](double off) {
            return std::abs(off) > PhotoViewModel::BigLineStep
                ? Qt::ShiftModifier | Qt::ControlModifier
                : Qt::KeyboardModifiers(Qt::ShiftModifier);
        };
        if (std::abs(off.x()) >= PhotoViewModel::LineStep)
            QTest::keyClick(view(), off.x() > 0 ? Qt::Key_Right : Qt::Key_Left, modifiers(off.x()));
        else if (std::abs(off.y()) >= PhotoViewModel::LineStep)
            QTest::keyClick(view(), off.y() > 0 ? Qt::Key_Down : Qt::Key_Up, modifiers(off.y()));
        else
            return;
    }
    const PixelPoint end = model.movingSecond() ? model.second() : model.first();
    QFAIL(qPrintable(QString("the end stopped at %1, %2 on its way to %3, %4")
                         .arg(end.x)
                         .arg(end.y)
                         .arg(target.x())
                         .arg(target.y())));
}

// No mouse, and two resistors, so that no line is proposed on opening: Shift+arrow puts a line
// across the middle and reads it, the arrows with Shift bring one end to a lead of the first
// resistor, Space the other end to the other, and Enter applies.
void TestPhotoWindow::keysDrawTheLine()
{
    QTemporaryDir folder;
    const QString two = twoResistorsPath(folder);
    QVERIFY(!two.isEmpty());
    drop(two);
    QVERIFY(photoWindow());
    QVERIFY(QTest::qWaitForWindowActive(photoWindow()));
    QTRY_VERIFY(view()->hasFocus());
    QVERIFY(!view()->hasLine());
    QCOMPARE(status(), QString("Здесь появятся полосы, найденные вдоль линии."));
    QVERIFY(choices().isEmpty() && !applyButton()->isEnabled());
    QVERIFY2(photoWindow()->findChild<QLabel *>("Hint")->text().contains("Shift+стрелки"),
        "the hint tells the keys");

    QTest::keyClick(view(), Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(view()->hasLine());
    const PhotoViewModel &model = view()->model();
    QCOMPARE(model.first().y, 160.0); // across the middle of the 960 × 320 photo
    QCOMPARE(model.second().x, 960 * 0.9);
    QVERIFY(status() != "Здесь появятся полосы, найденные вдоль линии.");

    moveEndTo(BoardFirst);
    QTest::keyClick(view(), Qt::Key_Space);
    QVERIFY(!model.movingSecond());
    moveEndTo(BoardSecond);
    // Plain arrows pan, zoomed in, and leave the line where it is.
    QTest::keyClick(view(), Qt::Key_Plus);
    const PixelPoint first = model.first();
    QTest::keyClick(view(), Qt::Key_Left);
    QCOMPARE(model.first().x, first.x);

    // Read from the end moved first, the far end of a dragged line.
    QVERIFY2(offered().first().startsWith("Предложение: 5.1 кОм ±5%\n4 полосы, с конца линии"),
        qPrintable(offered().join(" / ") + " " + status()));
    QTest::keyClick(view(), Qt::Key_Return);
    QCOMPARE(line(), QString("5.1 кОм ±5%"));
}

// Shift+arrow on the line proposed moves its end, as on a dragged one, and reads it anew: the
// status no longer calls it proposed.
void TestPhotoWindow::keysMoveTheProposedLine()
{
    drop(photoPath("render-beige-breadboard.jpg"));
    QVERIFY(photoWindow());
    QTRY_VERIFY(view()->hasFocus());
    QVERIFY(view()->hasLine());
    QVERIFY2(status().endsWith(ProposedLineTold), qPrintable(status()));
    const PhotoViewModel &model = view()->model();
    const PixelPoint first = model.first(), second = model.second();

    QTest::keyClick(view(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(model.first().x, first.x);
    QCOMPARE(model.second().x, second.x - PhotoViewModel::LineStep / view()->scale());
    QVERIFY2(
        status().startsWith("Корпус: бежевый. Полос: 4.") && !status().contains("автоматически"),
        qPrintable(status()));
    QVERIFY(applyButton()->isEnabled());
}

// Each text of the photo window in its font, the main window's, within its control: the
// captions and the status wrapped to their width, the readings' titles and the list's lines
// whole, the panel within the window; with the longest texts a photo gives, four readings.
void TestPhotoWindow::textsFitTheWindow()
{
    // Unsure along the line proposed: the longest status, with the doubt and the proposal.
    drop(photoPath("render-beige-3-bands.jpg"));
    QVERIFY(photoWindow());
    QVERIFY2(status().contains("Не уверен") && status().endsWith(ProposedLineTold),
        qPrintable(status()));
    QCOMPARE(choices().size(), 4);
    QTRY_VERIFY(choices().at(3)->isVisible());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(photoWindow()->font(), form->font());

    QStringList clipped;
    const QWidget *window = photoWindow();
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const QSize needed = label->wordWrap()
            ? QSize(room.width(), label->heightForWidth(label->width()))
            : label->sizeHint();
        if (needed.width() > label->width() || needed.height() > label->height())
            clipped << label->text();
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->sizeHint().width() > button->width())
            clipped << button->text();
    const auto *bands = window->findChild<QListWidget *>("Bands");
    for (int i = 0; i < bands->count(); ++i) {
        const QRect item = bands->visualItemRect(bands->item(i));
        const int needed = bands->fontMetrics().horizontalAdvance(bands->item(i)->text())
            + bands->iconSize().width();
        if (needed > item.width() || !bands->viewport()->rect().contains(item))
            clipped << bands->item(i)->text();
    }
    // Whole in the window, or in what scrolls in it where the window is too low.
    const auto *found = window->findChild<QScrollArea *>("Found");
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        const QWidget *within = found->widget()->isAncestorOf(child) ? found->widget() : window;
        if (child->isVisible() && !child->isWindow() && child != found->widget()
            && !within->rect().contains(QRect(child->mapTo(within, QPoint()), child->size())))
            clipped << child->objectName() + " outside the window";
    }
    // The window on the screen.
    const QRect screen = window->screen()->availableGeometry();
    if (!screen.contains(window->frameGeometry()))
        clipped << QString("the window (%1,%2 %3x%4) on the screen (%5x%6)")
                       .arg(window->frameGeometry().x())
                       .arg(window->frameGeometry().y())
                       .arg(window->frameGeometry().width())
                       .arg(window->frameGeometry().height())
                       .arg(screen.width())
                       .arg(screen.height());
    QVERIFY2(clipped.isEmpty(), qPrintable("cut off: " + clipped.join(", ")));
}

QTEST_MAIN(TestPhotoWindow)
#include "tst_photowindow.moc"
