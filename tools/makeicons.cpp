// Draws the program's icon from one design, for every platform: PNGs at the sizes asked for, an
// SVG, and a Windows .ico. The design: a resistor on a blue ground with black caps, leads to
// both edges, a body edged in black at top and bottom and see-through between, and bands
// green, black, red and grey.
//   makeicons OUTPUT_DIR --png SIZE... --ico SIZE...
// Plain C++ with no libraries, so that it builds for whichever machine runs the build.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb
{
    std::uint8_t r, g, b;
};

// The palette; a pixel is an index into it.
enum Colour : std::uint8_t { Ground, Black, Green, Red, Grey };
constexpr std::array<Rgb, 5> Palette { { { 0, 0, 192 }, { 0, 0, 0 }, { 0, 128, 0 }, { 255, 0, 0 },
    { 128, 128, 128 } } };

struct Box
{
    int x1, y1, x2, y2; // on the 32 × 32 grid, x2 and y2 excluded
    Colour colour;
};

constexpr Box Design[] = {
    { 0, 15, 5, 17, Black },
    { 27, 15, 32, 17, Black }, // leads
    { 5, 9, 9, 23, Black },
    { 23, 9, 27, 23, Black }, // end caps
    { 9, 11, 23, 12, Black },
    { 9, 20, 23, 21, Black }, // body edges
    { 10, 11, 12, 21, Green },
    { 13, 11, 15, 21, Black },
    { 16, 11, 18, 21, Red },
    { 19, 11, 21, 21, Grey },
};

// Rows of palette indices, top first. Edges land on whole pixels at every size, so the icon
// stays sharp.
std::vector<Bytes> render(int size)
{
    const auto at = [size](int v) { return int(std::lround(v * size / 32.0)); };
    std::vector<Bytes> rows(std::size_t(size), Bytes(std::size_t(size), Ground));
    for (const Box &box : Design)
        for (int y = at(box.y1); y < at(box.y2); ++y)
            for (int x = at(box.x1); x < at(box.x2); ++x)
                rows[std::size_t(y)][std::size_t(x)] = box.colour;
    return rows;
}

void put32be(Bytes &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void put16le(Bytes &out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32le(Bytes &out, std::uint32_t v)
{
    put16le(out, v & 0xffff);
    put16le(out, v >> 16);
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void chunk(Bytes &png, const char *type, const Bytes &data)
{
    put32be(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32be(png, crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored blocks: no compression, which an icon of a few kilobytes can afford.
Bytes zlibStored(const Bytes &raw)
{
    Bytes out { 0x78, 0x01 };
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        put16le(out, std::uint32_t(n));
        put16le(out, std::uint32_t(~n & 0xffff));
        out.insert(
            out.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(out, b << 16 | a);
    return out;
}

// A palette PNG.
Bytes png(int size)
{
    Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    Bytes header;
    put32be(header, std::uint32_t(size));
    put32be(header, std::uint32_t(size));
    header.insert(header.end(), { 8, 3, 0, 0, 0 }); // 8-bit indices, no interlace
    chunk(png, "IHDR", header);
    Bytes palette;
    for (const Rgb &c : Palette)
        palette.insert(palette.end(), { c.r, c.g, c.b });
    chunk(png, "PLTE", palette);
    Bytes raw;
    for (const Bytes &row : render(size)) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), row.begin(), row.end());
    }
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

// A 32-bit bottom-up bitmap with its (empty) transparency mask, as icons below 256 pixels
// are best stored for the oldest Windows the program runs on.
Bytes iconBitmap(int size)
{
    Bytes out;
    const std::uint32_t maskRow = std::uint32_t((size + 31) / 32 * 4);
    put32le(out, 40);
    put32le(out, std::uint32_t(size));
    put32le(out, std::uint32_t(size * 2)); // the colour rows, then the mask rows
    put16le(out, 1);
    put16le(out, 32);
    for (int i = 0; i < 6; ++i)
        put32le(out, 0);
    const std::vector<Bytes> rows = render(size);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        for (std::uint8_t index : *row)
            out.insert(out.end(), { Palette[index].b, Palette[index].g, Palette[index].r, 0xff });
    out.insert(out.end(), maskRow * std::uint32_t(size), 0);
    return out;
}

// Small sizes as bitmaps, 256 as PNG, as Windows expects them.
Bytes ico(const std::vector<int> &sizes)
{
    std::vector<Bytes> images;
    for (int size : sizes)
        images.push_back(size >= 256 ? png(size) : iconBitmap(size));
    Bytes out;
    put16le(out, 0);
    put16le(out, 1); // an icon
    put16le(out, std::uint32_t(sizes.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto side = std::uint8_t(sizes[i] >= 256 ? 0 : sizes[i]); // 0 stands for 256
        out.insert(out.end(), { side, side, 0, 0 });
        put16le(out, 1);
        put16le(out, 32);
        put32le(out, std::uint32_t(images[i].size()));
        put32le(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const Bytes &image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

std::string svg()
{
    const auto hex = [](Rgb c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
        return std::string(text);
    };
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                       "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    text += "  <rect width=\"32\" height=\"32\" fill=\"" + hex(Palette[Ground]) + "\"/>\n";
    for (const Box &box : Design)
        text += "  <rect x=\"" + std::to_string(box.x1) + "\" y=\"" + std::to_string(box.y1)
            + "\" width=\"" + std::to_string(box.x2 - box.x1) + "\" height=\""
            + std::to_string(box.y2 - box.y1) + "\" fill=\"" + hex(Palette[box.colour]) + "\"/>\n";
    return text + "</svg>\n";
}

bool write(const std::string &path, const Bytes &data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
    if (!out)
        std::fprintf(stderr, "makeicons: cannot write %s\n", path.c_str());
    return bool(out);
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<int> pngSizes, icoSizes, *sizes = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png")
            sizes = &pngSizes;
        else if (arg == "--ico")
            sizes = &icoSizes;
        else if (sizes && std::atoi(arg.c_str()) > 0 && std::atoi(arg.c_str()) <= 256)
            sizes->push_back(std::atoi(arg.c_str()));
        else
            sizes = nullptr, argc = 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeicons OUTPUT_DIR --png SIZE... --ico SIZE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (int size : pngSizes)
        ok = write(dir + "/resistor-code-" + std::to_string(size) + ".png", png(size)) && ok;
    if (!icoSizes.empty())
        ok = write(dir + "/resistor-code.ico", ico(icoSizes)) && ok;
    const std::string text = svg();
    ok = write(dir + "/resistor-code.svg", Bytes(text.begin(), text.end())) && ok;
    return ok ? 0 : 1;
}
