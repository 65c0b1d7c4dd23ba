/*
 * Predicts the reading line and the picture with integers and plain boxes, then compares the
 * core's output with them. For readings, checkEverySelection calls ReadResistance and sets its
 * line against exactLine's. For pictures, checkPictures paints one shared surface again and again,
 * turns each selection into slots with expectedSlots, and has checkPicture compare the pixels with
 * expectedPixel. Paints and tolerance texts come from the core's own tables, so their contents are
 * taken as given here. Failures gather as strings, and an empty list means a pass.
 */
#include "coreoracle.h"

#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

#include <cstdint>
#include <cstdio>

namespace CoreOracle {

namespace {

    // A run of many checks reports this many failures, then only their number.
    constexpr std::size_t FailuresShown = 20;

    // `total` also counts the failures that are not stored, so one list needs one counter, passed
    // on to addOmitted at the end.
    void addFailure(std::vector<std::string> &failures, std::size_t &total, std::string text)
    {
        // Counted before the comparison: the 20th failure is still stored, the 21st only counted.
        if (++total <= FailuresShown)
            failures.push_back(std::move(text));
    }

    // Called once, after the last addFailure: with 25 failures the list holds 20 texts and "… and
    // 5 more".
    void addOmitted(std::vector<std::string> &failures, std::size_t total)
    {
        if (total > FailuresShown)
            failures.push_back("… and " + std::to_string(total - FailuresShown) + " more");
    }

    std::string hex(PaintColor c)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
        return text;
    }

    std::string describe(const TBandSelection &s)
    {
        return "count " + std::to_string(s.count) + " d1 " + std::to_string(s.d1) + " d2 "
            + std::to_string(s.d2) + " d3 " + std::to_string(s.d3) + " m " + std::to_string(s.m)
            + " t " + std::to_string(s.t);
    }

    // With right and bottom excluded, boxes that share an edge do not overlap: column 80 belongs
    // to the body, not to the left cap. No two of the outline's boxes overlap, so their order does
    // not matter.
    struct Box
    {
        int left, top, right, bottom; // right and bottom excluded
    };

    // Caps, body and leads, told independently of the painting code.
    constexpr Box OutlineBoxes[] = {
        { 40, 46, 80, 170 },
        { 220, 46, 260, 170 },
        { 80, 54, 220, 162 },
        { 10, 100, 40, 116 },
        { 260, 100, 290, 116 },
    };
    // A band runs over the body's full height, breaking its outline.
    constexpr int BandTop = 54, BandBottom = 162, BandWidth = 10;
    constexpr int SurfaceWidth = 300, SurfaceHeight = 216;
    constexpr PaintColor Outline { 0, 0, 0 };

} // namespace

