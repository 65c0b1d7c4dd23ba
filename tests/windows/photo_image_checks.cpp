// How the Windows program reads a photo, through the system's codecs, with no window: hostile
// and broken headers refused before anything is decoded, large photos read scaled, EXIF
// orientation applied, transparency over white, files that are no regular file refused, and the
// loader's thread giving up and dropping results as it should. The images are made here, with
// WIC's own encoders or byte by byte.

#include "tests/windows/threadcount.h"
#include "win32/imageheader.h"
#include "win32/photoimage.h"
#include "win32/photoloader.h"

#include <windows.h>

#include <psapi.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD Patience = 60000; // ms: a loaded machine's worst, never a pass's pace

int failures = 0;

void check(bool passed, const std::string &what)
{
    if (!passed) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

const char *refusalName(PhotoRefusal refusal)
{
    static const char *const names[] = { "None", "NotAFile", "Missing", "NoPermission", "ReadError",
        "NotAnImage", "TooLarge", "BrokenHeader", "TooSmall", "Transparent", "PasteTooLarge" };
    return names[int(refusal)];
}

void checkRefusal(const PhotoLoad &load, PhotoRefusal wanted, const std::string &what)
{
    check(load.refusal == wanted && load.photo.empty(),
        what + ": " + refusalName(load.refusal) + ", not " + refusalName(wanted));
}

using Bytes = std::vector<std::uint8_t>;

struct Rgb
{
    int r, g, b;
};

// Whether the photo's pixel is near the colour: JPEG and scaling move a colour a little.
bool looksLike(const Photo &photo, int x, int y, Rgb colour, int tolerance = 40)
{
    if (x < 0 || y < 0 || x >= photo.width || y >= photo.height)
        return false;
    const std::uint8_t *p = &photo.rgb[(std::size_t(y) * photo.width + x) * 3];
    return std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance
        && std::abs(p[2] - colour.b) <= tolerance;
}

constexpr Rgb Red { 255, 0, 0 };
constexpr Rgb Green { 0, 255, 0 };
constexpr Rgb Blue { 0, 0, 255 };
constexpr Rgb White { 255, 255, 255 };

// Quadrants: top left red, top right green, bottom left blue, bottom right white.
Rgb quadrant(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    if (y < height / 2)
        return right ? Green : Red;
    return right ? White : Blue;
}

// --- DIBs, byte by byte ---

void put16(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xffff);
    put16(bytes, at + 2, value >> 16);
}

struct DibLayout
{
    std::uint32_t headerSize = 40;
    int width = 40;
    int height = 30; // negative: top down
    int bits = 24;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colours = 0; // biClrUsed
    bool alphaMask = false; // a V5 header's alpha mask, with every alpha 0
    std::int64_t pixelBytes = -1; // -1: as many as the rows need
};

