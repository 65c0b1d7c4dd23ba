#include "win32/photoimage.h"

#include "win32/imageheader.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <new>

// The codec's own scaling and turning, which MinGW's header leaves out.
MIDL_INTERFACE("3B16811B-6A43-4EC9-B713-3D5A0C13B940")
IWICBitmapSourceTransform : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect *rect, UINT width, UINT height,
        WICPixelFormatGUID *format, WICBitmapTransformOptions transform, UINT stride,
        UINT bufferSize, BYTE *buffer)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT * width, UINT * height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID * format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(
        WICBitmapTransformOptions transform, BOOL * supported)
        = 0;
};
__CRT_UUID_DECL(IWICBitmapSourceTransform, 0x3b16811b, 0x6a43, 0x4ec9, 0xb7, 0x13, 0x3d, 0x5a, 0x0c,
    0x13, 0xb9, 0x40)

namespace {

// A file larger than this is no photo to read a resistor from (an uncompressed TIFF of 170
// megapixels), and a 32-bit program could not hold it beside its decoding.
constexpr std::int64_t MaxPhotoFileBytes = 512 * 1024 * 1024;
// Rows copied out of the codecs at a time: a read given up stops between them.
constexpr UINT StripRows = 64;

// Releases a COM pointer when it goes.
template <typename Interface> class Com
{
public:
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    Interface *operator->() const { return m_pointer; }
    Interface *get() const { return m_pointer; }
    Interface **put() { return &m_pointer; }
    void **putVoid() { return reinterpret_cast<void **>(&m_pointer); }
    void reset()
    {
        if (m_pointer)
            m_pointer->Release();
        m_pointer = nullptr;
    }

private:
    Interface *m_pointer = nullptr;
};

bool cancelled(const PhotoCancel *cancel)
{
    return cancel && cancel->load();
}

PhotoLoad refused(PhotoRefusal refusal, std::int64_t width = 0, std::int64_t height = 0)
{
    PhotoLoad load;
    load.refusal = refusal;
    load.width = width;
    load.height = height;
    return load;
}

// The factory through COM, not WICCreateImagingFactory_Proxy, so that only ole32 is imported.
// CLSID_WICImagingFactory is the one Windows 7 has.
bool createFactory(Com<IWICImagingFactory> &factory)
{
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
        IID_IWICImagingFactory, factory.putVoid()));
}

// EXIF's orientation tag, where the container keeps one and the codec reads it; 0 otherwise.
int orientationOf(IWICBitmapFrameDecode *frame, const GUID &container)
{
    const wchar_t *query = nullptr;
    if (container == GUID_ContainerFormatJpeg)
        query = L"/app1/ifd/{ushort=274}";
    else if (container == GUID_ContainerFormatTiff)
        query = L"/ifd/{ushort=274}";
    Com<IWICMetadataQueryReader> reader;
    if (!query || FAILED(frame->GetMetadataQueryReader(reader.put())))
        return 0;
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 0;
    if (SUCCEEDED(reader->GetMetadataByName(query, &value)) && value.vt == VT_UI2
        && value.uiVal >= 1 && value.uiVal <= 8)
        orientation = value.uiVal;
    PropVariantClear(&value);
    return orientation;
}

// Turns the stored image as its orientation says, on the small decoded copy. For each pixel
// shown, the stored pixel it comes from.
Photo oriented(const Photo &stored, int orientation)
{
    if (orientation <= 1 || orientation > 8)
        return stored;
    const int w = stored.width;
    const int h = stored.height;
    const bool across = orientation >= 5; // the sides swap
    Photo shown;
    shown.width = across ? h : w;
    shown.height = across ? w : h;
    shown.rgb.resize(stored.rgb.size());
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            int sx = x;
            int sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            }
            const std::uint8_t *from = &stored.rgb[(std::size_t(sy) * w + sx) * 3];
            std::uint8_t *to = &shown.rgb[(std::size_t(y) * shown.width + x) * 3];
            std::memcpy(to, from, 3);
        }
    }
    return shown;
}

