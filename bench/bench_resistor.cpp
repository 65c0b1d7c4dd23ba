#include "colorcode/resistance.h"
#include "colorcode/valueentry.h"
#include "picture/resistorpicture.h"
#include "qt/mainunit.h"
#include "qt/photoloader.h"

#include "tests/bandselections.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

// Run with -median 9 (see README): each figure is the median of nine runs.
class BenchResistor : public QObject
{
    Q_OBJECT

private slots:
    void readResistance();
    void enterLongPaste_data();
    void enterLongPaste();
    void drawBands();
    void fullUpdate();
    void openLargePhoto();
};

void BenchResistor::readResistance()
{
    // Cycle through selections so that no single value is measured.
    TBandSelection selection
        = bands::fourBands(bands::Yellow, bands::Violet, bands::MRed, bands::TGold);
    int i = 0;
    volatile std::size_t sink = 0; // keeps the call from being optimised away
    QBENCHMARK
    {
        selection.m = i % 12;
        selection.d2 = i % 10;
        sink += ReadResistance(selection, ",").size();
        ++i;
    }
}

// A paste of any size is answered at once: the target is under 1 ms.
void BenchResistor::enterLongPaste_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("10 MB of text") << 0;
    QTest::newRow("10 MB of blanks around a value") << 1;
    QTest::newRow("64 KiB of no-break spaces around a value") << 2;
}

void BenchResistor::enterLongPaste()
{
    QFETCH(int, kind);
    const std::size_t size = 10'000'000;
    std::string text;
    if (kind == 0) {
        while (text.size() < size)
            text += "4,7 кОм ±5% ";
    } else if (kind == 1) {
        text = std::string(size / 2, ' ') + "4,7 кОм" + std::string(size / 2, ' ');
    } else {
        // Just under the most bytes looked at: every one of them is trimmed.
        for (int i = 0; i < 16'000; ++i)
            text += "\u00a0";
        text += "4,7 кОм";
        for (int i = 0; i < 16'000; ++i)
            text += "\u00a0";
    }
    const TBandSelection current
        = bands::fourBands(bands::Yellow, bands::Violet, bands::MRed, bands::TGold);
    volatile bool accepted = false;
    QBENCHMARK
    {
        accepted = EnterValue(text, current, ",").accepted;
    }
    QCOMPARE(accepted, kind == 2);
}

void BenchResistor::drawBands()
{
    PictureSurface surface;
    DrawResistorOutline(surface);
    TBandSelection selection;
    int i = 0;
    QBENCHMARK
    {
        selection.d1 = i % 10;
        selection.count = 3 + i % 3;
        DrawBands(surface, selection);
        ++i;
    }
}

// What a user's pick costs: the handler, the line, the picture, and painting the changed
// label and picture into the window.
void BenchResistor::fullUpdate()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *list = form.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    int i = 0;
    QBENCHMARK
    {
        list->setCurrentIndex(++i % 10);
        QCoreApplication::processEvents();
    }
}

// A phone's 48-megapixel photo (8000 x 6000, textured as a photo is, 35 MB of JPEG) read to
// MaxPhotoSide off the window's thread: from the request to the photo handed over.
void BenchResistor::openLargePhoto()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("phone.jpg"));
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x]
                    = qRgb((x / 7 + y / 5) % 256, (x * y / 97) % 256, (x * 31 + y * 17) % 40 + 100);
        }
        QVERIFY(photo.save(path, "JPEG", 92));
    }
    PhotoLoader loader;
    QSize shown;
    connect(&loader, &PhotoLoader::loaded, &loader,
        [&shown](const LoadedPhoto &photo) { shown = photo.image.size(); });
    QBENCHMARK
    {
        loader.loadFile(path);
        QVERIFY(QTest::qWaitFor([&loader] { return !loader.isLoading(); }, 30000));
    }
    QCOMPARE(shown, QSize(MaxPhotoSide, 1536));
}

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchResistor bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_resistor.moc"
