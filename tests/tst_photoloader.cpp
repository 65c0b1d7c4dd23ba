// Reading a photo off the window's thread: large photos scaled while they are decoded, turned as
// the camera was held and brought to sRGB; whatever cannot be shown refused with its reason,
// from a file, from the clipboard's bytes or as an image; a read given up or superseded hands
// nothing over.

#include "qt/photoloader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(PhotoRefusal)

namespace {

// Red in the top-left quarter, blue elsewhere: a turn or a mirror shows.
QImage marked(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), QColor(255, 0, 0));
    return image;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// Where JPEG leaves no blur: a quarter in from the edges.
QRgb at(const QImage &image, double x, double y)
{
    return image.pixel(int(image.width() * x), int(image.height() * y));
}

bool upright(const QImage &image)
{
    return isRed(at(image, 0.25, 0.25)) && isBlue(at(image, 0.75, 0.25))
        && isBlue(at(image, 0.25, 0.75)) && isBlue(at(image, 0.75, 0.75));
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
    return bytes;
}

// A JPEG as a camera writes one: the pixels as the sensor saw them, and an Exif Orientation tag
// (1 upright, 3 turned over, 6 and 8 held on a side) saying how to turn them upright.
QByteArray cameraJpeg(const QImage &upright, int orientation)
{
    const int clockwise = orientation == 6 ? 90
        : orientation == 3                 ? 180
        : orientation == 8                 ? 270
                                           : 0;
    const QByteArray jpeg = encoded(upright.transformed(QTransform().rotate(-clockwise)), "JPEG");
    // "Exif", a big-endian TIFF header and one entry: tag 0x0112, a SHORT, one of them.
    const unsigned char exif[] = { 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1,
        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, (unsigned char)orientation, 0, 0, 0, 0, 0, 0 };
    const int length = int(sizeof exif) + 2;
    const unsigned char marker[]
        = { 0xff, 0xe1, (unsigned char)(length >> 8), (unsigned char)(length & 0xff) };
    return jpeg.left(2) + QByteArray(reinterpret_cast<const char *>(marker), sizeof marker)
        + QByteArray(reinterpret_cast<const char *>(exif), sizeof exif) + jpeg.mid(2);
}