// The frame's colour profile turned into sRGB, where it has one and the system can; the source
// as it was otherwise.
bool toSrgb(IWICImagingFactory *factory, IWICBitmapFrameDecode *frame, IWICBitmapSource *source,
    Com<IWICColorTransform> &transform)
{
    UINT count = 0;
    if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0 || count > 8)
        return false;
    IWICColorContext *contexts[8] {};
    UINT made = 0;
    for (; made < count; ++made)
        if (FAILED(factory->CreateColorContext(&contexts[made])))
            break;
    bool converted = false;
    UINT given = 0;
    if (made == count && SUCCEEDED(frame->GetColorContexts(count, contexts, &given))) {
        for (UINT at = 0; at < given && !converted; ++at) {
            WICColorContextType type {};
            UINT space = 0;
            if (FAILED(contexts[at]->GetType(&type)))
                continue;
            // An EXIF colour space of 1 is sRGB already.
            if (type == WICColorContextExifColorSpace
                && (FAILED(contexts[at]->GetExifColorSpace(&space)) || space == 1))
                continue;
            Com<IWICColorContext> srgb;
            converted = SUCCEEDED(factory->CreateColorContext(srgb.put()))
                && SUCCEEDED(srgb->InitializeFromExifColorSpace(1))
                && SUCCEEDED(factory->CreateColorTransformer(transform.put()))
                && SUCCEEDED(transform->Initialize(
                    source, contexts[at], srgb.get(), GUID_WICPixelFormat32bppBGRA));
        }
    }
    for (UINT at = 0; at < made; ++at)
        contexts[at]->Release();
    return converted;
}

// The frame at most `wanted` large, through the codec's own scaling where it has one (a JPEG's
// DCT scaling decodes an eighth of the pixels for an eighth of the size): a bitmap of the
// reduced size, or none where the codec scales nothing.
bool reducedByCodec(IWICImagingFactory *factory, IWICBitmapFrameDecode *frame, UINT width,
    UINT height, PhotoSize wanted, Com<IWICBitmap> &reduced)
{
    Com<IWICBitmapSourceTransform> transform;
    if (FAILED(frame->QueryInterface(__uuidof(IWICBitmapSourceTransform), transform.putVoid())))
        return false;
    UINT w = UINT(wanted.width);
    UINT h = UINT(wanted.height);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(transform->GetClosestSize(&w, &h)) || w >= width || h >= height || w == 0 || h == 0
        || FAILED(transform->GetClosestPixelFormat(&format)))
        return false;
    Com<IWICBitmapLock> lock;
    UINT stride = 0;
    UINT bytes = 0;
    BYTE *data = nullptr;
    const WICRect whole { 0, 0, INT(w), INT(h) };
    return SUCCEEDED(factory->CreateBitmap(w, h, format, WICBitmapCacheOnLoad, reduced.put()))
        && SUCCEEDED(reduced->Lock(&whole, WICBitmapLockWrite, lock.put()))
        && SUCCEEDED(lock->GetStride(&stride)) && SUCCEEDED(lock->GetDataPointer(&bytes, &data))
        && SUCCEEDED(transform->CopyPixels(
            nullptr, w, h, &format, WICBitmapTransformRotate0, stride, bytes, data));
}

// What a decoding failure means: memory that ran out is an image too large to hold; data that
// stops before its end is a header that promised more.
PhotoRefusal failure(HRESULT result, const ImageHeader &header)
{
    if (result == E_OUTOFMEMORY)
        return PhotoRefusal::TooLarge;
    if (header.truncated || header.format != ImageFormat::Unknown)
        return PhotoRefusal::BrokenHeader;
    return PhotoRefusal::NotAnImage;
}

