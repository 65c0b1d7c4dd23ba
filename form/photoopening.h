#pragma once

#include <cstdint>
#include <string>

// What both photo windows take and what they refuse, and how they say why. Each window decodes
// with its own system's codecs and tells the outcome in these terms. Plain C++, UTF-8 texts.

// The longer side a photo is decoded at, at most: a phone's 48-megapixel photo is scaled while
// it is read, which keeps every band many pixels wide and the memory small.
inline constexpr int MaxPhotoSide = 2048;
// Smaller than this on a side, an image cannot show a resistor's bands: an icon, say.
inline constexpr int MinPhotoSide = 24;
// An image that claims more pixels than this is refused before it is decoded. The largest phone
// sensors make 200 megapixels; a file that claims more is broken or built to exhaust memory.
inline constexpr std::int64_t MaxPhotoPixels = 200'000'000;

enum class PhotoRefusal {
    None,
    NotAFile, // a folder, a named pipe, a device: nothing is read from it
    Missing,
    NoPermission,
    ReadError, // the file opened but its bytes could not be read
    NotAnImage, // no codec the system has knows the bytes
    TooLarge, // claims more than MaxPhotoPixels, or more than memory holds
    BrokenHeader, // the header promises more pixels than the data holds
    TooSmall, // a side under MinPhotoSide: nothing to read on it
    Transparent, // every pixel fully transparent
    PasteTooLarge, // an image on the clipboard over the paste limit
};

// Where a photo comes from, as the messages name it.
struct PhotoSource
{
    std::string fileName; // empty: the clipboard
    bool fromClipboard() const { return fileName.empty(); }
};

// Why a photo is not shown, as one sentence. The image's size, where known, is part of the
// message for TooLarge and TooSmall.
std::string PhotoRefusalText(PhotoRefusal refusal, const PhotoSource &source,
    std::int64_t width = 0, std::int64_t height = 0);

// A photo that decoded only in part (a truncated JPEG shows grey below what arrived): shown,
// with this said beside it.
std::string PhotoTruncatedText(const PhotoSource &source);

// While a photo is being decoded off the window's thread.
std::string PhotoLoadingText(const PhotoSource &source);

// Whether a decoded size is one to read: neither side under MinPhotoSide.
inline bool PhotoSizeReadable(std::int64_t width, std::int64_t height)
{
    return width >= MinPhotoSide && height >= MinPhotoSide;
}

// Whether a declared size may be decoded at all: positive and no more than MaxPhotoPixels.
inline bool PhotoSizeDecodable(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= MaxPhotoPixels / height;
}

// The size to decode at: the declared size scaled so that its longer side is at most
// MaxPhotoSide, each side at least 1.
struct PhotoSize
{
    int width = 0;
    int height = 0;
};
PhotoSize PhotoDecodeSize(std::int64_t width, std::int64_t height);