QImage transparent(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The files and bytes the rows read, by name.
QByteArray fixture(const QString &what)
{
    if (what == "48 MP")
        return cameraJpeg(marked(QSize(8000, 6000)), 1);
    if (what == "48 MP held upright")
        return cameraJpeg(marked(QSize(6000, 8000)), 6);
    if (what == "many blocks")
        return cameraJpeg(marked(QSize(2000, 1500)), 1);
    if (what == "turned over")
        return cameraJpeg(marked(QSize(640, 480)), 3);
    if (what == "held on its left")
        return cameraJpeg(marked(QSize(480, 640)), 8);
    if (what == "36 MP PNG")
        return encoded(marked(QSize(8000, 4500)), "PNG");
    if (what == "cut short") {
        const QByteArray whole = cameraJpeg(marked(QSize(640, 480)), 1);
        return whole.left(whole.size() * 6 / 10);
    }
    if (what == "bytes after its end")
        return cameraJpeg(marked(QSize(640, 480)), 1) + QByteArray(20000, 'x');
    if (what == "text")
        return "4,7 кОм ±5%\n";
    if (what == "claims 400 MP")
        return "P6\n20000 20000\n255\n" + QByteArray(30, '\x80');
    if (what == "data stops short")
        return "P6\n3000 3000\n255\n" + QByteArray(30, '\x80');
    if (what == "transparent")
        return encoded(transparent(QSize(200, 100)), "PNG");
    if (what == "1000000 x 2")
        return encoded(marked(QSize(1'000'000, 2)), "PNG");
    if (what == "icon")
        return encoded(marked(QSize(16, 16)), "PNG");
    return {};
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestPhotoLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void photosOpenUprightAndScaled_data();
    void photosOpenUprightAndScaled();
    void colourTaggedPhotoComesInSrgb_data();
    void colourTaggedPhotoComesInSrgb();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void cancelledReadHandsNothingOver();
    void newerReadSupersedes();

private:
    // Loads and waits for the answer; false where none came.
    bool load(PhotoLoader &loader, const QString &how, const QString &what, LoadedPhoto &photo);
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestPhotoLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

bool TestPhotoLoader::load(
    PhotoLoader &loader, const QString &how, const QString &what, LoadedPhoto &photo)
{
    int answers = 0;
    const auto connection
        = connect(&loader, &PhotoLoader::loaded, this, [&](const LoadedPhoto &loaded) {
              ++answers;
              photo = loaded;
          });
    const QByteArray bytes = fixture(what);
    if (how == "file") {
        const QString file = path(what + ".img");
        if (!write(file, bytes))
            return false;
        loader.loadFile(file);
    } else if (how == "bytes") {
        loader.loadEncoded(bytes);
    } else {
        loader.loadImage(QImage::fromData(bytes));
    }
    const bool answered = QTest::qWaitFor([&] { return !loader.isLoading(); }, 30000);
    disconnect(connection);
    return answered && answers == 1;
}

void TestPhotoLoader::photosOpenUprightAndScaled_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("how"); // a file, the clipboard's bytes, or an image decoded already
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("truncated");

    // Qt refuses more than 128 MB decoded unless told otherwise: a 48 MP photo is 192 MB.
    QTest::newRow("48 MP JPEG, scaled as it is decoded")
        << "48 MP"
        << "file" << QSize(MaxPhotoSide, 1536) << false;
    QTest::newRow("48 MP JPEG held upright (Exif: turn right)")
        << "48 MP held upright"
        << "file" << QSize(1536, MaxPhotoSide) << false;
    QTest::newRow("JPEG turned over (Exif), pasted") << "turned over"
                                                     << "bytes" << QSize(640, 480) << false;
    QTest::newRow("JPEG held on its left (Exif)") << "held on its left"
                                                  << "file" << QSize(480, 640) << false;
    // PNG is decoded whole, 144 MB, and then scaled.
    QTest::newRow("36 MP PNG") << "36 MP PNG"
                               << "file" << QSize(MaxPhotoSide, 1152) << false;
    QTest::newRow("36 MP image off Qt's clipboard")
        << "36 MP PNG"
        << "image" << QSize(MaxPhotoSide, 1152) << false;
    QTest::newRow("JPEG cut short") << "cut short"
                                    << "file" << QSize(640, 480) << true;
    QTest::newRow("JPEG cut short, pasted") << "cut short"
                                            << "bytes" << QSize(640, 480) << true;
    QTest::newRow("JPEG with bytes after its end") << "bytes after its end"
                                                   << "file" << QSize(640, 480) << false;
}

void TestPhotoLoader::photosOpenUprightAndScaled()
{
    QFETCH(QString, what);
    QFETCH(QString, how);
    QFETCH(QSize, shown);
    QFETCH(bool, truncated);

    PhotoLoader loader;
    // Scaled as it is decoded, a JPEG fits in Qt's default allocation limit, which the loader
    // raises for the formats decoded whole.
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    if (how == "file" && what.startsWith("48 MP"))
        QImageReader::setAllocationLimit(128);
    LoadedPhoto photo;
    QVERIFY(load(loader, how, what, photo));
    QCOMPARE(photo.refusal, PhotoRefusal::None);
    QCOMPARE(photo.source.fileName, how == "file" ? (what + ".img").toStdString() : std::string());
    QCOMPARE(photo.image.size(), shown);
    QCOMPARE(photo.truncated, truncated);
    if (truncated) {
        // What arrived is there; below it, Qt's grey.
        QVERIFY(isRed(at(photo.image, 0.25, 0.1)));
        const QRgb below = at(photo.image, 0.75, 0.97);
        QVERIFY2(qAbs(qRed(below) - 128) < 8 && qAbs(qBlue(below) - 128) < 8,
            qPrintable(QColor(below).name()));
    } else {
        QVERIFY(upright(photo.image));
    }
    // The loader holds no copy of what it handed over.
    QVERIFY(photo.image.isDetached());
}

void TestPhotoLoader::colourTaggedPhotoComesInSrgb_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("from a file") << "file";
    QTest::newRow("pasted") << "bytes";
    QTest::newRow("off Qt's clipboard") << "image";
}

