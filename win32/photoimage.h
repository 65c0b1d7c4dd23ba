#pragma once

#include "form/photoopening.h"
#include "photo/types.h"

#include <windows.h>

#include <atomic>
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

// A photo read, upright and in sRGB, with its longer side at most MaxPhotoSide; or why not.
struct PhotoLoad
{
    Photo photo;
    PhotoRefusal refusal = PhotoRefusal::None;
    // The size the image declares, where it is known: the messages tell it.
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool truncated = false; // shown, but its end never arrived: the rest is grey
    int orientation = 1; // the EXIF orientation it was turned by (1: as stored)
    bool colourConverted = false; // its colour profile was applied, into sRGB
};

// Set by whoever gave the read up: the read stops at its next step, with an empty photo.
using PhotoCancel = std::atomic<bool>;

// Decoded with the system's codecs (WIC): JPEG, PNG, BMP, GIF, TIFF, and what else the system
// has. COM must be started on the thread. Only a regular file is read.
PhotoLoad LoadPhotoFile(const std::wstring &path, const PhotoCancel *cancel = nullptr);
// An image file's bytes, as a "PNG" clipboard format holds them.
PhotoLoad LoadPhotoBytes(
    const std::vector<std::uint8_t> &bytes, const PhotoCancel *cancel = nullptr);
// A packed DIB, as CF_DIB holds it: a BITMAPINFO and the pixels.
PhotoLoad LoadPhotoDib(const std::vector<std::uint8_t> &dib, const PhotoCancel *cancel = nullptr);

// What the headers alone say, at once and without COM, of an image on the clipboard: a refusal,
// or None where it is to be decoded. The size the header declares comes with it. The "PNG"
// format holds a PNG: other bytes there are no image.
PhotoLoad CheckPhotoPng(const std::vector<std::uint8_t> &bytes);
PhotoLoad CheckPhotoDib(const std::vector<std::uint8_t> &dib);