// The decoded pixels, 32-bit BGRA, over white: what shows through a transparent part is the
// page it would be printed on. False where every pixel is fully transparent.
bool composed(const std::vector<std::uint8_t> &bgra, bool zeroAlphaIsOpaque, Photo &photo)
{
    bool visible = false;
    for (std::size_t at = 3; at < bgra.size() && !visible; at += 4)
        visible = bgra[at] != 0;
    if (!visible && !zeroAlphaIsOpaque)
        return false;
    photo.rgb.resize(bgra.size() / 4 * 3);
    std::uint8_t *to = photo.rgb.data();
    for (std::size_t at = 0; at < bgra.size(); at += 4, to += 3) {
        const unsigned alpha = visible ? bgra[at + 3] : 255;
        for (int channel = 0; channel < 3; ++channel)
            to[channel]
                = std::uint8_t((bgra[at + 2 - channel] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return true;
}

// From the frame to 32-bit BGRA at the decoding size: the codec's own reduction where it has
// one, a format converter, a scaler for the rest of the way, and the colour transform into
// sRGB last, on the fewest pixels. Each stage pulls its rows from the one before.
struct Pipeline
{
    Com<IWICBitmap> reduced;
    Com<IWICFormatConverter> converter;
    Com<IWICBitmapScaler> scaler;
    Com<IWICColorTransform> colour; // none where the frame has no profile or it cannot be used
    IWICBitmapSource *source = nullptr; // the last stage

    HRESULT build(IWICImagingFactory *factory, IWICBitmapFrameDecode *frame, PhotoSize stored,
        PhotoSize wanted)
    {
        source = frame;
        if (wanted.width < stored.width
            && reducedByCodec(
                factory, frame, UINT(stored.width), UINT(stored.height), wanted, reduced))
            source = reduced.get();
        HRESULT result = factory->CreateFormatConverter(converter.put());
        if (SUCCEEDED(result))
            result = converter->Initialize(source, GUID_WICPixelFormat32bppBGRA,
                WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom);
        if (FAILED(result))
            return result;
        source = converter.get();
        UINT w = 0;
        UINT h = 0;
        source->GetSize(&w, &h);
        if (w != UINT(wanted.width) || h != UINT(wanted.height)) {
            result = factory->CreateBitmapScaler(scaler.put());
            if (SUCCEEDED(result))
                result = scaler->Initialize(source, UINT(wanted.width), UINT(wanted.height),
                    WICBitmapInterpolationModeFant);
            if (FAILED(result))
                return result;
            source = scaler.get();
        }
        if (toSrgb(factory, frame, source, colour))
            source = colour.get();
        else
            colour.reset();
        return S_OK;
    }
};

struct Decoding
{
    IWICImagingFactory *factory;
    const ImageHeader &header;
    // A DIB whose alpha is all 0 comes from a program that sets none: it is shown opaque.
    bool zeroAlphaIsOpaque;
    const PhotoCancel *cancel;
};

// The first frame: its size checked before a pixel is decoded, reduced by the codec where it
// can, scaled to the decoding size, in sRGB, upright.
PhotoLoad fromFrame(const Decoding &decoding, IWICBitmapFrameDecode *frame, const GUID &container)
{
    IWICImagingFactory *factory = decoding.factory;
    UINT width = 0;
    UINT height = 0;
    HRESULT result = frame->GetSize(&width, &height);
    if (FAILED(result) || width == 0 || height == 0)
        return refused(failure(result, decoding.header));
    if (!PhotoSizeDecodable(width, height))
        return refused(PhotoRefusal::TooLarge, width, height);
    if (!PhotoSizeReadable(width, height))
        return refused(PhotoRefusal::TooSmall, width, height);
    PhotoLoad load;
    load.width = width;
    load.height = height;
    load.truncated = decoding.header.format == ImageFormat::Jpeg && decoding.header.truncated;
    // Wine's JPEG codec gives no metadata: the tag is read from the bytes then.
    load.orientation = orientationOf(frame, container);
    if (load.orientation == 0)
        load.orientation = decoding.header.orientation ? decoding.header.orientation : 1;

    const PhotoSize size = PhotoDecodeSize(width, height);
    Pipeline pipeline;
    result = pipeline.build(factory, frame, { int(width), int(height) }, size);
    if (FAILED(result))
        return refused(failure(result, decoding.header), width, height);
    load.colourConverted = pipeline.colour.get() != nullptr;
    std::vector<std::uint8_t> bgra;
    try {
        bgra.resize(std::size_t(size.width) * size.height * 4);
    } catch (const std::bad_alloc &) {
        return refused(PhotoRefusal::TooLarge, width, height);
    }
    const UINT stride = UINT(size.width) * 4;
    for (UINT top = 0; top < UINT(size.height); top += StripRows) {
        if (cancelled(decoding.cancel))
            return {};
        const UINT rows = std::min(StripRows, UINT(size.height) - top);
        const WICRect strip { 0, INT(top), size.width, INT(rows) };
        result = pipeline.source->CopyPixels(
            &strip, stride, stride * rows, &bgra[std::size_t(top) * stride]);
        if (FAILED(result))
            return refused(failure(result, decoding.header), width, height);
    }
    Photo stored;
    stored.width = size.width;
    stored.height = size.height;
    if (!composed(bgra, decoding.zeroAlphaIsOpaque, stored))
        return refused(PhotoRefusal::Transparent, width, height);
    load.photo = oriented(stored, load.orientation);
    return load;
}

PhotoLoad fromMemory(const std::uint8_t *bytes, std::size_t size, const ImageHeader &header,
    bool zeroAlphaIsOpaque, const PhotoCancel *cancel)
{
    if (header.refusal != PhotoRefusal::None)
        return refused(header.refusal, header.width, header.height);
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    GUID container {};
    if (!createFactory(factory))
        return refused(PhotoRefusal::NotAnImage);
    HRESULT result = factory->CreateStream(stream.put());
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE *>(bytes), DWORD(size));
    if (SUCCEEDED(result))
        result = factory->CreateDecoderFromStream(
            stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
    if (FAILED(result)) // no codec knows the bytes, or the one that does gave up on them
        return refused(header.format == ImageFormat::Unknown ? PhotoRefusal::NotAnImage
                                                             : failure(result, header),
            header.width, header.height);
    if (cancelled(cancel))
        return {};
    if (FAILED(decoder->GetContainerFormat(&container)))
        container = GUID_NULL;
    result = decoder->GetFrame(0, frame.put());
    if (FAILED(result))
        return refused(failure(result, header), header.width, header.height);
    return fromFrame({ factory.get(), header, zeroAlphaIsOpaque, cancel }, frame.get(), container);
}

PhotoLoad decodeBytes(const std::uint8_t *bytes, std::size_t size, const PhotoCancel *cancel)
{
    if (size == 0)
        return refused(PhotoRefusal::NotAnImage);
    if (std::int64_t(size) > MaxPhotoFileBytes)
        return refused(PhotoRefusal::TooLarge);
    const ImageHeader header = ReadImageHeader(bytes, size);
    return fromMemory(bytes, size, header, header.format == ImageFormat::Bmp, cancel);
}

PhotoRefusal refusalOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY: // a drive with no disc in it
        return PhotoRefusal::Missing;
    case ERROR_ACCESS_DENIED:
        return PhotoRefusal::NoPermission;
    case ERROR_PIPE_BUSY: // a pipe's every instance taken
        return PhotoRefusal::NotAFile;
    }
    return PhotoRefusal::ReadError;
}

// Closes a file handle when it goes.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle)
    {
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (valid())
            CloseHandle(m_handle);
    }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The whole file, or why it cannot be read. Only a file on a disk: a pipe or a device would
// block the read, or never end.
PhotoRefusal readFile(
    const std::wstring &path, std::vector<std::uint8_t> &bytes, const PhotoCancel *cancel)
{
    // A pipe or a device has no attributes to give: its handle's type tells what it is.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const PhotoRefusal refusal = refusalOf(GetLastError());
        if (refusal != PhotoRefusal::ReadError)
            return refusal;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return PhotoRefusal::NotAFile;
    }
    // Shared every way: a photo another program still writes, or is about to rename, opens.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return refusalOf(GetLastError());
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return PhotoRefusal::NotAFile;
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size))
        return PhotoRefusal::ReadError;
    if (size.QuadPart == 0)
        return PhotoRefusal::NotAnImage;
    if (size.QuadPart > MaxPhotoFileBytes)
        return PhotoRefusal::TooLarge;
    try {
        bytes.resize(std::size_t(size.QuadPart));
    } catch (const std::bad_alloc &) {
        return PhotoRefusal::TooLarge;
    }
    constexpr DWORD Chunk = 8 * 1024 * 1024;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (cancelled(cancel))
            return PhotoRefusal::None;
        DWORD read = 0;
        const DWORD wanted = DWORD(std::min<std::size_t>(Chunk, bytes.size() - done));
        if (!ReadFile(file.get(), bytes.data() + done, wanted, &read, nullptr))
            return PhotoRefusal::ReadError;
        if (read == 0) // shorter than it was a moment ago
            break;
        done += read;
    }
    bytes.resize(done);
    return PhotoRefusal::None;
}

} // namespace