// A Display P3 orange would read redder shown as it is: it comes converted, tagged sRGB.
void TestPhotoLoader::colourTaggedPhotoComesInSrgb()
{
    QFETCH(QString, how);

    const QColor orange(230, 120, 40);
    QImage p3(64, 64, QImage::Format_RGB32);
    p3.fill(orange);
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray bytes = encoded(p3, "PNG");
    const QString file = path("p3.png");
    QVERIFY(write(file, bytes));

    PhotoLoader loader;
    LoadedPhoto photo;
    connect(
        &loader, &PhotoLoader::loaded, this, [&](const LoadedPhoto &loaded) { photo = loaded; });
    if (how == "file")
        loader.loadFile(file);
    else if (how == "bytes")
        loader.loadEncoded(bytes);
    else
        loader.loadImage(QImage::fromData(bytes));
    QTRY_VERIFY(!loader.isLoading());
    QCOMPARE(photo.refusal, PhotoRefusal::None);
    QCOMPARE(photo.image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const QColor expected = QColorSpace(QColorSpace::DisplayP3)
                                .transformationToColorSpace(QColorSpace::SRgb)
                                .map(orange);
    const QColor got = photo.image.pixelColor(32, 32);
    QVERIFY2(expected != orange, "the two spaces differ for this colour");
    QVERIFY2(qAbs(got.red() - expected.red()) <= 1 && qAbs(got.green() - expected.green()) <= 1
            && qAbs(got.blue() - expected.blue()) <= 1,
        qPrintable(got.name() + " against " + expected.name()));
}

void TestPhotoLoader::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("what"); // a fixture, or a path made by the test
    QTest::addColumn<QString>("how");
    QTest::addColumn<PhotoRefusal>("refusal");
    QTest::addColumn<QSize>("size"); // named in the message

    QTest::newRow("named pipe called x.jpg") << "fifo"
                                             << "path" << PhotoRefusal::NotAFile << QSize();
    QTest::newRow("folder called x.jpg") << "folder"
                                         << "path" << PhotoRefusal::NotAFile << QSize();
    QTest::newRow("a device") << "/dev/zero"
                              << "path" << PhotoRefusal::NotAFile << QSize();
    QTest::newRow("no such file") << "missing"
                                  << "path" << PhotoRefusal::Missing << QSize();
    QTest::newRow("no read permission") << "unreadable"
                                        << "path" << PhotoRefusal::NoPermission << QSize();
    // A regular file whose reading fails: this process's memory at address 0.
    QTest::newRow("input/output error") << "/proc/self/mem"
                                        << "path" << PhotoRefusal::ReadError << QSize();
    QTest::newRow("an icon, 16 x 16") << "icon"
                                      << "file" << PhotoRefusal::TooSmall << QSize(16, 16);

    for (const QString how : { "file", "bytes", "image" }) {
        const auto row = [&how](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, qPrintable(how));
        };
        row("text") << "text" << how << PhotoRefusal::NotAnImage << QSize();
        row("fully transparent PNG")
            << "transparent" << how << PhotoRefusal::Transparent << QSize(200, 100);
        row("1000000 x 2 PNG") << "1000000 x 2" << how << PhotoRefusal::TooSmall
                               << QSize(1'000'000, 2);
        if (how == "image")
            continue; // Qt's own decoding comes to a null image, as text does
        row("header claims 400 MP")
            << "claims 400 MP" << how << PhotoRefusal::TooLarge << QSize(20000, 20000);
        row("header claims 9 MP, data stops short")
            << "data stops short" << how << PhotoRefusal::BrokenHeader << QSize(3000, 3000);
    }
}