// The quadrants, in the DIB's own layout: a palette of the four colours where it has one.
Bytes makeDib(const DibLayout &layout)
{
    Bytes dib(layout.headerSize, 0);
    put32(dib, 0, layout.headerSize);
    put32(dib, 4, std::uint32_t(layout.width));
    put32(dib, 8, std::uint32_t(layout.height));
    put16(dib, 12, 1);
    put16(dib, 14, std::uint32_t(layout.bits));
    put32(dib, 16, layout.compression);
    put32(dib, 32, layout.colours);
    const bool fields = layout.compression == BI_BITFIELDS;
    const std::uint32_t masks[3] = { layout.bits == 16 ? 0x7c00U : 0xff0000U,
        layout.bits == 16 ? 0x03e0U : 0xff00U, layout.bits == 16 ? 0x001fU : 0xffU };
    if (fields && layout.headerSize == 40) {
        dib.resize(52);
        for (int at = 0; at < 3; ++at)
            put32(dib, 40 + 4 * at, masks[at]);
    } else if (fields) {
        for (int at = 0; at < 3; ++at)
            put32(dib, 40 + 4 * at, masks[at]);
        if (layout.alphaMask)
            put32(dib, 52, 0xff000000U);
    }
    const Rgb palette[4] = { Red, Green, Blue, White };
    // Over 8 bits, one entry of a palette that claims more: in 32 bits, 2^30 + 1 entries
    // of 4 bytes wrap to just that one.
    if (layout.bits > 8 && layout.colours)
        dib.insert(dib.end(), { 0, 0, 0, 0 });
    if (layout.bits <= 8) {
        const std::uint32_t count = layout.colours ? layout.colours : 1U << layout.bits;
        for (std::uint32_t at = 0; at < count && at < 0x10000; ++at) {
            const Rgb c = palette[at % 4];
            dib.insert(dib.end(), { std::uint8_t(c.b), std::uint8_t(c.g), std::uint8_t(c.r), 0 });
        }
    }
    const int height = layout.height < 0 ? -layout.height : layout.height;
    const std::uint64_t stride = (std::uint64_t(layout.width) * layout.bits + 31) / 32 * 4;
    const std::uint64_t full = stride * std::uint64_t(height);
    // A header that claims more than it holds gets only the bytes asked for, unpainted.
    const bool whole = layout.pixelBytes < 0 || std::uint64_t(layout.pixelBytes) >= full;
    Bytes pixels(std::size_t(whole ? full : std::uint64_t(layout.pixelBytes)), 0);
    for (int row = 0; whole && row < height; ++row) {
        const int y = layout.height < 0 ? row : height - 1 - row; // the row as shown
        std::uint8_t *line = &pixels[std::size_t(row) * stride];
        for (int x = 0; x < layout.width; ++x) {
            const Rgb c = quadrant(x, y, layout.width, height);
            const int index = c.r == 255 && c.g == 0 ? 0
                : c.g == 255 && c.r == 0             ? 1
                : c.b == 255 && c.r == 0             ? 2
                                                     : 3;
            switch (layout.bits) {
            case 1: // two colours: red and green, the lower half as the upper
                line[x / 8] |= std::uint8_t((index & 1) << (7 - x % 8));
                break;
            case 4:
                line[x / 2] |= std::uint8_t(index << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = std::uint8_t(index);
                break;
            case 16:
                put16(pixels, std::size_t(row) * stride + 2 * x,
                    std::uint32_t(c.r >> 3) << 10 | std::uint32_t(c.g >> 3) << 5 | (c.b >> 3));
                break;
            default:
                line[x * (layout.bits / 8)] = std::uint8_t(c.b);
                line[x * (layout.bits / 8) + 1] = std::uint8_t(c.g);
                line[x * (layout.bits / 8) + 2] = std::uint8_t(c.r);
            }
        }
    }
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// Hostile and broken headers are refused from the header alone, in both checks; good ones of
// each layout decode, the right way up.
void dibs()
{
    const struct
    {
        const char *name;
        DibLayout layout;
        PhotoRefusal refusal;
    } cases[] = {
        { "2^30 x 1 with 64 bytes", { 40, 1 << 30, 1, 24, BI_RGB, 0, false, 64 },
            PhotoRefusal::TooLarge },
        { "its height the most negative", { 40, 1, INT32_MIN, 24, BI_RGB, 0, false, 64 },
            PhotoRefusal::TooLarge },
        { "640 x 480 with 64 bytes", { 40, 640, 480, 24, BI_RGB, 0, false, 64 },
            PhotoRefusal::BrokenHeader },
        // 0x40000001 entries of 4 bytes make 4 in 32 bits: the palette must not wrap.
        { "2^30 + 1 palette entries", { 40, 40, 30, 24, BI_RGB, 0x40000001U, false, -1 },
            PhotoRefusal::BrokenHeader },
        { "more palette entries than 8 bits have", { 40, 40, 30, 8, BI_RGB, 257, false, -1 },
            PhotoRefusal::BrokenHeader },
        { "an unknown header size", { 44, 40, 30, 24, BI_RGB, 0, false, -1 },
            PhotoRefusal::BrokenHeader },
        { "rows one byte short", { 40, 40, 30, 24, BI_RGB, 0, false, 40 * 3 * 30 - 1 },
            PhotoRefusal::BrokenHeader },
        { "12 bits a pixel", { 40, 40, 30, 12, BI_RGB, 0, false, 0 }, PhotoRefusal::BrokenHeader },
        { "run lengths top down", { 40, 40, -30, 8, BI_RLE8, 0, false, 0 },
            PhotoRefusal::BrokenHeader },
        { "an icon", { 40, 16, 16, 24, BI_RGB, 0, false, -1 }, PhotoRefusal::TooSmall },
        { "24 bits bottom up", { 40, 40, 30, 24, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "24 bits top down", { 40, 40, -30, 24, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "32 bits", { 40, 40, 30, 32, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "32 bits, masks after the header", { 40, 40, -30, 32, BI_BITFIELDS, 0, false, -1 },
            PhotoRefusal::None },
        { "16 bits 5-5-5 in masks", { 40, 40, 30, 16, BI_BITFIELDS, 0, false, -1 },
            PhotoRefusal::None },
        { "16 bits", { 40, 40, 30, 16, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "8 bits, 4 colours", { 40, 40, 30, 8, BI_RGB, 4, false, -1 }, PhotoRefusal::None },
        { "4 bits", { 40, 40, 30, 4, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "1 bit", { 40, 40, 30, 1, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "V4 header, 24 bits", { 108, 40, 30, 24, BI_RGB, 0, false, -1 }, PhotoRefusal::None },
        { "V5 header, masks and an alpha of 0", { 124, 40, -30, 32, BI_BITFIELDS, 0, true, -1 },
            PhotoRefusal::None },
    };
    for (const auto &c : cases) {
        const Bytes dib = makeDib(c.layout);
        const std::string name = std::string("DIB, ") + c.name;
        const PhotoLoad checked = CheckPhotoDib(dib);
        check(checked.refusal == c.refusal,
            name + ": the header check says " + refusalName(checked.refusal));
        const PhotoLoad load = LoadPhotoDib(dib);
        if (c.refusal != PhotoRefusal::None) {
            checkRefusal(load, c.refusal, name);
            continue;
        }
        check(
            load.refusal == PhotoRefusal::None && load.photo.width == 40 && load.photo.height == 30,
            name + ": " + refusalName(load.refusal) + ", " + std::to_string(load.photo.width)
                + " x " + std::to_string(load.photo.height));
        // One bit has two colours: red above, green below on the left.
        const bool oneBit = c.layout.bits == 1;
        check(looksLike(load.photo, 5, 5, Red) && looksLike(load.photo, 35, 5, Green)
                && looksLike(load.photo, 5, 25, oneBit ? Red : Blue)
                && looksLike(load.photo, 35, 25, oneBit ? Green : White),
            name + ": the quadrants are not where they belong");
    }
}

// --- PNG, byte by byte ---

std::uint32_t crc32(const std::uint8_t *bytes, std::size_t size)
{
    std::uint32_t crc = 0xffffffffU;
    for (std::size_t at = 0; at < size; ++at) {
        crc ^= bytes[at];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320U : crc >> 1;
    }
    return ~crc;
}

void putBe32(Bytes &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

void chunk(Bytes &png, const char *type, const Bytes &data)
{
    putBe32(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32(&png[start], png.size() - start));
}

// A PNG whose IHDR claims the size, with a valid CRC, and `dataBytes` of IDAT after it.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height, std::size_t dataBytes)
{
    Bytes png = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    Bytes header;
    putBe32(header, width);
    putBe32(header, height);
    header.insert(header.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB
    chunk(png, "IHDR", header);
    // A zlib stream's header, then stored blocks of zeros: the rows' filter bytes and black.
    Bytes data = { 0x78, 0x01 };
    data.resize(dataBytes, 0);
    chunk(png, "IDAT", data);
    chunk(png, "IEND", {});
    return png;
}

SIZE_T peakMemory()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

std::wstring tempPath(const wchar_t *name)
{
    wchar_t folder[MAX_PATH] {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"photo_image_checks_" + name;
}

bool writeFile(const std::wstring &path, const Bytes &bytes)
{
    const HANDLE file
        = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size();
    CloseHandle(file);
    return whole;
}

// The bomb: 29 MB would take 30 GB decoded. Refused from its header, quickly and with little
// memory, from a file and from the clipboard; first, so that the peak is this check's own.
void pngBomb()
{
    const SIZE_T before = peakMemory();
    const Bytes bomb = pngClaiming(100000, 100000, 4096);
    const DWORD start = GetTickCount();
    checkRefusal(LoadPhotoBytes(bomb), PhotoRefusal::TooLarge, "PNG of 100000 x 100000");
    checkRefusal(CheckPhotoPng(bomb), PhotoRefusal::TooLarge, "PNG of 100000 x 100000, pasted");
    const std::wstring path = tempPath(L"bomb.png");
    check(writeFile(path, bomb), "the bomb could not be written");
    const PhotoLoad load = LoadPhotoFile(path);
    checkRefusal(load, PhotoRefusal::TooLarge, "PNG file of 100000 x 100000");
    check(load.width == 100000 && load.height == 100000, "the bomb's size is not told");
    DeleteFileW(path.c_str());
    const SIZE_T grown = peakMemory() - before;
    std::printf("PNG bomb: refused in %lu ms, peak memory grew by %lu KB\n", GetTickCount() - start,
        static_cast<unsigned long>(grown / 1024));
    check(grown < 64 * 1024 * 1024, "the bomb took " + std::to_string(grown >> 20) + " MB");

    const struct
    {
        const char *name;
        Bytes png;
        PhotoRefusal refusal;
    } cases[] = {
        // 14000 x 14000 is under the limit, but its rows need 570 KB however well packed.
        { "14000 x 14000 in 100 bytes", pngClaiming(14000, 14000, 100),
            PhotoRefusal::BrokenHeader },
        { "0 x 10", pngClaiming(0, 10, 100), PhotoRefusal::BrokenHeader },
        { "cut inside IHDR", Bytes(bomb.begin(), bomb.begin() + 20), PhotoRefusal::BrokenHeader },
        { "8 x 8", pngClaiming(8, 8, 100), PhotoRefusal::TooSmall },
    };
    for (const auto &c : cases)
        checkRefusal(CheckPhotoPng(c.png), c.refusal, std::string("PNG, ") + c.name);
    checkRefusal(CheckPhotoPng(Bytes(64, 0x5a)), PhotoRefusal::NotAnImage, "PNG of 64 bytes of Z");
}

// --- images made with WIC's encoders ---

template <typename Interface> void release(Interface *&pointer)
{
    if (pointer)
        pointer->Release();
    pointer = nullptr;
}

using Painter = std::function<void(int x, int y, std::uint8_t *bgra)>;

// Encoded by the system, strip by strip so that a large one needs no full copy here.
Bytes encode(const GUID &container, int width, int height, bool alpha, const Painter &paint)
{
    Bytes result;
    IWICImagingFactory *factory = nullptr;
    IStream *stream = nullptr;
    IWICBitmapEncoder *encoder = nullptr;
    IWICBitmapFrameEncode *frame = nullptr;
    WICPixelFormatGUID format = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    const int channels = alpha ? 4 : 3;
    bool done = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                    IID_IWICImagingFactory, reinterpret_cast<void **>(&factory)))
        && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))
        && SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder))
        && SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache))
        && SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr))
        && SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(width, height))
        && SUCCEEDED(frame->SetPixelFormat(&format));
    const UINT stride = UINT(width * channels);
    std::vector<std::uint8_t> strip;
    for (int top = 0; done && top < height; top += 256) {
        const int rows = std::min(256, height - top);
        strip.assign(std::size_t(stride) * rows, 255);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                paint(x, top + y, &strip[std::size_t(y) * stride + std::size_t(x) * channels]);
        done = SUCCEEDED(frame->WritePixels(UINT(rows), stride, UINT(strip.size()), strip.data()));
    }
    done = done && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    HGLOBAL memory = nullptr;
    STATSTG stat {};
    if (done && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))
        && SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
        const auto *data = static_cast<const std::uint8_t *>(GlobalLock(memory));
        result.assign(data, data + stat.cbSize.QuadPart);
        GlobalUnlock(memory);
    }
    release(frame);
    release(encoder);
    release(stream);
    release(factory);
    return result;
}

