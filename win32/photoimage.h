#pragma once

#include "form/photoopening.h"
#include "photo/bandreader.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A photo as the reader takes it: 8-bit RGB, rows top to bottom, no padding.
struct Photo
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool empty() const { return width <= 0 || height <= 0; }
    RgbImage image() const { return { rgb.data(), width, height, std::ptrdiff_t(width) * 3 }; }
};

// Decoded with the system's codecs (WIC): JPEG, PNG, BMP, GIF, TIFF, and what else the system
// has. Empty when the file cannot be read or decoded. COM must be started on the thread.
Photo LoadPhotoFile(const std::wstring &path);
// An image file's bytes, as a "PNG" clipboard format holds them.
Photo LoadPhotoBytes(const std::vector<std::uint8_t> &bytes);
// A packed DIB, as CF_DIB holds it: a BITMAPINFO and the pixels.
Photo LoadPhotoDib(const std::vector<std::uint8_t> &dib);