// Example: significand 47 and index 4 give 470000 hundredths, which reaches the кОм threshold. Its
// five fraction digits split "470000" into "4" and "70000", and the line starts "4,7 кОм".
std::string exactLine(int significand, int multiplierIndex, std::string_view tolerance)
{
    // Counted in hundredths of an ohm every colour code is a whole number, and the decimal
    // point is placed by counting digits.
    std::uint64_t hundredths = std::uint64_t(significand);
    // Index 0 stands for 10^-2, so the significand is already in hundredths. The largest code, 999
    // with index 11, stays just below 10^14 and fits in 64 bits.
    for (int i = 0; i < multiplierIndex; ++i)
        hundredths *= 10;

    struct Unit
    {
        std::uint64_t hundredths;
        int fractionDigits;
        const char *name;
    };
    const Unit units[] = { { 100'000'000'000, 11, "ГОм" }, { 100'000'000, 8, "МОм" },
        { 100'000, 5, "кОм" }, { 0, 2, "Ом" } };
    const Unit *unit = units;
    // The last threshold is 0, which no unsigned value is below, so the search always ends inside
    // the table.
    while (hundredths < unit->hundredths)
        ++unit;

    std::string digits = std::to_string(hundredths);
    // Leaves at least one digit before the comma: 5 hundredths become "005", which splits into "0"
    // and "05".
    if (digits.size() <= std::size_t(unit->fractionDigits))
        digits.insert(0, std::size_t(unit->fractionDigits) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - std::size_t(unit->fractionDigits));
    std::string fraction = digits.substr(whole.size());
    // Zero arrives as "000"; its fraction empties here and the line shows a bare "0" without a
    // comma.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string text = fraction.empty() ? whole : whole + "," + fraction;
    return text + " " + unit->name + " " + std::string(tolerance);
}

std::vector<std::string> checkEverySelection(int &checked)
{
    std::vector<std::string> failures;
    std::size_t total = 0;
    checked = 0;
    const auto expectSame = [&](const TBandSelection &selection, int significand) {
        // The tolerance index is used only when the band is shown; three bands take the fixed text
        // instead.
        const std::string tolerance(selection.toleranceShown
                ? ToleranceColors[std::size_t(selection.t)].tolerance
                : NoToleranceBandText);
        const std::string expected = exactLine(significand, selection.m, tolerance);
        const std::string actual = ReadResistance(selection, ",");
        if (actual != expected)
            addFailure(failures, total,
                describe(selection) + ": got \"" + actual + "\", want \"" + expected + "\"");
        ++checked;
    };

    // Each pair of digits with one multiplier gives 1 + 8 + 80 = 89 selections, and the 1200 such
    // combinations give 106800.
    for (int d1 = 0; d1 < 10; ++d1) {
        for (int d2 = 0; d2 < 10; ++d2) {
            for (int m = 0; m < 12; ++m) {
                expectSame({ 3, d1, d2, 0, m, 0, false, false }, 10 * d1 + d2);
                for (int t = 0; t < 8; ++t) {
                    expectSame({ 4, d1, d2, 0, m, t, false, true }, 10 * d1 + d2);
                    for (int d3 = 0; d3 < 10; ++d3)
                        expectSame({ 5, d1, d2, d3, m, t, true, true }, 100 * d1 + 10 * d2 + d3);
                }
            }
        }
    }
    addOmitted(failures, total);
    return failures;
}

PaintColor expectedPixel(int x, int y, const SlotColors &bands)
{
    // Bands are tried before the boxes because they lie inside the body: on row 54 a band hides
    // the body's outline. An empty slot falls through to the body.
    for (std::size_t slot = 0; slot < bands.size(); ++slot) {
        if (bands[slot] && x >= SlotLeft[slot] && x < SlotLeft[slot] + BandWidth && y >= BandTop
            && y < BandBottom)
            return *bands[slot];
    }
    for (const Box &b : OutlineBoxes) {
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
            const bool ring = x == b.left || x == b.right - 1 || y == b.top || y == b.bottom - 1;
            return ring ? Outline : BodyColor;
        }
    }
    return Paint::White;
}

// The tables are read with at(), so a bad index throws instead of reading outside them.
SlotColors expectedSlots(const TBandSelection &s)
{
    const auto digit = [](int i) { return DigitColors.at(std::size_t(i)).paint; };
    const auto multiplier = [](int i) { return MultiplierColors.at(std::size_t(i)).paint; };
    const auto tolerance = [](int i) { return ToleranceColors.at(std::size_t(i)).paint; };
    switch (s.count) {
    case 3:
        return { digit(s.d1), digit(s.d2), multiplier(s.m), {}, {} };
    case 4:
        return { digit(s.d1), digit(s.d2), multiplier(s.m), tolerance(s.t), {} };
    // A third digit moves the multiplier and tolerance one slot to the right.
    case 5:
        return { digit(s.d1), digit(s.d2), digit(s.d3), multiplier(s.m), tolerance(s.t) };
    // Any other count shows the two digits alone; checkPictures reaches this with 2 and 6.
    default:
        return { digit(s.d1), digit(s.d2), {}, {}, {} };
    }
}

std::vector<std::string> checkPicture(const PictureSurface &surface, const SlotColors &bands)
{
    if (surface.isNull())
        return { "the surface holds no picture" };
    std::vector<std::string> failures;
    std::size_t total = 0;
    for (int y = 0; y < SurfaceHeight; ++y) {
        for (int x = 0; x < SurfaceWidth; ++x) {
            const PaintColor want = expectedPixel(x, y, bands);
            const PaintColor got = surface.pixel(x, y);
            if (got != want)
                addFailure(failures, total,
                    "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + hex(got)
                        + ", want " + hex(want));
        }
    }
    addOmitted(failures, total);
    return failures;
}

std::vector<std::string> checkPictures(int &checked)
{
    std::vector<std::string> failures;
    checked = 0;
    const auto verify
        = [&](const PictureSurface &surface, const SlotColors &bands, const std::string &what) {
              // The limit on failures applies to each picture separately, so one bad picture does
              // not hide the next.
              for (const std::string &failure : checkPicture(surface, bands))
                  failures.push_back(what + ": " + failure);
              ++checked;
          };

    PictureSurface surface;
    // The outline is painted only once, so the later pictures also show whether DrawBands leaves
    // the caps and leads alone.
    DrawResistorOutline(surface);
    verify(surface, {}, "outline");

    // Each picture is painted over the one before, so every step also wipes other bands.
    for (int count = 2; count <= 6; ++count) {
        // Twelve steps reach every multiplier, while the remainders keep the other indexes inside
        // their shorter tables: i = 11 gives digits 1, 4, 8 and tolerance 0.
        for (int i = 0; i < 12; ++i) {
            const TBandSelection s { count, i % 10, (i + 3) % 10, (i + 7) % 10, i, (i + 5) % 8,
                count >= 5, count >= 4 };
            DrawBands(surface, s);
            verify(surface, expectedSlots(s), describe(s));
        }
    }

    // An index outside its table stops the painting with the slots before it done.
    const TBandSelection bad { 4, 2, 5, 0, 12, 0, false, true };
    try {
        DrawBands(surface, bad);
        failures.push_back(describe(bad) + ": no range error");
    } catch (const RangeCheckError &) {
        // Digits 2 and 5 are red and green. Multiplier 12 is one past the last index, so the third
        // slot and those after it must be bare.
        verify(surface, { Paint::Red, Paint::Green, {}, {}, {} }, describe(bad));
    }
    return failures;
}

} // namespace CoreOracle