Painter quadrants(int width, int height)
{
    return [width, height](int x, int y, std::uint8_t *bgra) {
        const Rgb c = quadrant(x, y, width, height);
        bgra[0] = std::uint8_t(c.b);
        bgra[1] = std::uint8_t(c.g);
        bgra[2] = std::uint8_t(c.r);
    };
}

// A 48-megapixel JPEG opens, at the decoding size, its quadrants in place.
void largeJpeg()
{
    const int width = 8000;
    const int height = 6000;
    const Bytes jpeg
        = encode(GUID_ContainerFormatJpeg, width, height, false, quadrants(width, height));
    check(!jpeg.empty(), "the 48-megapixel JPEG could not be made");
    const std::wstring path = tempPath(L"48mp.jpg");
    check(writeFile(path, jpeg), "the 48-megapixel JPEG could not be written");
    const DWORD start = GetTickCount();
    const PhotoLoad load = LoadPhotoFile(path);
    std::printf("48-megapixel JPEG (%lu KB): read in %lu ms, as %d x %d\n",
        static_cast<unsigned long>(jpeg.size() / 1024), GetTickCount() - start, load.photo.width,
        load.photo.height);
    DeleteFileW(path.c_str());
    check(load.refusal == PhotoRefusal::None && load.photo.width == MaxPhotoSide
            && load.photo.height == MaxPhotoSide * 3 / 4,
        std::string("48-megapixel JPEG: ") + refusalName(load.refusal));
    check(load.width == width && load.height == height, "48-megapixel JPEG: its size is not told");
    const int w = load.photo.width;
    const int h = load.photo.height;
    check(looksLike(load.photo, w / 4, h / 4, Red) && looksLike(load.photo, 3 * w / 4, h / 4, Green)
            && looksLike(load.photo, w / 4, 3 * h / 4, Blue)
            && looksLike(load.photo, 3 * w / 4, 3 * h / 4, White),
        "48-megapixel JPEG: the quadrants are not where they belong");
    PhotoCancel cancel(true);
    const PhotoLoad given = LoadPhotoBytes(jpeg, &cancel);
    check(given.photo.empty() && given.refusal == PhotoRefusal::None,
        "a read given up still decoded the photo");
}