void TestPhotoLoader::refusalsSayWhy()
{
    QFETCH(QString, what);
    QFETCH(QString, how);
    QFETCH(PhotoRefusal, refusal);
    QFETCH(QSize, size);

    PhotoLoader loader;
    LoadedPhoto photo;
    if (how != "path") {
        QVERIFY(load(loader, how, what, photo));
    } else {
        QString file = what;
        if (what == "fifo") {
            file = path("x.jpg");
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        } else if (what == "folder") {
            file = path("folder/x.jpg");
            QVERIFY(QDir().mkpath(file));
        } else if (what == "missing") {
            file = path("missing.jpg");
        } else if (what == "unreadable") {
            if (::geteuid() == 0)
                QSKIP("root reads any file, whatever its permissions");
            file = path("unreadable.jpg");
            QVERIFY(write(file, fixture("turned over")));
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        int answers = 0;
        connect(&loader, &PhotoLoader::loaded, this, [&](const LoadedPhoto &loaded) {
            ++answers;
            photo = loaded;
        });
        loader.loadFile(file);
        // A pipe opened would wait for a writer that never comes.
        QTRY_VERIFY(!loader.isLoading());
        QCOMPARE(answers, 1);
        QCOMPARE(photo.source.fileName, QFileInfo(file).fileName().toStdString());
    }
    QCOMPARE(photo.refusal, refusal);
    QVERIFY(photo.image.isNull());
    if (size.isValid())
        QCOMPARE(photo.size, size);
    QVERIFY(!PhotoRefusalText(photo.refusal, photo.source, photo.size.width(), photo.size.height())
                 .empty());
}

// Held at its first block, given up, then let go: it stops there, and nothing comes.
void TestPhotoLoader::cancelledReadHandsNothingOver()
{
    const QString file = path("slow.jpg");
    QVERIFY(write(file, fixture("many blocks")));
    std::atomic<int> blocks { 0 };
    QSemaphore letGo;
    PhotoLoader loader;
    loader.setBlockHook([&] {
        if (blocks++ == 0)
            letGo.tryAcquire(1, 20000);
    });
    int answers = 0;
    connect(&loader, &PhotoLoader::loaded, this, [&](const LoadedPhoto &) { ++answers; });

    loader.loadFile(file);
    QTRY_COMPARE(blocks.load(), 1);
    QVERIFY(loader.isLoading());
    QVERIFY(loader.isReading());
    loader.cancel();
    QVERIFY(!loader.isLoading());
    letGo.release();
    QTRY_VERIFY(!loader.isReading());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answers, 0);
    QCOMPARE(blocks.load(), 1);
}

// A photo asked for while another is read: the first stops, the second is the one handed over.
void TestPhotoLoader::newerReadSupersedes()
{
    const QString slow = path("first.jpg");
    const QString quick = path("second.jpg");
    QVERIFY(write(slow, fixture("many blocks")));
    QVERIFY(write(quick, fixture("turned over")));
    std::atomic<int> blocks { 0 };
    QSemaphore letGo;
    PhotoLoader loader;
    loader.setBlockHook([&] {
        if (blocks++ == 0)
            letGo.tryAcquire(1, 20000);
    });
    QList<LoadedPhoto> answers;
    connect(
        &loader, &PhotoLoader::loaded, this, [&](const LoadedPhoto &photo) { answers << photo; });

    loader.loadFile(slow);
    QTRY_COMPARE(blocks.load(), 1);
    loader.loadFile(quick);
    letGo.release();
    QTRY_VERIFY(!loader.isLoading());
    QTRY_VERIFY(!loader.isReading());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().source.fileName, std::string("second.jpg"));
    QVERIFY(upright(answers.first().image));
}

QTEST_GUILESS_MAIN(TestPhotoLoader)
#include "tst_photoloader.moc"
