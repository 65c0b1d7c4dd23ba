#pragma once

#include "form/photoopening.h"

#include <cstddef>
#include <cstdint>

// What an image's first bytes say, read before any codec sees them: a codec may allocate the
// whole image as soon as it is handed the file, so the size the header claims is judged first,
// against the limit and against the bytes that follow. Plain C++ over the file's bytes.

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Bmp };

struct ImageHeader
{
    ImageFormat format = ImageFormat::Unknown;
    // None where the image may be decoded, as far as its header tells.
    PhotoRefusal refusal = PhotoRefusal::None;
    std::int64_t width = 0; // 0: not known from the header
    std::int64_t height = 0;
    bool truncated = false; // the format's end marker never comes: the data stops early
    int orientation = 0; // a JPEG's EXIF orientation, 1 to 8; 0 where it has none
};

ImageHeader ReadImageHeader(const std::uint8_t *bytes, std::size_t size);

// A packed DIB (a BITMAPINFO and its pixels, as CF_DIB and a .bmp file after its file header
// hold them), laid out in checked 64-bit arithmetic: a 32-bit size_t would wrap on a header
// that claims 2^30 palette entries.
struct DibLayout
{
    PhotoRefusal refusal = PhotoRefusal::None;
    std::int64_t width = 0;
    std::int64_t height = 0; // positive for a top-down DIB too
    std::int64_t pixelsOffset = 0; // from the start of the header: past the masks and palette
    std::int64_t pixelBytes = 0;
    bool alphaMask = false; // a V4/V5 header that names an alpha channel
};

// `pixelsAt`, where known (a .bmp file's bfOffBits, less its file header), overrides where the
// pixels are taken to begin.
DibLayout ReadDibLayout(const std::uint8_t *dib, std::size_t size, std::int64_t pixelsAt = -1);
