// The line proposed when a photo opens, checked without a test framework, so that it also runs
// where there is no Qt: on the rendered photos the line must read as the dragged one does; on
// resistors drawn here it must run along the body; where no one body stands alone it must not
// be proposed. Prints one line per group of cases and each failure; exits 1 on any.
//   lineproposal_checks DATA-FOLDER

#include "canvas.h"
#include "checks.h"
#include "ppm.h"
#include "renderedphotos.h"

#include "photo/bandreader.h"
#include "photo/lineproposal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace bands;

namespace {

const double Pi = 3.14159265358979323846;

// Where the checks' resistors have their bands: bunched towards one end, room for a fourth.
const std::vector<DrawnBand> ThreeBands { { -0.25, { 120, 60, 30 } },
    { -0.25 + 1.0 / 6, { 20, 20, 20 } }, { -0.25 + 2.0 / 6, { 200, 40, 30 } } };

void drawResistor(
    Canvas &canvas, double cx, double cy, double angle, double length, double width, double leads)
{
    DrawResistor(canvas, cx, cy, angle, length, width, leads, ThreeBands);
}

std::string proposedAndRead(const RenderedPhoto &photo, const PpmImage &ppm)
{
    const RgbImage image { ppm.pixels.data(), ppm.width, ppm.height,
        std::ptrdiff_t(ppm.width) * 3 };
    const PhotoLineProposal proposal = ProposePhotoLine(image);
    if (!proposal.proposed)
        return "nothing proposed";
    for (const PixelPoint &p : { proposal.first, proposal.second })
        if (!(p.x >= 0 && p.x <= image.width && p.y >= 0 && p.y <= image.height))
            return "an end at " + number(p.x) + ", " + number(p.y) + ", off the photo";
    const PhotoResult result = ReadBandsFromPhoto(image, proposal.first, proposal.second);
    if (!result.found)
        return "nothing found along the line";
    if (result.body != photo.body)
        return "the other body paint";
    if (selectionText(result.reading.selection) != selectionText(photo.expected))
        return "read " + selectionText(result.reading.selection) + ", not "
            + selectionText(photo.expected);
    return {};
}

// The proposed line reads as the dragged one does, whichever way round it runs.
bool renderedPhotos(const std::string &data)
{
    Group group("proposed on rendered photos");
    for (const RenderedPhoto &photo : renderedSet()) {
        PpmImage ppm;
        const std::string path = data + "/" + photo.file;
        group.add(
            photo.name, ReadPpm(path, ppm) ? proposedAndRead(photo, ppm) : "cannot read " + path);
    }
    return group.report();
}

// A shadow beside a body of the given length and width, at an angle, as a capsule: where its
// centre lies along and across the body and its size, in the body's lengths and widths.
struct DrawnShadow
{
    Rgb colour;
    double along, across, length, width;
};

void drawShadow(Canvas &canvas, const DrawnShadow &shadow, double cx, double cy, double angle,
    double length, double width)
{
    const double c = std::cos(angle * Pi / 180), s = std::sin(angle * Pi / 180);
    const double sx = cx + shadow.along * length * c - shadow.across * width * s,
                 sy = cy + shadow.along * length * s + shadow.across * width * c;
    const double l = shadow.length * length, w = shadow.width * width;
    fill(canvas, shadow.colour, sx, sy, l, [&](double x, double y) {
        const double u = (x - sx) * c + (y - sy) * s, v = (y - sy) * c - (x - sx) * s;
        return std::hypot(std::max(std::abs(u) - (l - w) / 2, 0.0), v) <= w / 2;
    });
}

// The line runs along the body's axis and covers the body from end to end.
std::string alongTheBody(double angle, double length, double leads, bool matLines,
    std::optional<DrawnShadow> shadow, std::optional<DrawnBand> extraBand, bool darkEdge,
    double leadWidth)
{
    Canvas canvas = paper(640, 480, matLines ? Rgb { 40, 90, 60 } : Paper);
    if (matLines)
        fill(canvas, { 200, 210, 160 }, 320, 240, 400, [](double x, double y) {
            return std::abs(std::remainder(x - 20, 40)) <= 3.5
                || std::abs(std::remainder(y - 20, 40)) <= 3.5;
        });
    if (darkEdge)
        fill(canvas, { 70, 70, 75 }, 320, 0, 400, [](double, double y) { return y < 9; });
    const double cx = 330, cy = 250;
    if (shadow)
        drawShadow(canvas, *shadow, cx, cy, angle, length, length / 3);
    if (leadWidth > 0) {
        const double c = std::cos(angle * Pi / 180), s = std::sin(angle * Pi / 180);
        fill(canvas, { 90, 90, 90 }, cx, cy, length / 2 + leads, [&](double x, double y) {
            return std::abs((x - cx) * c + (y - cy) * s) <= length / 2 + leads
                && std::abs((y - cy) * c - (x - cx) * s) <= leadWidth / 2;
        });
    }
    std::vector<DrawnBand> bands = ThreeBands;
    if (extraBand)
        bands.push_back(*extraBand);
    DrawResistor(canvas, cx, cy, angle, length, length / 3, leads, bands);

    const PhotoLineProposal proposal = ProposePhotoLine(canvas.image());
    if (!proposal.proposed)
        return "nothing proposed";
    const PixelPoint a = proposal.first, b = proposal.second;
    const double dx = b.x - a.x, dy = b.y - a.y, lineLength = std::hypot(dx, dy);
    for (const double side : { -1.0, 1.0 }) {
        const PixelPoint end { cx + side * length / 2 * std::cos(angle * Pi / 180),
            cy + side * length / 2 * std::sin(angle * Pi / 180) };
        const double along = ((end.x - a.x) * dx + (end.y - a.y) * dy) / (lineLength * lineLength);
        const double off = std::abs((end.x - a.x) * dy - (end.y - a.y) * dx) / lineLength;
        if (!(off < length / 12))
            return "an end " + number(off) + " px off the line";
        if (!(along > -0.02 && along < 1.02))
            return "an end at " + number(along) + " of the line, beyond it";
    }
    return {};
}

bool drawnResistors()
{
    const struct
    {
        const char *name;
        double angle, length, leads;
        bool matLines;
        std::optional<DrawnShadow> shadow;
        std::optional<DrawnBand> extraBand = {};
        bool darkEdge = false;
        double leadWidth = 0; // dark leads this wide drawn under the thin ones
    } rows[] = {
        { "level, with leads", 0, 120, 60, false, {} },
        { "steep", 70, 120, 60, false, {} },
        { "diagonal, no leads", -35, 150, 0, false, {} },
        { "small", 20, 50, 30, false, {} },
        // A close-up: the body two thirds of the photo's height, its leads run off the edge.
        { "most of the photo long", 90, 320, 100, false, {} },
        // The lines of a cutting mat run into the body and join it to one another.
        { "on a cutting mat", 25, 120, 60, true, {} },
        // A hard light's shadow joins the body: the line must not run between the two.
        { "a dark shadow beside it", 15, 120, 60, false,
            DrawnShadow { { 60, 60, 58 }, 0.2, 0.7, 1, 1 } },
        // A warmer fill light shifts the shadow's hue as far as a pale paint.
        { "a tinted shadow beside it", -20, 120, 60, false,
            DrawnShadow { { 150, 145, 130 }, 0.2, 0.7, 1, 1 } },
        // The shadow of a lead, wider than the lead, runs on from the body's end: the blob is
        // no body until it is left out.
        { "a lead's shadow beside it", 10, 120, 60, false,
            DrawnShadow { { 60, 60, 58 }, 1.0, 0.45, 1.2, 0.6 } },
        // A band the colour of the ground cuts the body in two pieces of much the same size.
        { "a band that matches the ground", 15, 120, 60, false, {},
            DrawnBand { 0.12, Paper, 1.0 / 11 } },
        // A wide dark band, shadowy to the shadow step, cuts the lit body where it is not
        // a body's end.
        { "a wide dark band", -10, 150, 60, false, {}, DrawnBand { 0.1, { 20, 20, 20 }, 1.0 / 8 } },
        // The edge of a dark sheet along the photo's top, thin but as large as the part.
        { "a dark edge along the photo", 5, 120, 60, false, {}, {}, true },
        // Leads thick enough to stay in the blob and long enough to hold more of it than the
        // body: a lead is no body however long.
        { "thick long leads", 0, 120, 300, false, {}, {}, false, 18 },
    };
    Group group("proposed along drawn resistors");
    for (const auto &row : rows)
        group.add(row.name,
            alongTheBody(row.angle, row.length, row.leads, row.matLines, row.shadow, row.extraBand,
                row.darkEdge, row.leadWidth));
    return group.report();
}

// Two rendered photos side by side on white: a resistor in each.
std::string twoPhotosSideBySide(const std::string &data, Canvas &both)
{
    PpmImage a, b;
    for (const auto &[ppm, file] : { std::pair { &a, "render-beige-gold-tolerance.ppm" },
             std::pair { &b, "photo-beige-4-bands.ppm" } })
        if (!ReadPpm(data + "/" + file, *ppm))
            return std::string("cannot read ") + file;
    both = { a.width + b.width, std::max(a.height, b.height), {} };
    both.pixels.assign(std::size_t(both.width) * both.height * 3, 255);
    for (const auto &[ppm, left] : { std::pair { &a, 0 }, std::pair { &b, a.width } })
        for (int y = 0; y < ppm->height; ++y)
            std::copy_n(&ppm->pixels[std::size_t(y) * ppm->width * 3], ppm->width * 3,
                &both.pixels[(std::size_t(y) * both.width + left) * 3]);
    return {};
}

bool nothingProposed(const std::string &data)
{
    Group group("nothing proposed");
    auto check = [&](const char *name, const Canvas &canvas) {
        group.add(name, ProposePhotoLine(canvas.image()).proposed ? "a line proposed" : "");
    };
    check("bare paper", paper(640, 480));
    Canvas two = paper(640, 480);
    drawResistor(two, 200, 150, 10, 120, 40, 50);
    drawResistor(two, 420, 340, -20, 120, 40, 50);
    check("two resistors", two);
    // A second part a third the size of the first, leads and all, is still a second part.
    Canvas smaller = paper(640, 480);
    drawResistor(smaller, 220, 150, 10, 120, 40, 50);
    drawResistor(smaller, 420, 360, -20, 70, 24, 30);
    check("a second, smaller resistor", smaller);
    Canvas cut = paper(640, 480);
    drawResistor(cut, 40, 240, 0, 160, 50, 40);
    check("a body cut by the edge", cut);
    Canvas round = paper(640, 480);
    fill(round, { 40, 90, 200 }, 320, 240, 61,
        [](double x, double y) { return std::hypot(x - 320, y - 240) <= 60; });
    check("a round blob", round);
    // A body as long and wide as a body, but one colour from end to end: a lone band of a part
    // whose body matches the ground, not a body with bands.
    Canvas band = paper(640, 480);
    const double c = std::cos(20 * Pi / 180), s = std::sin(20 * Pi / 180);
    fill(band, { 220, 100, 40 }, 320, 240, 70, [&](double x, double y) {
        const double u = (x - 320) * c + (y - 240) * s, v = -(x - 320) * s + (y - 240) * c;
        return std::abs(u) <= 65 && std::abs(v) <= 18;
    });
    check("one colour from end to end", band);
    Canvas crossed = paper(640, 480);
    drawResistor(crossed, 320, 240, 30, 140, 44, 40);
    drawResistor(crossed, 320, 240, -40, 140, 44, 40);
    check("two bodies crossing", crossed);
    Canvas both;
    const std::string unread = twoPhotosSideBySide(data, both);
    if (unread.empty())
        check("two rendered photos side by side", both);
    else
        group.add("two rendered photos side by side", unread);
    return group.report();
}

bool degenerateImages()
{
    const std::uint8_t pixel[3] = { 200, 100, 50 };
    const Canvas thin = paper(4000, 2);
    const struct
    {
        const char *name;
        RgbImage image;
    } rows[] = {
        { "no pixels", {} },
        { "one pixel", { pixel, 1, 1, 3 } },
        // A row shorter than its pixels is no image.
        { "a row shorter than its pixel", { pixel, 1, 1, 2 } },
        { "4000 × 2 pixels", thin.image() },
    };
    Group group("degenerate images");
    for (const auto &row : rows)
        group.add(row.name, ProposePhotoLine(row.image).proposed ? "a line proposed" : "");
    return group.report();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::printf("usage: lineproposal_checks DATA-FOLDER\n");
        return 2;
    }
    try {
        bool passed = true;
        for (bool groupPassed : { renderedPhotos(argv[1]), drawnResistors(),
                 nothingProposed(argv[1]), degenerateImages() })
            passed = passed && groupPassed;
        return passed ? 0 : 1;
    } catch (const std::exception &error) {
        std::printf("FAIL: %s\n", error.what());
        return 1;
    }
}
