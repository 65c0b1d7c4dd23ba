#pragma once

// Pictures the photo checks draw themselves: paper with a little noise, and beige resistors on
// it with the bands asked for, edges blended as a camera's are.

#include "photo/types.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb
{
    int r, g, b;
};

inline constexpr Rgb Paper { 236, 234, 228 };

struct Canvas
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage image() const { return { pixels.data(), width, height, std::ptrdiff_t(width) * 3 }; }
};

// Paper with a little sensor noise, so that no cell of the grid is exactly like another.
inline Canvas paper(int width, int height, Rgb colour = Paper)
{
    Canvas canvas { width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3) };
    std::uint32_t random = 7;
    for (std::size_t i = 0; i < canvas.pixels.size(); i += 3) {
        random = random * 1664525u + 1013904223u;
        const int n = int(random >> 24) % 9 - 4;
        canvas.pixels[i] = std::uint8_t(std::clamp(colour.r + n, 0, 255));
        canvas.pixels[i + 1] = std::uint8_t(std::clamp(colour.g + n, 0, 255));
        canvas.pixels[i + 2] = std::uint8_t(std::clamp(colour.b + n, 0, 255));
    }
    return canvas;
}

// Paints colour over each pixel within reach of (cx, cy) by the share of its 4 × 4 points for
// which inside(x, y) holds.
template <typename Inside>
void fill(Canvas &canvas, Rgb colour, double cx, double cy, double reach, Inside inside)
{
    const int x0 = std::max(0, int(cx - reach)), x1 = std::min(canvas.width, int(cx + reach) + 1);
    const int y0 = std::max(0, int(cy - reach)), y1 = std::min(canvas.height, int(cy + reach) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int k = 0; k < 16; ++k)
                hits += inside(x + (k % 4 + 0.5) / 4, y + (k / 4 + 0.5) / 4);
            std::uint8_t *p = &canvas.pixels[(std::size_t(y) * canvas.width + x) * 3];
            const int channels[3] = { colour.r, colour.g, colour.b };
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t((p[c] * (16 - hits) + channels[c] * hits + 8) / 16);
        }
    }
}

// A band from `from` (along the body from its centre, in body lengths), a fourteenth of it wide
// unless said.
struct DrawnBand
{
    double from;
    Rgb colour;
    double width = 1.0 / 14;
};

inline constexpr Rgb DrawnBeige { 214, 180, 130 };

inline constexpr Rgb DrawnLead { 150, 150, 150 };

// A body with rounded ends, beige unless said, and the bands, centred at (cx, cy), at angle
// degrees, with grey leads of the given length out of both ends.
inline void DrawResistor(Canvas &canvas, double cx, double cy, double angle, double length,
    double width, double leads, const std::vector<DrawnBand> &bands, Rgb body = DrawnBeige,
    Rgb lead = DrawnLead)
{
    const double pi = 3.14159265358979323846;
    const double c = std::cos(angle * pi / 180), s = std::sin(angle * pi / 180);
    // inside(u, v) with u along the body and v across it, from its centre.
    auto along = [&](Rgb colour, auto inside) {
        fill(canvas, colour, cx, cy, length / 2 + leads + width, [&](double x, double y) {
            return inside((x - cx) * c + (y - cy) * s, (y - cy) * c - (x - cx) * s);
        });
    };
    along(lead,
        [&](double u, double v) { return std::abs(u) <= length / 2 + leads && std::abs(v) <= 1; });
    along(body, [&](double u, double v) {
        return std::hypot(std::max(std::abs(u) - (length - width) / 2, 0.0), v) <= width / 2;
    });
    for (const DrawnBand &band : bands) {
        const double from = band.from * length;
        along(band.colour, [&](double u, double v) {
            return u >= from && u <= from + band.width * length && std::abs(v) <= width / 2;
        });
    }
}
