/*
 * Turns an outcome of loading a photo into the Russian sentence shown for it, and works out the
 * size to decode at. The public text functions build on small helpers that name the source in the
 * grammatical form each sentence needs, the clipboard or the quoted file name. Nothing here keeps
 * state or touches the image, so calls may come in any order.
 */
#include "form/photoopening.h"

#include <algorithm>
#include <cmath>

namespace {

std::string subject(const PhotoSource &source)
{
    return source.fromClipboard() ? std::string("изображение из буфера обмена")
                                  : "«" + source.fileName + "»";
}

// Leaves the sentence open: the caller adds a colon, the reason and the full stop.
std::string openFailure(const PhotoSource &source)
{
    return source.fromClipboard() ? std::string("Не удалось прочитать изображение из буфера обмена")
                                  : "Не удалось открыть «" + source.fileName + "»";
}

// "На «x.jpg»" reads wrong; the image is named in the prepositional case.
std::string onSubject(const PhotoSource &source)
{
    return source.fromClipboard() ? std::string("На изображении из буфера обмена")
                                  : "На изображении «" + source.fileName + "»";
}

std::string size(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " × " + std::to_string(height) + " точек";
}

} // namespace

std::string PhotoRefusalText(
    PhotoRefusal refusal, const PhotoSource &source, std::int64_t width, std::int64_t height)
{
    switch (refusal) {
    case PhotoRefusal::None:
        return {};
    case PhotoRefusal::NotAFile:
        return openFailure(source) + ": это не файл, а папка, канал или устройство.";
    case PhotoRefusal::Missing:
        return openFailure(source) + ": такого файла нет.";
    case PhotoRefusal::NoPermission:
        return openFailure(source) + ": нет прав на чтение файла.";
    case PhotoRefusal::ReadError:
        return openFailure(source) + ": файл не читается (ошибка чтения).";
    case PhotoRefusal::NotAnImage:
        return openFailure(source) + ": это не изображение или его формат не поддерживается.";
    case PhotoRefusal::TooLarge:
        // A file too large to hold has no size to tell; memory may run out under the limit
        // too, in a 32-bit program.
        if (width <= 0 || height <= 0)
            return openFailure(source) + ": файл слишком большой для фото.";
        // The declared size passes the pixel limit, so memory is what ran out: 12000 × 9000 is 108
        // million pixels and gets this text, 20000 × 15000 is 300 million and gets the next one.
        if (PhotoSizeDecodable(width, height))
            return openFailure(source) + ": изображению " + size(width, height)
                + " не хватило памяти.";
        return openFailure(source) + ": изображение " + size(width, height) + ", больше "
            + std::to_string(MaxPhotoPixels / 1'000'000) + " мегапикселей.";
    case PhotoRefusal::BrokenHeader:
        return openFailure(source) + ": размер в заголовке не сходится с данными изображения.";
    case PhotoRefusal::TooSmall:
        // The size is printed unconditionally here, so the caller has to pass it; the default
        // arguments would show as 0 × 0.
        return onSubject(source) + " (" + size(width, height)
            + ") не разглядеть полос: нужно не меньше " + std::to_string(MinPhotoSide)
            + " точек по каждой стороне.";
    case PhotoRefusal::Transparent:
        return onSubject(source) + " нечего читать: оно полностью прозрачное.";
    case PhotoRefusal::PasteTooLarge:
        return "Изображение в буфере обмена слишком большое: сохраните его в файл и откройте "
               "через Ctrl+O.";
    }
    // Reached only by a value outside the enumerators; it reads as no refusal.
    return {};
}

std::string PhotoTruncatedText(const PhotoSource &source)
{
    // The parentheses matter: + binds tighter than ?:, so without them the ending would join the
    // file's text alone.
    return (source.fromClipboard() ? std::string("Изображение из буфера обмена")
                                   : "Файл «" + source.fileName + "»")
        + " обрезан: его конец не дошёл, и часть фото серая.";
}

std::string PhotoLoadingText(const PhotoSource &source)
{
    return "Читается " + subject(source) + "… Escape — отменить.";
}

// Never enlarges. 8000 × 6000 gives a factor of 0.256 and so 2048 × 1536. A size that isn't
// positive gives 0 × 0.
PhotoSize PhotoDecodeSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return {};
    const std::int64_t longer = std::max(width, height);
    if (longer <= MaxPhotoSide)
        return { int(width), int(height) };
    const double k = double(MaxPhotoSide) / double(longer);
    // A very narrow photo would round to nothing: at 100000 × 10 the short side comes to 0.2, and
    // is kept at 1.
    return { std::max(1, int(std::lround(double(width) * k))),
        std::max(1, int(std::lround(double(height) * k))) };
}
