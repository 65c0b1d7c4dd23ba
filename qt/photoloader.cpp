#include "qt/photoloader.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Cancelled = std::function<bool()>;

// Qt's JPEG decoder scales in the DCT and needs little; the others (PNG, BMP) decode whole, then
// scale, and may take 8 bytes a pixel (16-bit RGBA). Qt refuses more than 128 MB unless told:
// every image up to MaxPhotoPixels is let through. The limit is the process's, set once.
void allowPhotoSizedImages()
{
    constexpr std::int64_t BytesAPixel = 8;
    static const bool set = [] {
        QImageReader::setAllocationLimit(int((MaxPhotoPixels * BytesAPixel + (1 << 20) - 1) >> 20));
        return true;
    }();
    Q_UNUSED(set);
}

// Reads as its base does until the read is cancelled, and notes why a read came to nothing.
// Opened unbuffered, each block the decoder asks for is one read here.
template <class Base> class WatchedDevice : public Base
{
public:
    WatchedDevice(Cancelled cancelled, std::function<void()> blockHook)
        : m_cancelled(std::move(cancelled))
        , m_blockHook(std::move(blockHook))
    {
    }

    bool wasCancelled() const { return m_wasCancelled; }
    bool failed() const { return m_failed; }
    bool endReached() const { return m_endReached; } // the decoder asked for more than there is

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (!m_wasCancelled && m_blockHook)
            m_blockHook();
        if (m_wasCancelled || m_cancelled()) {
            m_wasCancelled = true;
            return -1;
        }
        const qint64 got = Base::readData(data, size);
        if (got < 0)
            m_failed = true;
        else if (got == 0 && size > 0)
            m_endReached = true;
        return got;
    }

private:
    Cancelled m_cancelled;
    std::function<void()> m_blockHook;
    bool m_wasCancelled = false;
    bool m_failed = false;
    bool m_endReached = false;
};

// Bytes in memory read as a file is. Not a QBuffer: Qt's JPEG decoder takes a buffer's bytes
// all at once, past readData, where the end it reaches would go unseen.
class ByteDevice : public QIODevice
{
public:
    void setData(QByteArray bytes) { m_bytes = std::move(bytes); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 count = qBound<qint64>(0, m_bytes.size() - pos(), size);
        std::copy_n(m_bytes.constData() + pos(), count, data);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

PhotoRefusal refusalOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return PhotoRefusal::Missing;
    case EACCES:
    case EPERM:
        return PhotoRefusal::NoPermission;
    default:
        return PhotoRefusal::ReadError;
    }
}

// Only a regular file is opened: opening a named pipe waits for a writer, and a device may
// never end. The file is checked again once open, should the path have changed in between.
PhotoRefusal openRegularFile(const QString &path, QFile &file)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return refusalOf(errno);
    if (!S_ISREG(info.st_mode))
        return PhotoRefusal::NotAFile;
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return refusalOf(errno);
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        return PhotoRefusal::NotAFile;
    }
    if (!file.open(
            handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return PhotoRefusal::ReadError;
    }
    return PhotoRefusal::None;
}

bool fullyTransparent(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

// The photo reader takes sRGB: a photo tagged with another space (Display P3, Adobe RGB) is
// converted, lest its reds and greens read as other paints.
void toSrgb(QImage &image)
{
    const QColorSpace srgb(QColorSpace::SRgb);
    if (!image.colorSpace().isValid() || image.colorSpace() == srgb)
        return;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default: // grey, indexed, 16-bit: converted in a format the transform takes
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    image.convertToColorSpace(srgb);
}

// A decoded image as the window takes it, or why it will not.
void finish(QImage image, LoadedPhoto &photo)
{
    if (image.isNull()) {
        photo.refusal = PhotoRefusal::NotAnImage;
        return;
    }
    photo.size = image.size();
    if (!PhotoSizeReadable(image.width(), image.height())) {
        photo.refusal = PhotoRefusal::TooSmall;
        return;
    }
    if (fullyTransparent(image)) {
        photo.refusal = PhotoRefusal::Transparent;
        return;
    }
    const PhotoSize shown = PhotoDecodeSize(image.width(), image.height());
    if (shown.width != image.width() || shown.height != image.height())
        image = image.scaled(
            shown.width, shown.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    toSrgb(image);
    photo.image = std::move(image);
}

// What a decoder's failure means, told by what the device saw first.
template <class Device>
PhotoRefusal failureOf(const Device &device, const QImageReader &reader, bool headerRead)
{
    if (device.failed() || reader.error() == QImageReader::DeviceError)
        return PhotoRefusal::ReadError;
    if (!headerRead || reader.error() == QImageReader::UnsupportedFormatError)
        return PhotoRefusal::NotAnImage;
    return PhotoRefusal::BrokenHeader;
}

// Decodes from an open device: the size it claims checked first, then read scaled where the
// format can scale while decoding (JPEG in the DCT), and upright.
template <class Device> void decode(Device &device, LoadedPhoto &photo)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true); // as the camera was held
    if (!reader.canRead()) {
        photo.refusal = failureOf(device, reader, false);
        return;
    }
    const QByteArray format = reader.format(); // asked once read, it looks at the end
    const QSize claimed = reader.size();
    if (claimed.isValid()) {
        photo.size = claimed;
        if (!PhotoSizeDecodable(claimed.width(), claimed.height())) {
            photo.refusal = PhotoRefusal::TooLarge;
            return;
        }
        if (!PhotoSizeReadable(claimed.width(), claimed.height())) {
            photo.refusal = PhotoRefusal::TooSmall;
            return;
        }
        const PhotoSize scaled = PhotoDecodeSize(claimed.width(), claimed.height());
        if (QSize(scaled.width, scaled.height) != claimed
            && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(QSize(scaled.width, scaled.height));
    }
    QImage image;
    const bool whole = reader.read(&image);
    if (device.wasCancelled())
        return;
    if (!whole) {
        photo.refusal = failureOf(device, reader, true);
        return;
    }
    // Qt's JPEG decoder fills what did not arrive with grey and calls the image read; it asked
    // for more than the file held.
    photo.truncated = device.endReached() && format == "jpeg";
    finish(std::move(image), photo);
}

} // namespace

