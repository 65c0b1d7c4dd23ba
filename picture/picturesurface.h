#pragma once

#include "colorcode/paintcolor.h"

#include <cstdint>
#include <vector>

// A box on the surface: x from left to left + width, y likewise, the far edges excluded.
struct PictureRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PictureRect &a, const PictureRect &b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
};

// The raster the resistor is painted on. It comes into being, white all over, with the first
// paint, and keeps its pixels until they are painted over.
class PictureSurface
{
public:
    static constexpr int Width = 300;
    static constexpr int Height = 216;

    void setFillColor(PaintColor color);

    // Both boxes cover x from the smaller to the larger corner and likewise y, the larger x
    // and y excluded. The outlined box has a one-pixel black ring around the fill.
    void outlinedBox(int x1, int y1, int x2, int y2);
    void filledBox(int x1, int y1, int x2, int y2);

    // Nothing has been painted yet: there are no pixels.
    bool isNull() const { return m_pixels.empty(); }

    // Width × Height pixels, row after row from the top, each 0xffRRGGBB: the memory layout
    // of Qt's RGB32 images and of a top-down 32-bit Windows bitmap, so either window shows the
    // surface without a copy. Null until the first paint.
    const std::uint32_t *pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // The colour at x, y; the surface must have been painted.
    PaintColor pixel(int x, int y) const;

private:
    void fill(int left, int top, int right, int bottom, std::uint32_t color);

    std::vector<std::uint32_t> m_pixels;
    std::uint32_t m_fillColor = 0xffffffff;
};
