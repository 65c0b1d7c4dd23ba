// libFuzzer target: any integers at all as a band selection. The reading must give a well-formed
// line or the range error, and the picture must change nothing outside the resistor's body.
// The same bytes are also typed in as a value, raw and spelt with the reader's own words: a value
// is either refused with a reason or gives valid bands whose line reads back to the same bands.

#include "colorcode/bandtables.h"
#include "colorcode/details.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"
#include "colorcode/utf8.h"
#include "colorcode/valueentry.h"
#include "picture/resistorpicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// libFuzzer takes the abort as a crash and keeps the input that caused it. As this never returns,
// code after a failed check may rely on what was checked.
[[noreturn]] void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// Emptiness needs its own test, since a search in an empty text also finds no wrong character.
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
    // Takes all that follows the second space, so a further space ends up here and matches no
    // known tolerance.
    const std::string_view tolerance = text.substr(second + 1);

    const auto point = number.find(separator);
    // Without a separator `point` is npos, and substr then takes the whole number.
    const std::string_view whole = number.substr(0, point);
    // "0" and "470" pass; "047" and "1000" do not.
    if (!isDigits(whole) || whole.size() > 3 || (whole.size() > 1 && whole[0] == '0'))
        fail("bad whole part", line);
    if (point != std::string_view::npos) {
        // The separator may be longer than one byte: U+066B takes two in UTF-8.
        const std::string_view fraction = number.substr(point + separator.size());
        // isDigits comes first because back() must not be called on an empty fraction.
        if (!isDigits(fraction) || fraction.back() == '0')
            fail("bad fraction", line);
    }
    if (unit != "Ом" && unit != "кОм" && unit != "МОм" && unit != "ГОм")
        fail("bad unit", line);
    // Compared with the table's texts as they stand, whichever separator the number uses.
    bool known = tolerance == NoToleranceBandText;
    for (const ToleranceColor &entry : ToleranceColors)
        known = known || tolerance == entry.tolerance;
    if (!known)
        fail("bad tolerance", line);
}

// Bytes shown as C escapes, since the text may be anything.
std::string printable(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that one in the input cannot be taken for the start of
        // an escape.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

bool sameSelection(const TBandSelection &a, const TBandSelection &b)
{
    return a.count == b.count && a.d1 == b.d1 && a.d2 == b.d2 && a.d3 == b.d3 && a.m == b.m
        && a.t == b.t && a.thirdDigitShown == b.thirdDigitShown
        && a.toleranceShown == b.toleranceShown;
}

// `current` must hold valid positions, but its count may be anything. A refusal needs only a
// reason; an accepted value goes through every check below.
void checkEntry(std::string_view text, const TBandSelection &current, std::string_view separator)
{
    const ValueEntry entry = EnterValue(text, current, separator);
    if (!IsUtf8(entry.message))
        fail("message not UTF-8 for", printable(text));
    if (!entry.accepted) {
        if (entry.message.empty())
            fail("refused without a reason", printable(text));
        return;
    }

    const TBandSelection &s = entry.selection;
    const auto within = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    if (s.count < 3 || s.count > 5 || s.thirdDigitShown != (s.count == 5)
        || s.toleranceShown != (s.count >= 4))
        fail("inconsistent band count for", printable(text));
    if (!within(s.d1, DigitColors.size()) || !within(s.d2, DigitColors.size())
        || !within(s.d3, DigitColors.size()) || !within(s.m, MultiplierColors.size())
        || !within(s.t, ToleranceColors.size()))
        fail("index out of its table for", printable(text));
    // Bands that the new count hides must keep their positions: four bands keep the current d3,
    // three keep d3 and t.
    if ((s.count < 5 && s.d3 != current.d3) || (s.count < 4 && s.t != current.t))
        fail("hidden selector changed for", printable(text));
    // A current count outside 3 to 5 is first brought to the nearer end. From 9, a value accepted
    // with five bands must carry no message, and one with four must carry one.
    if ((s.count != std::clamp(current.count, 3, 5)) != !entry.message.empty())
        fail("band count changed without a note, or a note without a change", printable(text));

    const std::string line = ReadResistance(s, separator);
    checkLine(line, separator);
    // The line is entered with its own selection as the current one, so the count should stay and
    // no note is due. Hidden positions then have to match as well.
    const ValueEntry again = EnterValue(line, s, separator);
    if (!again.accepted || !again.message.empty() || !sameSelection(again.selection, s))
        fail("line does not read back", printable(text) + " -> " + line + " " + again.message);
}

// The reader's words, so that short inputs reach its corners and not only its refusals.
constexpr std::string_view Words[] = { "0", "1", "4", "7", "9", "00", ",", ".", "\u066b", " ",
    "\u00a0", "к", "К", "k", "K", "M", "М", "m", "м", "G", "Г", "T", "Т", "R", "Е", "Ом", "Ohm",
    "ohms", "Ω", "±", "+-", "+/-", "%", "J", "F", "C", "A", "W", "С", "В", "-", "e", "\xff", "\x01",
    "ома", "ов", "кило", "мега", "kilo", "\u200b", "\ufeff", "\u00ad", "\u202f",
    std::string_view("\0", 1), "«", "\uff14" };

// Each byte picks one word by its remainder, so every input spells something.
std::string spelt(const std::uint8_t *data, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += Words[data[i] % std::size(Words)];
    return text;
}

// Only the range error is let through; another exception escapes and ends the run. Failed checks
// abort rather than throw, so they are not swallowed here.
template <typename Call> void expectTextOrRangeError(Call call)
{
    try {
        call();
    } catch (const RangeCheckError &) {
    }
}

} // namespace