// An APP1 segment with an EXIF orientation, put after SOI.
Bytes withOrientation(const Bytes &jpeg, int orientation)
{
    const std::uint8_t app1[]
        = { 0xff, 0xe1, 0x00, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1,
              0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, std::uint8_t(orientation), 0, 0, 0, 0, 0, 0 };
    if (jpeg.size() < 2)
        return jpeg;
    // SOI, the segment, and the rest as it was.
    Bytes tagged(jpeg.size() + sizeof app1);
    std::memcpy(tagged.data(), jpeg.data(), 2);
    std::memcpy(tagged.data() + 2, app1, sizeof app1);
    std::memcpy(tagged.data() + 2 + sizeof app1, jpeg.data() + 2, jpeg.size() - 2);
    return tagged;
}

// Each EXIF orientation shows the stored quadrants turned: the colours that come to the top
// left and top right corners tell the turn apart from the seven others.
void orientations()
{
    const int width = 96;
    const int height = 64;
    const Bytes jpeg
        = encode(GUID_ContainerFormatJpeg, width, height, false, quadrants(width, height));
    const struct
    {
        int orientation;
        Rgb topLeft, topRight;
    } cases[] = {
        { 1, Red, Green },
        { 2, Green, Red },
        { 3, White, Blue },
        { 4, Blue, White },
        { 5, Red, Blue },
        { 6, Blue, Red },
        { 7, White, Green },
        { 8, Green, White },
    };
    for (const auto &c : cases) {
        const PhotoLoad load = LoadPhotoBytes(withOrientation(jpeg, c.orientation));
        const std::string name = "EXIF orientation " + std::to_string(c.orientation);
        const bool across = c.orientation >= 5;
        check(load.orientation == c.orientation,
            name + ": read as " + std::to_string(load.orientation));
        check(load.photo.width == (across ? height : width)
                && load.photo.height == (across ? width : height),
            name + ": the sides are " + std::to_string(load.photo.width) + " x "
                + std::to_string(load.photo.height));
        check(looksLike(load.photo, 8, 8, c.topLeft)
                && looksLike(load.photo, load.photo.width - 8, 8, c.topRight),
            name + ": not turned upright");
    }
}