PhotoLoad LoadPhotoFile(const std::wstring &path, const PhotoCancel *cancel)
{
    std::vector<std::uint8_t> bytes;
    const PhotoRefusal refusal = readFile(path, bytes, cancel);
    if (refusal != PhotoRefusal::None)
        return refused(refusal);
    if (cancelled(cancel))
        return {};
    return decodeBytes(bytes.data(), bytes.size(), cancel);
}

PhotoLoad LoadPhotoBytes(const std::vector<std::uint8_t> &bytes, const PhotoCancel *cancel)
{
    return decodeBytes(bytes.data(), bytes.size(), cancel);
}

PhotoLoad CheckPhotoPng(const std::vector<std::uint8_t> &bytes)
{
    const ImageHeader header = ReadImageHeader(bytes.data(), bytes.size());
    if (header.format != ImageFormat::Png)
        return refused(PhotoRefusal::NotAnImage);
    PhotoLoad load = refused(header.refusal, header.width, header.height);
    if (load.refusal == PhotoRefusal::None && header.width > 0
        && !PhotoSizeReadable(header.width, header.height))
        load.refusal = PhotoRefusal::TooSmall;
    return load;
}

PhotoLoad CheckPhotoDib(const std::vector<std::uint8_t> &dib)
{
    const DibLayout layout = ReadDibLayout(dib.data(), dib.size());
    PhotoLoad load = refused(layout.refusal, layout.width, layout.height);
    if (load.refusal == PhotoRefusal::None && !PhotoSizeReadable(layout.width, layout.height))
        load.refusal = PhotoRefusal::TooSmall;
    return load;
}