// Bytes 0 to 23 hold six integers in the machine's byte order and byte 24 holds the flags. The
// whole input, those bytes included, also serves as typed text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Zeroed first, because a short input fills only the leading fields.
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
    // Both flags are independent of the count, so selections that contradict themselves are tried
    // too.
    selection.thirdDigitShown = flags & 1;
    selection.toleranceShown = flags & 2;
    const std::string_view separator = flags & 4 ? "," : ".";

    expectTextOrRangeError([&] { checkLine(ReadResistance(selection, separator), separator); });
    expectTextOrRangeError([&] {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (ToleranceRange(selection, separator).rfind("от ", 0) != 0)
            fail("bad range", ToleranceRange(selection, separator));
    });
    expectTextOrRangeError([&] { SeriesNote(selection); });

    // Valid positions, as the window's lists always hold, but any count the spin edit's text may.
    TBandSelection current = selection;
    // The unsigned cast keeps the remainder from being negative: -1 becomes 4294967295, and with
    // ten digits that gives 5.
    current.d1 = int(std::uint32_t(selection.d1) % DigitColors.size());
    current.d2 = int(std::uint32_t(selection.d2) % DigitColors.size());
    current.d3 = int(std::uint32_t(selection.d3) % DigitColors.size());
    current.m = int(std::uint32_t(selection.m) % MultiplierColors.size());
    current.t = int(std::uint32_t(selection.t) % ToleranceColors.size());
    const std::string_view typedSeparator = flags & 8 ? "\u066b" : separator;
    checkEntry(
        std::string_view(reinterpret_cast<const char *>(data), size), current, typedSeparator);
    checkEntry(spelt(data, size), current, typedSeparator);

    static PictureSurface surface;
    // Copied before the first DrawBands. The surface itself lives on between inputs, so each
    // painting goes over the bands of earlier ones.
    static std::vector<std::uint32_t> outline;
    if (outline.empty()) {
        DrawResistorOutline(surface);
        outline.assign(
            surface.pixels(), surface.pixels() + PictureSurface::Width * PictureSurface::Height);
    }
    // The painting may stop part-way with the range error; the surface is compared all the same.
    expectTextOrRangeError([&] { DrawBands(surface, selection); });
    const std::uint32_t *after = surface.pixels();
    const auto unchanged = [&](int y, int from, int to) {
        const std::size_t row = std::size_t(y) * PictureSurface::Width;
        return std::equal(
            after + row + from, after + row + to, outline.begin() + std::ptrdiff_t(row) + from);
    };
    for (int y = 0; y < PictureSurface::Height; ++y) {
        // The body takes rows 54 to 161 and columns 80 to 219. On those rows only the columns
        // beside it are compared, on the others the full width.
        const bool bodyRow = y >= 54 && y < 162;
        if (bodyRow ? !(unchanged(y, 0, 80) && unchanged(y, 220, PictureSurface::Width))
                    : !unchanged(y, 0, PictureSurface::Width))
            fail("painted outside the body on row", std::to_string(y));
    }
    return 0;
}