// A TIFF keeps its orientation in its first directory, where the codec reads it.
void tiffOrientation(const std::wstring &path)
{
    const PhotoLoad load = LoadPhotoFile(path);
    check(load.orientation == 6 && load.photo.width == 64 && load.photo.height == 96
            && looksLike(load.photo, 8, 8, Blue) && looksLike(load.photo, 56, 8, Red),
        std::string("TIFF turned right-top: ") + refusalName(load.refusal) + ", orientation "
            + std::to_string(load.orientation));
}

// A transparent PNG: fully, refused; in part, over white.
void transparency()
{
    const Painter clear = [](int, int, std::uint8_t *bgra) { std::memset(bgra, 0, 4); };
    checkRefusal(LoadPhotoBytes(encode(GUID_ContainerFormatPng, 64, 64, true, clear)),
        PhotoRefusal::Transparent, "PNG with every pixel transparent");
    const Painter half = [](int, int y, std::uint8_t *bgra) {
        const std::uint8_t pixel[4] = { 0, 0, 255, std::uint8_t(y < 32 ? 0 : 255) };
        std::memcpy(bgra, pixel, 4);
    };
    const PhotoLoad load = LoadPhotoBytes(encode(GUID_ContainerFormatPng, 64, 64, true, half));
    check(load.refusal == PhotoRefusal::None && looksLike(load.photo, 10, 10, White, 2)
            && looksLike(load.photo, 10, 50, Red, 2),
        "PNG transparent above: not red below white");
}