struct PhotoLoader::Request
{
    enum Kind { File, Bytes, Image } kind = File;
    quint64 number = 0;
    PhotoSource source;
    QString path;
    QByteArray bytes;
    QImage image;
    std::function<void()> blockHook;
};

PhotoLoader::PhotoLoader(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("PhotoLoader"));
    allowPhotoSizedImages(); // before the thread reads any
    m_worker->moveToThread(&m_thread); // started with the first photo: most runs open none
}

PhotoLoader::~PhotoLoader()
{
    ++m_latest; // the read under way stops at its next block
    m_thread.quit();
    m_thread.wait();
    m_worker.reset(); // with the requests still posted to it
}

PhotoSource PhotoLoader::sourceOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return { (name.isEmpty() ? path : name).toStdString() };
}

void PhotoLoader::loadFile(const QString &path)
{
    Request request;
    request.kind = Request::File;
    request.source = sourceOf(path);
    request.path = path;
    start(std::move(request));
}

void PhotoLoader::loadEncoded(const QByteArray &bytes)
{
    Request request;
    request.kind = Request::Bytes;
    request.bytes = bytes;
    start(std::move(request));
}

void PhotoLoader::loadImage(const QImage &image)
{
    Request request;
    request.kind = Request::Image;
    request.image = image;
    start(std::move(request));
}

void PhotoLoader::cancel()
{
    ++m_latest;
    m_loading = false;
}

void PhotoLoader::start(Request request)
{
    request.number = ++m_latest;
    request.blockHook = m_blockHook;
    m_loading = true;
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(
        m_worker.get(), [this, request]() mutable { work(std::move(request)); },
        Qt::QueuedConnection);
}

// On the loader's thread. The request goes with it: once the photo is handed over, the loader
// holds no pixels.
void PhotoLoader::work(Request request)
{
    const quint64 number = request.number;
    const Cancelled cancelled = [this, number] { return m_latest != number; };
    if (cancelled())
        return; // superseded while it waited
    m_reading = true;
    LoadedPhoto photo;
    photo.source = request.source;
    bool dropped = false;
    if (request.kind == Request::Image) {
        finish(std::move(request.image), photo);
    } else if (request.kind == Request::Bytes) {
        WatchedDevice<ByteDevice> buffer(cancelled, request.blockHook);
        buffer.setData(std::exchange(request.bytes, QByteArray()));
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        decode(buffer, photo);
        dropped = buffer.wasCancelled();
    } else {
        WatchedDevice<QFile> file(cancelled, request.blockHook);
        photo.refusal = openRegularFile(request.path, file);
        if (photo.refusal == PhotoRefusal::None) {
            decode(file, photo);
            dropped = file.wasCancelled();
        }
    }
    if (!dropped && !cancelled()) {
        {
            QMutexLocker lock(&m_doneLock);
            m_done = std::move(photo);
            m_doneNumber = number;
        }
        QMetaObject::invokeMethod(
            this, [this, number] { deliver(number); }, Qt::QueuedConnection);
    }
    m_reading = false;
}

void PhotoLoader::deliver(quint64 number)
{
    LoadedPhoto photo;
    {
        QMutexLocker lock(&m_doneLock);
        if (number != m_doneNumber)
            return; // a later read's photo took its place
        photo = std::exchange(m_done, LoadedPhoto());
    }
    if (number != m_latest || !m_loading)
        return;
    m_loading = false;
    emit loaded(photo);
}
