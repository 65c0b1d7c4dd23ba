#include "win32/imageheader.h"

#include <cstring>

namespace {

// Deflate makes at most about 1032 bytes of 258 bytes' repeats: a PNG holds at least this share
// of the bytes its rows need, whatever they show.
constexpr std::int64_t MaxDeflateRatio = 1032;

// The DIB compressions, as wingdi.h numbers them.
constexpr std::uint32_t DibRgb = 0;
constexpr std::uint32_t DibRle8 = 1;
constexpr std::uint32_t DibRle4 = 2;
constexpr std::uint32_t DibBitfields = 3;

std::uint32_t be32(const std::uint8_t *at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8
        | at[3];
}

std::uint32_t be16(const std::uint8_t *at)
{
    return std::uint32_t(at[0]) << 8 | at[1];
}

std::uint32_t le16(const std::uint8_t *at)
{
    return std::uint32_t(at[1]) << 8 | at[0];
}

std::uint32_t le32(const std::uint8_t *at)
{
    return le16(at + 2) << 16 | le16(at);
}

ImageHeader refused(ImageHeader header, PhotoRefusal refusal)
{
    header.refusal = refusal;
    return header;
}

// The declared size against the limit: refused TooLarge, or None.
ImageHeader sized(ImageHeader header, std::int64_t width, std::int64_t height)
{
    header.width = width;
    header.height = height;
    if (width <= 0 || height <= 0)
        return refused(header, PhotoRefusal::BrokenHeader);
    if (!PhotoSizeDecodable(width, height))
        return refused(header, PhotoRefusal::TooLarge);
    return header;
}

ImageHeader pngHeader(const std::uint8_t *bytes, std::size_t size)
{
    ImageHeader header;
    header.format = ImageFormat::Png;
    // The signature, then IHDR: its length, its name, 13 bytes and a CRC.
    if (size < 33 || be32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return refused(header, PhotoRefusal::BrokenHeader);
    header = sized(header, be32(bytes + 16), be32(bytes + 20));
    if (header.refusal != PhotoRefusal::None)
        return header;
    const int depth = bytes[24];
    int channels = 0;
    switch (bytes[25]) {
    case 0: // grey
    case 3: // palette
        channels = 1;
        break;
    case 4: // grey and alpha
        channels = 2;
        break;
    case 2:
        channels = 3;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return refused(header, PhotoRefusal::BrokenHeader);
    }
    const std::int64_t rowBytes = 1 + (header.width * depth * channels + 7) / 8;
    if (std::int64_t(size) < header.height * rowBytes / MaxDeflateRatio)
        return refused(header, PhotoRefusal::BrokenHeader);
    header.truncated = size < 12 || std::memcmp(bytes + size - 8, "IEND", 4) != 0;
    return header;
}

// The orientation tag of EXIF's first directory, from a TIFF header on: 0 where there is none.
int exifOrientation(const std::uint8_t *tiff, std::size_t size)
{
    if (size < 8)
        return 0;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 0;
    const auto u16 = [&](std::size_t at) { return big ? be16(tiff + at) : le16(tiff + at); };
    const auto u32 = [&](std::size_t at) { return big ? be32(tiff + at) : le32(tiff + at); };
    const std::size_t directory = u32(4);
    if (u16(2) != 42 || directory > size - 2)
        return 0;
    const std::size_t entries = u16(directory);
    for (std::size_t at = directory + 2, n = 0; n < entries && at + 12 <= size; ++n, at += 12) {
        if (u16(at) == 0x0112 && u16(at + 2) == 3) { // a SHORT
            const std::uint32_t value = u16(at + 8);
            return value >= 1 && value <= 8 ? int(value) : 0;
        }
    }
    return 0;
}

bool isFrameMarker(std::uint8_t marker)
{
    // SOF0 to SOF15, but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// From the start of a scan's coded data to the marker after it, or the end.
std::size_t pastScan(const std::uint8_t *bytes, std::size_t size, std::size_t at)
{
    while (at + 1 < size) {
        const auto *mark
            = static_cast<const std::uint8_t *>(std::memchr(bytes + at, 0xff, size - at));
        if (!mark)
            return size;
        at = std::size_t(mark - bytes);
        if (at + 1 >= size)
            return size;
        const std::uint8_t next = bytes[at + 1];
        // A stuffed 0xff, a restart marker or fill: still the scan.
        if (next == 0x00 || (next >= 0xd0 && next <= 0xd7) || next == 0xff)
            at += next == 0xff ? 1 : 2;
        else
            return at;
    }
    return size;
}

// Markers from SOI on: the frame header gives the size, and the scans after it run to EOI
// unless the file was cut short.
ImageHeader jpegHeader(const std::uint8_t *bytes, std::size_t size)
{
    ImageHeader header;
    header.format = ImageFormat::Jpeg;
    bool framed = false;
    std::size_t at = 2;
    while (at + 2 <= size) {
        if (bytes[at] != 0xff)
            return refused(header, framed ? PhotoRefusal::None : PhotoRefusal::BrokenHeader);
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) { // fill before a marker
            ++at;
            continue;
        }
        if (marker == 0xd9) // EOI
            return header;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            break;
        const std::size_t length = be16(bytes + at + 2);
        if (length < 2)
            return refused(header, PhotoRefusal::BrokenHeader);
        if (isFrameMarker(marker) && !framed) {
            if (at + 9 > size)
                break;
            framed = true;
            const std::uint32_t height = be16(bytes + at + 5);
            const std::uint32_t width = be16(bytes + at + 7);
            // A height of 0 is given later, by a DNL marker: the codec finds it.
            if (height != 0) {
                header = sized(header, width, height);
                if (header.refusal != PhotoRefusal::None)
                    return header;
            }
        }
        if (marker == 0xe1 && header.orientation == 0 && at + 2 + length <= size && length >= 8
            && std::memcmp(bytes + at + 4, "Exif\0\0", 6) == 0)
            header.orientation = exifOrientation(bytes + at + 10, length - 8);
        if (marker == 0xda && !framed) // a scan before any frame
            return refused(header, PhotoRefusal::BrokenHeader);
        at += 2 + length;
        if (marker == 0xda)
            at = pastScan(bytes, size, at);
    }
    if (!framed)
        return refused(header, PhotoRefusal::BrokenHeader);
    header.truncated = true;
    return header;
}

ImageHeader gifHeader(const std::uint8_t *bytes, std::size_t size)
{
    ImageHeader header;
    header.format = ImageFormat::Gif;
    if (size < 10)
        return refused(header, PhotoRefusal::BrokenHeader);
    return sized(header, le16(bytes + 6), le16(bytes + 8));
}

// A .bmp file: its 14-byte file header, then a packed DIB whose pixels start at bfOffBits.
ImageHeader bmpHeader(const std::uint8_t *bytes, std::size_t size)
{
    ImageHeader header;
    header.format = ImageFormat::Bmp;
    constexpr std::size_t FileHeader = 14;
    if (size < FileHeader + 4)
        return refused(header, PhotoRefusal::BrokenHeader);
    constexpr std::uint32_t CoreHeader = 12; // OS/2's: the codec knows it, this reading not
    if (le32(bytes + FileHeader) == CoreHeader)
        return header;
    const DibLayout layout = ReadDibLayout(
        bytes + FileHeader, size - FileHeader, std::int64_t(le32(bytes + 10)) - FileHeader);
    header.width = layout.width;
    header.height = layout.height;
    header.refusal = layout.refusal;
    return header;
}

bool knownDibHeader(std::uint32_t size)
{
    // BITMAPINFOHEADER, its V2 and V3 extensions, BITMAPV4HEADER and BITMAPV5HEADER.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool knownDibFormat(std::uint32_t bits, std::uint32_t compression, bool topDown)
{
    switch (compression) {
    case DibRgb:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case DibBitfields:
        return bits == 16 || bits == 32;
    case DibRle8: // run lengths are bottom-up only
        return bits == 8 && !topDown;
    case DibRle4:
        return bits == 4 && !topDown;
    }
    return false;
}

} // namespace

ImageHeader ReadImageHeader(const std::uint8_t *bytes, std::size_t size)
{
    static const std::uint8_t png[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0)
        return pngHeader(bytes, size);
    if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return jpegHeader(bytes, size);
    if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
        return gifHeader(bytes, size);
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return bmpHeader(bytes, size);
    return {};
}

DibLayout ReadDibLayout(const std::uint8_t *dib, std::size_t size, std::int64_t pixelsAt)
{
    DibLayout layout;
    layout.refusal = PhotoRefusal::BrokenHeader;
    if (size < 40)
        return layout;
    const std::uint32_t headerSize = le32(dib);
    if (!knownDibHeader(headerSize) || headerSize > size)
        return layout;
    const auto width = std::int32_t(le32(dib + 4));
    const auto height = std::int32_t(le32(dib + 8));
    const std::uint32_t planes = le16(dib + 12);
    const std::uint32_t bits = le16(dib + 14);
    const std::uint32_t compression = le32(dib + 16);
    const std::uint32_t imageBytes = le32(dib + 20);
    const std::uint32_t colours = le32(dib + 32);
    const bool topDown = height < 0;
    layout.width = width;
    layout.height = topDown ? -std::int64_t(height) : std::int64_t(height);
    if (width <= 0 || layout.height == 0 || planes != 1
        || !knownDibFormat(bits, compression, topDown))
        return layout;
    if (!PhotoSizeDecodable(layout.width, layout.height)) {
        layout.refusal = PhotoRefusal::TooLarge;
        return layout;
    }
    std::int64_t offset = headerSize;
    // The three masks follow a BITMAPINFOHEADER; the later headers hold them.
    if (headerSize == 40 && compression == DibBitfields)
        offset += 12;
    const std::int64_t mostColours = bits <= 8 ? std::int64_t(1) << bits : 0;
    if (bits <= 8 && colours > mostColours)
        return layout;
    offset += (colours ? std::int64_t(colours) : mostColours) * 4;
    if (pixelsAt >= 0) {
        if (pixelsAt < headerSize)
            return layout;
        offset = pixelsAt;
    }
    layout.alphaMask = headerSize >= 56 && compression == DibBitfields && le32(dib + 52) != 0;
    if (compression == DibRgb || compression == DibBitfields)
        layout.pixelBytes = (layout.width * bits + 31) / 32 * 4 * layout.height;
    else if (imageBytes == 0) // run lengths: only the header knows how many bytes
        return layout;
    else
        layout.pixelBytes = imageBytes;
    if (offset > std::int64_t(size) || layout.pixelBytes > std::int64_t(size) - offset)
        return layout;
    layout.pixelsOffset = offset;
    layout.refusal = PhotoRefusal::None;
    return layout;
}