// A JPEG cut short decodes grey below, and says so; or, where the codec gives up (Wine's, but
// for some that lack only their end marker), is refused as a header promising more than came.
// Which ones are cut short is told from the markers alone.
void truncatedJpeg()
{
    const Bytes jpeg = encode(GUID_ContainerFormatJpeg, 640, 480, false, quadrants(640, 480));
    Bytes trailed = jpeg;
    trailed.insert(trailed.end(), { 0x00, 0xff, 0xd8, 0x12, 0x34 }); // a camera's trailer
    const struct
    {
        const char *name;
        Bytes bytes;
        bool cutShort;
    } cases[] = {
        { "whole", jpeg, false },
        { "with bytes after its end", trailed, false },
        { "without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2), true },
        { "cut at 60%", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 6 / 10), true },
    };
    for (const auto &c : cases) {
        const std::string name = std::string("JPEG ") + c.name;
        const ImageHeader header = ReadImageHeader(c.bytes.data(), c.bytes.size());
        check(header.refusal == PhotoRefusal::None && header.width == 640
                && header.truncated == c.cutShort,
            name + ": its markers are misread");
        const PhotoLoad load = LoadPhotoBytes(c.bytes);
        std::printf("%s: %s, %s\n", name.c_str(), refusalName(load.refusal),
            load.photo.empty()   ? "not shown"
                : load.truncated ? "shown as cut short"
                                 : "shown whole");
        if (!c.cutShort)
            check(load.photo.width == 640 && !load.truncated, name + ": not shown whole");
        else
            check(load.photo.empty() ? load.refusal == PhotoRefusal::BrokenHeader : load.truncated,
                name + ": not said to be cut short");
    }
}

// What is no regular file, or no file at all, is refused for what it is.
void files()
{
    const std::wstring folder = tempPath(L"folder");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring text = tempPath(L"text.jpg");
    writeFile(text, Bytes { 'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e' });
    const std::wstring empty = tempPath(L"empty.png");
    writeFile(empty, {});
    const std::wstring pipeName = L"\\\\.\\pipe\\photo_image_checks";
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX,
        PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr);
    const struct
    {
        const char *name;
        std::wstring path;
        PhotoRefusal refusal;
    } cases[] = {
        { "a missing file", tempPath(L"missing.jpg"), PhotoRefusal::Missing },
        { "a missing folder", tempPath(L"missing\\photo.jpg"), PhotoRefusal::Missing },
        { "a folder", folder, PhotoRefusal::NotAFile },
        { "a named pipe", pipeName, PhotoRefusal::NotAFile },
        { "a text", text, PhotoRefusal::NotAnImage },
        { "an empty file", empty, PhotoRefusal::NotAnImage },
    };
    for (const auto &c : cases)
        checkRefusal(LoadPhotoFile(c.path), c.refusal, c.name);
    if (pipe != INVALID_HANDLE_VALUE)
        CloseHandle(pipe);
    DeleteFileW(text.c_str());
    DeleteFileW(empty.c_str());
    RemoveDirectoryW(folder.c_str());
}

