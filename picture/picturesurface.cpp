/*
 * Paints upright boxes into a buffer of 32-bit pixels. Both box calls put their corners in order
 * with boxOf and hand strips to fill, which creates the buffer, clips and writes. The fill colour
 * stays in force until it is set again; the ring is black whatever that colour is.
 */
#include "picture/picturesurface.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// The top byte is full alpha: red 255, green 128, blue 0 gives 0xffff8000.
constexpr std::uint32_t pixelOf(PaintColor color)
{
    return 0xff000000u | std::uint32_t(color.r) << 16 | std::uint32_t(color.g) << 8 | color.b;
}

constexpr std::uint32_t BlackPixel = 0xff000000u;
constexpr std::uint32_t WhitePixel = 0xffffffffu;

// The corners put in order: left, top, right, bottom, right and bottom excluded.
struct Box
{
    int left, top, right, bottom;
};

Box boxOf(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return { x1, y1, x2, y2 };
}

} // namespace

void PictureSurface::setFillColor(PaintColor color)
{
    m_fillColor = pixelOf(color);
}

void PictureSurface::outlinedBox(int x1, int y1, int x2, int y2)
{
    // The ring as four strips, so that no pixel is written twice.
    const Box b = boxOf(x1, y1, x2, y2);
    // Without this an empty box would still leave a line: with left and right both 5, the left
    // strip would cover column 5.
    if (b.left == b.right || b.top == b.bottom)
        return;
    fill(b.left, b.top, b.right, b.top + 1, BlackPixel);
    fill(b.left, b.bottom - 1, b.right, b.bottom, BlackPixel);
    fill(b.left, b.top, b.left + 1, b.bottom, BlackPixel);
    fill(b.right - 1, b.top, b.right, b.bottom, BlackPixel);
    fill(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, m_fillColor);
}

void PictureSurface::filledBox(int x1, int y1, int x2, int y2)
{
    const Box b = boxOf(x1, y1, x2, y2);
    fill(b.left, b.top, b.right, b.bottom, m_fillColor);
}

PaintColor PictureSurface::pixel(int x, int y) const
{
    assert(!isNull() && x >= 0 && x < Width && y >= 0 && y < Height);
    const std::uint32_t p = m_pixels[std::size_t(y) * Width + std::size_t(x)];
    return { std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p) };
}

void PictureSurface::fill(int left, int top, int right, int bottom, std::uint32_t color)
{
    // Done before clipping, so even a box wholly off the surface ends the null state.
    if (m_pixels.empty())
        m_pixels.assign(std::size_t(Width) * Height, WhitePixel);
    // Clipped to the surface; corners far outside it cannot overflow anything.
    left = std::clamp(left, 0, Width);
    right = std::clamp(right, 0, Width);
    top = std::clamp(top, 0, Height);
    bottom = std::clamp(bottom, 0, Height);
    // The inside of a box one pixel wide arrives with left beyond right, a range std::fill must
    // not get.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y) {
        auto row = m_pixels.begin() + std::ptrdiff_t(y) * Width;
        std::fill(row + left, row + right, color);
    }
}