// The system's BMP decoder reads it once it has the file header a .bmp file starts with, which
// says where the pixels begin: after the header, the colour masks and the palette.
PhotoLoad LoadPhotoDib(const std::vector<std::uint8_t> &dib, const PhotoCancel *cancel)
{
    const DibLayout layout = ReadDibLayout(dib.data(), dib.size());
    if (layout.refusal != PhotoRefusal::None)
        return refused(layout.refusal, layout.width, layout.height);
    BITMAPFILEHEADER file {};
    const std::int64_t total = std::int64_t(sizeof file) + std::int64_t(dib.size());
    if (total > MaxPhotoFileBytes)
        return refused(PhotoRefusal::TooLarge, layout.width, layout.height);
    file.bfType = 0x4d42; // "BM"
    file.bfSize = DWORD(total);
    file.bfOffBits = DWORD(sizeof file + layout.pixelsOffset);
    std::vector<std::uint8_t> bmp;
    try {
        bmp.resize(std::size_t(total));
    } catch (const std::bad_alloc &) {
        return refused(PhotoRefusal::TooLarge, layout.width, layout.height);
    }
    std::memcpy(bmp.data(), &file, sizeof file);
    std::memcpy(bmp.data() + sizeof file, dib.data(), dib.size());
    ImageHeader header;
    header.format = ImageFormat::Bmp;
    header.width = layout.width;
    header.height = layout.height;
    return fromMemory(bmp.data(), bmp.size(), header, true, cancel);
}