// --- the loader's thread ---

// Messages for the loader's window until the state holds, for no longer than Patience.
template <typename State> bool pumpUntil(State state)
{
    const DWORD start = GetTickCount();
    while (!state()) {
        if (GetTickCount() - start > Patience)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// One read at a time: a second request gives the first up and is the one told; a read given
// up, or whose loader is gone, tells nothing; its thread ends.
void loader(const std::wstring &large, const std::wstring &small)
{
    const DWORD process = GetCurrentProcessId();
    const int threadsBefore = ThreadsOf(process);
    std::vector<PhotoLoaded> told;
    int slow = 0;
    {
        PhotoLoader loader(
            [&](PhotoLoaded loaded) { told.push_back(std::move(loaded)); }, [&] { ++slow; });
        PhotoRequest first;
        first.paths = { large };
        PhotoRequest second;
        second.paths = { tempPath(L"missing.jpg"), small };
        check(loader.start(first) && loader.start(second), "the loader did not start");
        check(pumpUntil([&] { return !told.empty(); }), "the second read was never told");
        check(told.size() == 1 && told[0].path == small && !told[0].load.photo.empty(),
            "the second request's photo is not the one told");
        check(!loader.loading(), "the loader still reads once told");

        told.clear();
        check(loader.start(first), "the third read did not start");
        loader.cancel();
        check(!loader.loading(), "a read given up is still being read");
        check(pumpUntil([&] { return ThreadsOf(process) <= threadsBefore; }),
            "the thread of a read given up never ended");
        pumpUntil([] { return true; });
        check(told.empty(), "a read given up was told");
        // Said while it reads, where it takes long enough to be said.
        const DWORD start = GetTickCount();
        check(loader.start(first), "the fourth read did not start");
        check(pumpUntil([&] { return !told.empty(); }), "the fourth read was never told");
        const DWORD took = GetTickCount() - start;
        std::printf("loader: a 48-megapixel JPEG of noise read in %lu ms, said slow %d times\n",
            took, slow);
        check(took < 2 * PhotoLoader::SlowMilliseconds || slow == 1,
            "a read of " + std::to_string(took) + " ms said it was slow " + std::to_string(slow)
                + " times");
        told.clear();
        check(loader.start(first), "the fifth read did not start");
    } // gone while it reads
    check(pumpUntil([&] { return ThreadsOf(process) <= threadsBefore; }),
        "the thread of a read whose loader went never ended");
    pumpUntil([] { return true; });
    check(told.empty(), "a read whose loader went was told");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::printf("usage: photo_image_checks TIFF_TURNED_RIGHT_TOP\n");
        return 2;
    }
    // A Unix path, as CMake gives it, through Wine's drive for /.
    std::wstring tiff = L"Z:";
    for (const char *at = argv[1]; *at; ++at)
        tiff += *at == '/' ? L'\\' : wchar_t(*at);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::printf("FAIL: COM did not start\n");
        return 1;
    }
    pngBomb();
    dibs();
    files();
    transparency();
    orientations();
    tiffOrientation(tiff);
    truncatedJpeg();
    largeJpeg();

    const std::wstring large = tempPath(L"loader-large.jpg");
    const std::wstring small = tempPath(L"loader-small.png");
    // Noise, which packs badly and takes a while to decode.
    std::uint32_t seed = 1;
    const Painter noise = [&seed](int, int, std::uint8_t *bgra) {
        seed = seed * 1664525U + 1013904223U;
        std::memcpy(bgra, &seed, 3);
    };
    writeFile(large, encode(GUID_ContainerFormatJpeg, 8000, 6000, false, noise));
    writeFile(small, encode(GUID_ContainerFormatPng, 64, 48, false, quadrants(64, 48)));
    loader(large, small);
    DeleteFileW(large.c_str());
    DeleteFileW(small.c_str());

    CoUninitialize();
    if (failures)
        std::printf("%d checks failed\n", failures);
    else
        std::printf("photo image checks passed\n");
    return failures ? 1 : 0;
}
