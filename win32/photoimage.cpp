/*
 * Turns a picture from a file, from encoded bytes or from a bare DIB into 24-bit RGB through the
 * Windows Imaging Component. A DIB first gets a file header and then takes the same path as
 * encoded bytes; each route ends in fromDecoder, which scales and converts. A failing imaging call
 * yields a default Photo, not an error code. COM must already be initialised on the calling
 * thread, since each load creates its own factory.
 */
#include "win32/photoimage.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

namespace {

// Releases a COM pointer when it goes.
template <typename Interface> class Com
{
public:
    Com() = default;
    // A copy would release the same reference a second time.
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    Interface *operator->() const { return m_pointer; }
    Interface *get() const { return m_pointer; }
    // Hands out the raw slot without releasing what it holds, so it is for a pointer that is still
    // empty.
    Interface **put() { return &m_pointer; }
    void **putVoid() { return reinterpret_cast<void **>(&m_pointer); }

private:
    Interface *m_pointer = nullptr;
};

// The factory through COM, not WICCreateImagingFactory_Proxy, so that only ole32 is imported.
// CLSID_WICImagingFactory is the one Windows 7 has.
bool createFactory(Com<IWICImagingFactory> &factory)
{
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
        IID_IWICImagingFactory, factory.putVoid()));
}

// The first frame, scaled to fit MaxPhotoSide, as 24-bit RGB.
Photo fromDecoder(IWICImagingFactory *factory, IWICBitmapDecoder *decoder)
{
    Photo photo;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return photo;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0)
        return photo;
    // Borrowed, not counted: frame or scaler keeps the object alive until CopyPixels is done,
    // which is why scaler is declared outside the if.
    IWICBitmapSource *source = frame.get();
    Com<IWICBitmapScaler> scaler;
    const UINT longer = std::max(width, height);
    if (longer > UINT(MaxPhotoSide)) {
        const double k = double(MaxPhotoSide) / double(longer);
        // Rounds to the nearest pixel; with a limit of 1000, 4000 x 3000 gives k = 0.25 and 1000 x
        // 750. The minimum of 1 keeps a very thin picture from losing a side.
        width = std::max(1U, UINT(double(width) * k + 0.5));
        height = std::max(1U, UINT(double(height) * k + 0.5));
        if (FAILED(factory->CreateBitmapScaler(scaler.put()))
            || FAILED(scaler->Initialize(source, width, height, WICBitmapInterpolationModeFant)))
            return photo;
        source = scaler.get();
    }
    Com<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put()))
        || FAILED(converter->Initialize(source, GUID_WICPixelFormat24bppRGB,
            WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return photo;
    // Rows are packed with no padding, so the stride is width * 3. The cast makes the product
    // std::size_t.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3);
    if (FAILED(converter->CopyPixels(nullptr, width * 3, UINT(pixels.size()), pixels.data())))
        return photo;
    photo.width = int(width);
    photo.height = int(height);
    photo.rgb = std::move(pixels);
    return photo;
}

Photo fromMemory(const std::uint8_t *bytes, std::size_t size)
{
    // The stream reads the caller's bytes in place, so they must stay valid until fromDecoder has
    // copied the pixels out.
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    if (size == 0 || size > 0xffffffffU || !createFactory(factory)
        || FAILED(factory->CreateStream(stream.put()))
        || FAILED(stream->InitializeFromMemory(const_cast<BYTE *>(bytes), DWORD(size)))
        || FAILED(factory->CreateDecoderFromStream(
            stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return {};
    return fromDecoder(factory.get(), decoder.get());
}

} // namespace

Photo LoadPhotoFile(const std::wstring &path)
{
    Com<IWICImagingFactory> factory;
    Com<IWICBitmapDecoder> decoder;
    if (!createFactory(factory)
        || FAILED(factory->CreateDecoderFromFilename(
            path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return {};
    return fromDecoder(factory.get(), decoder.get());
}

Photo LoadPhotoBytes(const std::vector<std::uint8_t> &bytes)
{
    return fromMemory(bytes.data(), bytes.size());
}

// The system's BMP decoder reads it once it has the file header a .bmp file starts with, which
// says where the pixels begin: after the header, the colour masks and the palette.
Photo LoadPhotoDib(const std::vector<std::uint8_t> &dib)
{
    BITMAPINFOHEADER header {};
    if (dib.size() < sizeof header)
        return {};
    std::memcpy(&header, dib.data(), sizeof header);
    if (header.biSize < sizeof header || header.biSize > dib.size())
        return {};
    std::size_t offset = header.biSize;
    // Only the plain 40-byte header has its three masks after it; longer headers hold them inside.
    if (header.biSize == sizeof header && header.biCompression == BI_BITFIELDS)
        offset += 3 * sizeof(DWORD);
    // A zero biClrUsed means a full palette here: at 8 bits, 256 entries of 4 bytes, so a 40-byte
    // header gives offset 1064.
    if (header.biBitCount <= 8)
        offset
            += (header.biClrUsed ? header.biClrUsed : (1U << header.biBitCount)) * sizeof(RGBQUAD);
    else
        offset += header.biClrUsed * sizeof(RGBQUAD);
    if (offset >= dib.size())
        return {};

    BITMAPFILEHEADER file {};
    file.bfType = 0x4d42; // "BM"
    file.bfSize = DWORD(sizeof file + dib.size());
    // Counted from the start of the file, so the 14 bytes of the new header are added: 1064
    // becomes 1078.
    file.bfOffBits = DWORD(sizeof file + offset);
    std::vector<std::uint8_t> bmp(sizeof file + dib.size());
    std::memcpy(bmp.data(), &file, sizeof file);
    std::memcpy(bmp.data() + sizeof file, dib.data(), dib.size());
    return fromMemory(bmp.data(), bmp.size());
}
