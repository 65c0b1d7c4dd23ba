// libFuzzer target: any integers at all as a band selection. The reading must give a well-formed
// line or the range error, and the picture must change nothing outside the resistor's body.

#include "colorcode/bandtables.h"
#include "colorcode/details.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool isDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<number> <unit> <tolerance>", the number below 1000 with no trailing zero after the point.
void checkLine(const std::string &line, std::string_view separator)
{
    const auto first = line.find(' ');
    const auto second = line.find(' ', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        fail("not three parts", line);
    const std::string_view text(line);
    const std::string_view number = text.substr(0, first);
    const std::string_view unit = text.substr(first + 1, second - first - 1);
    const std::string_view tolerance = text.substr(second + 1);

    const auto point = number.find(separator);
    const std::string_view whole = number.substr(0, point);
    if (!isDigits(whole) || whole.size() > 3 || (whole.size() > 1 && whole[0] == '0'))
        fail("bad whole part", line);
    if (point != std::string_view::npos) {
        const std::string_view fraction = number.substr(point + separator.size());
        if (!isDigits(fraction) || fraction.back() == '0')
            fail("bad fraction", line);
    }
    if (unit != "Ом" && unit != "кОм" && unit != "МОм" && unit != "ГОм")
        fail("bad unit", line);
    bool known = tolerance == NoToleranceBandText;
    for (const ToleranceColor &entry : ToleranceColors)
        known = known || tolerance == entry.tolerance;
    if (!known)
        fail("bad tolerance", line);
}

template <typename Call> void expectTextOrRangeError(Call call)
{
    try {
        call();
    } catch (const RangeCheckError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int32_t fields[6] = {};
    std::memcpy(fields, data, std::min(size, sizeof fields));
    const std::uint8_t flags = size > sizeof fields ? data[sizeof fields] : 0;

    TBandSelection selection;
    selection.count = fields[0];
    selection.d1 = fields[1];
    selection.d2 = fields[2];
    selection.d3 = fields[3];
    selection.m = fields[4];
    selection.t = fields[5];
    selection.thirdDigitShown = flags & 1;
    selection.toleranceShown = flags & 2;
    const std::string_view separator = flags & 4 ? "," : ".";

    expectTextOrRangeError([&] { checkLine(ReadResistance(selection, separator), separator); });
    expectTextOrRangeError([&] {
        if (ToleranceRange(selection, separator).rfind("от ", 0) != 0)
            fail("bad range", ToleranceRange(selection, separator));
    });
    expectTextOrRangeError([&] { SeriesNote(selection); });

    static PictureSurface surface;
    static std::vector<std::uint32_t> outline;
    if (outline.empty()) {
        DrawResistorOutline(surface);
        outline.assign(
            surface.pixels(), surface.pixels() + PictureSurface::Width * PictureSurface::Height);
    }
    expectTextOrRangeError([&] { DrawBands(surface, selection); });
    const std::uint32_t *after = surface.pixels();
    const auto unchanged = [&](int y, int from, int to) {
        const std::size_t row = std::size_t(y) * PictureSurface::Width;
        return std::equal(
            after + row + from, after + row + to, outline.begin() + std::ptrdiff_t(row) + from);
    };
    for (int y = 0; y < PictureSurface::Height; ++y) {
        const bool bodyRow = y >= 54 && y < 162;
        if (bodyRow ? !(unchanged(y, 0, 80) && unchanged(y, 220, PictureSurface::Width))
                    : !unchanged(y, 0, PictureSurface::Width))
            fail("painted outside the body on row", std::to_string(y));
    }
    return 0;
}
