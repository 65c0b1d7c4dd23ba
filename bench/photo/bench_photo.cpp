// The photo reader over the rendered set (tools/photoset/render.sh): how many bands and
// resistors it reads right, how often a wrong reading says it is unsure, and how long one
// photo takes. Over real photos (bench/photo/real/export.sh: a folder of sets, or one set),
// per set: how often the proposal is right, how often the right reading is at least among
// those offered, and how unsure it says it is. With --proposal, per set: how often a line is
// proposed on opening (ProposePhotoLine) for a photo of one resistor, how often the proposed
// line reads right, and how often one is proposed for a photo of several.
//   bench_photo <set folder | folder of real sets> [-v]
//   bench_photo <set folder | folder of real sets> --proposal [-v]
//   bench_photo <set folder> --features    each band's colour, for tools/photomodel/train.py
//   bench_photo <set folder> --sureness    each reading's inputs to the model of sureness, for
//                                          tools/photomodel/sureness.py

#include "photo/bandreader.h"
#include "photo/lineproposal.h"
#include "photo/profile.h"
#include "photo/reading.h"
#include "tests/core/ppm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::map<std::string, BandColor> &colourNames()
{
    // Built once, on first use. The keys are the spelling used in the bands column of truth.tsv,
    // and nameOf searches the same table backwards, so both directions stay in step.
    static const std::map<std::string, BandColor> names {
        { "black", BandColor::Black },
        { "brown", BandColor::Brown },
        { "red", BandColor::Red },
        { "orange", BandColor::Orange },
        { "yellow", BandColor::Yellow },
        { "green", BandColor::Green },
        { "blue", BandColor::Blue },
        { "violet", BandColor::Violet },
        { "grey", BandColor::Grey },
        { "white", BandColor::White },
        { "gold", BandColor::Gold },
        { "silver", BandColor::Silver },
    };
    return names;
}

// Searches the table by value; a colour that is not in it prints as "?".
std::string nameOf(BandColor c)
{
    for (const auto &[name, colour] : colourNames())
        if (colour == c)
            return name;
    return "?";
}

std::string join(const std::vector<BandColor> &colors)
{
    std::string s;
    // The text is empty only before the first name, so the comma goes between names:
    // "yellow,violet,red".
    for (BandColor c : colors)
        s += (s.empty() ? "" : ",") + nameOf(c);
    return s;
}

// An empty part in the middle is kept, but one after the last separator is not: "a,,b" gives three
// parts, "a,b," gives two. An empty string gives none.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

double percent(int part, int whole)
{
    // With nothing to count the share is 0, as when no reading was wrong, instead of a division by
    // zero.
    return whole ? 100.0 * part / whole : 0.0;
}

// Runs take five times; its median time counts, so that a busy machine spoils less.
template <typename Take> auto timed(Take take, std::vector<double> &times)
{
    decltype(take()) result;
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = take();
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(runs.begin(), runs.begin() + 2, runs.end());
    times.push_back(runs[2]);
    return result;
}

PhotoResult timedRead(const PpmImage &image, PixelPoint a, PixelPoint b, std::vector<double> &times)
{
    const RgbImage rgb { image.pixels.data(), image.width, image.height, image.width * 3 };
    return timed([&] { return ReadBandsFromPhoto(rgb, a, b); }, times);
}

// Takes the first line off the stream, which leaves it at the first photo's row for the caller. A
// file that does not open gives no columns.
std::vector<std::string> readHeader(std::ifstream &truthFile)
{
    std::string line;
    std::getline(truthFile, line);
    return split(line, '\t');
}

// One photo of a set and its truth: the bands in reading order, the line from a to b.
struct Row
{
    std::vector<std::string> fields;
    std::function<const std::string &(const std::string &)> field;
    PpmImage image;
    std::vector<BandColor> truth;
    PixelPoint a, b;
};

// Calls take(row) for each photo of the set whose PPM reads; a PPM that does not read ends
// it with 1, or is passed over where skipUnreadable. A rendered set's line is ax..by, a real
// one's x1..y2.
template <typename Take> int forEachPhoto(const std::string &folder, bool skipUnreadable, Take take)
{
    std::ifstream truthFile(folder + "/truth.tsv");
    const std::vector<std::string> columns = readHeader(truthFile);
    const bool rendered = std::find(columns.begin(), columns.end(), "fromA") != columns.end();
    std::string line;
    while (std::getline(truthFile, line)) {
        Row row;
        row.fields = split(line, '\t');
        // An empty last field (a real row with no note) leaves no part after its tab.
        if (row.fields.size() + 1 == columns.size() && !line.empty() && line.back() == '\t')
            row.fields.emplace_back();
        if (row.fields.size() < columns.size())
            continue;
        row.field = [&columns, &row](const std::string &name) -> const std::string & {
            static const std::string none;
            const auto at = std::find(columns.begin(), columns.end(), name);
            return at == columns.end() ? none : row.fields[std::size_t(at - columns.begin())];
        };
        const std::string path = folder + "/" + row.field("name") + ".ppm";
        if (!ReadPpm(path, row.image)) {
            if (skipUnreadable)
                continue;
            std::cerr << "cannot read " << path << "\n";
            return 1;
        }
        for (const std::string &name : split(row.field("bands"), ','))
            row.truth.push_back(colourNames().at(name));
        row.a = { std::stod(row.field(rendered ? "ax" : "x1")),
            std::stod(row.field(rendered ? "ay" : "y1")) };
        row.b = { std::stod(row.field(rendered ? "bx" : "x2")),
            std::stod(row.field(rendered ? "by" : "y2")) };
        take(row);
    }
    return 0;
}

// A real set's truth names the bands in reading order only: a reading is right when it names
// the same colours in the same order, whichever end of the line it starts from.
int realSet(const std::string &folder, bool verbose)
{
    int photos = 0, right = 0, offered = 0, wrong = 0, wrongUnsure = 0, rightUnsure = 0;
    std::vector<double> times;
    std::vector<std::string> wrongLines;
    const int read = forEachPhoto(folder, false, [&](const Row &row) {
        const std::vector<BandColor> &truth = row.truth;
        const PhotoResult result = timedRead(row.image, row.a, row.b, times);

        ++photos;
        const bool isRight = result.found && result.reading.colors == truth;
        const bool amongOffered = isRight || (!result.sure && result.otherDirection.colors == truth)
            || std::any_of(result.doubts.begin(), result.doubts.end(),
                [&](const BandDoubt &d) { return d.reading.colors == truth; });
        right += isRight;
        offered += amongOffered;
        if (isRight) {
            rightUnsure += !result.sure;
        } else {
            ++wrong;
            wrongUnsure += !result.sure;
            if (verbose) {
                char buffer[512];
                std::snprintf(buffer, sizeof buffer,
                    "  %s/%s.ppm (%s)\n    truth %s  read %s  %s%s", folder.c_str(),
                    row.field("name").c_str(), row.field("path").c_str(), join(truth).c_str(),
                    result.found ? join(result.reading.colors).c_str() : "nothing",
                    result.sure ? "SURE" : "unsure", amongOffered ? ", right one offered" : "");
                std::string text = buffer;
                for (const PhotoBand &band : result.bands) {
                    std::snprintf(buffer, sizeof buffer, "\n      %.3f-%.3f %s (%s) %.2f",
                        band.from, band.to, nameOf(band.color).c_str(),
                        nameOf(band.nextBest).c_str(), band.confidence);
                    text += buffer;
                }
                wrongLines.push_back(text);
            }
        }
    });
    if (read != 0)
        return read;
    if (!photos) {
        std::cerr << "no photos in " << folder << "\n";
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%-28s photos %4d  right %5.1f %%  offered %5.1f %%  wrong unsure %5.1f %% (%d of %d)  "
        "right unsure %5.1f %%  ms median %.2f max %.2f\n",
        std::filesystem::path(folder).filename().c_str(), photos, percent(right, photos),
        percent(offered, photos), percent(wrongUnsure, wrong), wrongUnsure, wrong,
        percent(rightUnsure, right), times[times.size() / 2], times.back());
    for (const std::string &text : wrongLines)
        std::printf("%s\n", text.c_str());
    return 0;
}

// For tools/photomodel/train.py: each band's balanced colour and sheen with its true colour,
// from the photos where as many bands were found as the truth holds, read in the direction
// whose colours fit the truth best.
int features(const std::string &folder)
{
    using namespace Photo;
    return forEachPhoto(folder, true, [&](const Row &row) {
        const std::vector<BandColor> &truth = row.truth;
        const RgbImage rgb { row.image.pixels.data(), row.image.width, row.image.height,
            row.image.width * 3 };
        const Profile profile = SampleProfile(rgb, row.a, row.b);
        const BodySpan body = FindBody(profile);
        const std::vector<BandRun> runs = FindBands(profile, body);
        if (runs.size() != truth.size())
            return;
        double cost[2] = { 0, 0 };
        for (int d = 0; d < 2; ++d)
            for (std::size_t k = 0; k < runs.size(); ++k) {
                const BandRun &run = runs[d == 0 ? k : runs.size() - 1 - k];
                cost[d] += PaintDistances(run.colour, run.sheen)[std::size_t(truth[k])];
            }
        const bool rendered = !row.field("fromA").empty();
        const bool forward = rendered ? row.field("fromA") == "1" : cost[0] <= cost[1];
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const BandRun &run = runs[forward ? k : runs.size() - 1 - k];
            const Lab lab = ToLab(run.colour);
            std::printf("%s\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.3f\n",
                std::filesystem::path(folder).filename().c_str(), row.field("name").c_str(),
                nameOf(truth[k]).c_str(), lab.L, lab.a, lab.b, run.sheen);
        }
    });
}

// For tools/photomodel/sureness.py: each reading's inputs to the model of sureness, with
// whether it is right (for a rendered photo, the direction too) and whether it may be sure at
// all, for every photo read at all.
int surenessInputs(const std::string &folder)
{
    using namespace Photo;
    std::printf("set\tname\tright\tmayBeSure");
    for (const char *name : SurenessInputNames)
        std::printf("\t%s", name);
    std::printf("\n");
    return forEachPhoto(folder, true, [&](const Row &row) {
        const RgbImage rgb { row.image.pixels.data(), row.image.width, row.image.height,
            row.image.width * 3 };
        const PhotoResult result = ReadBandsFromPhoto(rgb, row.a, row.b);
        if (!result.found)
            return;
        const bool rendered = !row.field("fromA").empty();
        const bool right = result.reading.colors == row.truth
            && (!rendered || result.reading.fromFirstPoint == (row.field("fromA") == "1"));
        std::printf("%s\t%s\t%d\t%d", std::filesystem::path(folder).filename().c_str(),
            row.field("name").c_str(), right ? 1 : 0, MayBeSure(result.evidence) ? 1 : 0);
        for (const double input : SurenessInputs(result.evidence))
            std::printf("\t%.4g", input);
        std::printf("\n");
    });
}

// One photo as the proposal bench sees it.
struct ProposedPhoto
{
    int rows = 0;
    bool several = false;
    bool proposed = false, right = false, sure = false, rightByHand = false;
    std::string text; // for -v
};

// Proposes a line for the row's photo and reads along it, and along the dragged line.
void propose(
    const Row &row, const std::string &key, ProposedPhoto &photo, std::vector<double> &times)
{
    const RgbImage rgb { row.image.pixels.data(), row.image.width, row.image.height,
        row.image.width * 3 };
    const PhotoLineProposal proposal = timed([&] { return ProposePhotoLine(rgb); }, times);
    photo.proposed = proposal.proposed;
    photo.rightByHand = ReadBandsFromPhoto(rgb, row.a, row.b).reading.colors == row.truth;
    std::string got = "nothing";
    if (proposal.proposed) {
        const PhotoResult result = ReadBandsFromPhoto(rgb, proposal.first, proposal.second);
        photo.right = result.found && result.reading.colors == row.truth;
        photo.sure = result.sure;
        got = result.found ? join(result.reading.colors) : "no bands";
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
        "  %s (%s)\n    truth %s  line %.0f,%.0f-%.0f,%.0f  proposed %s %.0f,%.0f-%.0f,%.0f  "
        "read %s%s%s",
        row.field("name").c_str(), key.c_str(), join(row.truth).c_str(), row.a.x, row.a.y, row.b.x,
        row.b.y, proposal.proposed ? "yes" : "no", proposal.first.x, proposal.first.y,
        proposal.second.x, proposal.second.y, got.c_str(), photo.sure ? " SURE" : "",
        photo.rightByHand ? ", the dragged line reads right" : "");
    photo.text = buffer;
}

// Each photo once: a real set's photo of several resistors has a row for each resistor read
// from it, with the same path, and a note that says so. A line is rightly proposed only for a
// photo of one; it reads right where the reader, given that line, names the true colours in
// their order.
int proposalSet(const std::string &folder, bool verbose)
{
    std::map<std::string, ProposedPhoto> photos;
    std::vector<double> times;
    const int read = forEachPhoto(folder, false, [&](const Row &row) {
        const std::string key = row.field("path").empty() ? row.field("name") : row.field("path");
        ProposedPhoto &photo = photos[key];
        photo.several = photo.several || row.field("note").rfind("several resistors", 0) == 0
            || photo.rows > 0;
        if (photo.rows++ == 0)
            propose(row, key, photo, times);
    });
    if (read != 0)
        return read;
    if (photos.empty()) {
        std::cerr << "no photos in " << folder << "\n";
        return 1;
    }
    int single = 0, proposed = 0, right = 0, rightSure = 0, wrongSure = 0, byHand = 0,
        byHandProposed = 0, several = 0, proposedOnSeveral = 0;
    std::vector<std::string> lines;
    for (const auto &[key, photo] : photos) {
        if (photo.several) {
            ++several;
            proposedOnSeveral += photo.proposed;
            if (verbose && photo.proposed)
                lines.push_back(photo.text + "  (several resistors)");
            continue;
        }
        ++single;
        proposed += photo.proposed;
        right += photo.right;
        rightSure += photo.right && photo.sure;
        wrongSure += photo.proposed && !photo.right && photo.sure;
        byHand += photo.rightByHand;
        byHandProposed += photo.rightByHand && photo.proposed;
        if (verbose && !photo.right)
            lines.push_back(photo.text);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-28s one resistor %4d: proposed %5.1f %%  reads right %5.1f %% (%d; %.1f %% of "
                "proposed; %d sure)  wrong sure %d  dragged line right %5.1f %% (%.1f %% of "
                "proposed)  |  several %3d: proposed %5.1f %% (%d)  |  ms median %.2f max %.2f\n",
        std::filesystem::path(folder).filename().c_str(), single, percent(proposed, single),
        percent(right, single), right, percent(right, proposed), rightSure, wrongSure,
        percent(byHand, single), percent(byHandProposed, proposed), several,
        percent(proposedOnSeveral, several), proposedOnSeveral, times[times.size() / 2],
        times.back());
    for (const std::string &text : lines)
        std::printf("%s\n", text.c_str());
    return 0;
}

// Stricter than realSet: a rendered set knows which end the reading starts from, so a reading is
// right only if its direction fits too. The failures are also sorted by kind.
int renderedSet(const std::string &folder, bool verbose)
{
    int photos = 0, resistorsRight = 0, bandsTotal = 0, bandsRight = 0, wrong = 0, wrongFlagged = 0,
        rightUnsure = 0, notFound = 0, countWrong = 0, directionWrong = 0, bodyWrong = 0;
    std::vector<double> times;
    const int read = forEachPhoto(folder, false, [&](const Row &row) {
        const std::vector<BandColor> &truth = row.truth;
        const bool truthFromFirst = row.field("fromA") == "1";
        const PhotoResult result = timedRead(row.image, row.a, row.b, times);

        ++photos;
        bandsTotal += int(truth.size());
        const std::vector<BandColor> &got = result.reading.colors;
        bool right = result.found && got.size() == truth.size();
        if (!result.found)
            ++notFound;
        else if (got.size() != truth.size())
            ++countWrong;
        else {
            // Bands are compared in the line's order, so that a wrong direction does not
            // also count as wrong colours.
            std::vector<BandColor> gotAlong = got, truthAlong = truth;
            // Say the truth is yellow, violet, red, gold from a, and the reading is gold, red,
            // violet, yellow from b. Turned round, the reading matches: all four bands count as
            // right, while the resistor counts as wrong, by direction only.
            if (!result.reading.fromFirstPoint)
                std::reverse(gotAlong.begin(), gotAlong.end());
            if (!truthFromFirst)
                std::reverse(truthAlong.begin(), truthAlong.end());
            // Only readings with the right number of bands get here. The bands of all other photos
            // are in bandsTotal already and so count as missed.
            for (std::size_t i = 0; i < truth.size(); ++i)
                bandsRight += gotAlong[i] == truthAlong[i];
            right = got == truth && result.reading.fromFirstPoint == truthFromFirst;
            if (result.reading.fromFirstPoint != truthFromFirst && gotAlong == truthAlong)
                ++directionWrong;
        }
        const std::string body = result.body == BodyPaint::Blue ? "blue" : "beige";
        // The reader knows two paints; a body of another (light green) has no right answer.
        const bool bodyKnown = row.field("body") == "beige" || row.field("body") == "blue";
        // Counted apart from the reading: a resistor can be right although its body paint is not.
        if (result.found && bodyKnown && body != row.field("body"))
            ++bodyWrong;
        if (right) {
            ++resistorsRight;
            rightUnsure += !result.sure;
        } else {
            ++wrong;
            wrongFlagged += !result.sure;
        }
        if (verbose && !right) {
            std::printf("%s %s truth %s%s  got %s%s%s  %s  bands %zu conf %.2f  [%s K %s exp %s "
                        "blur %s noise %s q %s]\n",
                row.field("name").c_str(), row.field("body").c_str(), join(truth).c_str(),
                truthFromFirst ? "" : " (from b)", result.found ? join(got).c_str() : "nothing",
                result.reading.fromFirstPoint ? "" : " (from b)",
                !bodyKnown || body == row.field("body") ? "" : " body wrong",
                result.sure ? "SURE" : "unsure", result.bands.size(), result.confidence,
                row.field("kelvin").c_str(), "", row.field("exposure").c_str(),
                row.field("blur").c_str(), row.field("noise").c_str(),
                row.field("quality").c_str());
            for (const PhotoBand &band : result.bands)
                std::printf("    %.3f-%.3f %s (%s) %.2f\n", band.from, band.to,
                    nameOf(band.color).c_str(), nameOf(band.nextBest).c_str(), band.confidence);
        }
    });
    if (read != 0)
        return read;
    if (!photos) {
        std::cerr << "no photos in " << folder << "\n";
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("photos %d\n", photos);
    std::printf("bands right        %5.1f %% (%d of %d)\n", percent(bandsRight, bandsTotal),
        bandsRight, bandsTotal);
    std::printf(
        "resistors right    %5.1f %% (%d)\n", percent(resistorsRight, photos), resistorsRight);
    std::printf("wrong, flagged     %5.1f %% (%d of %d wrong)\n", percent(wrongFlagged, wrong),
        wrongFlagged, wrong);
    std::printf(
        "right, but unsure  %5.1f %% (%d)\n", percent(rightUnsure, resistorsRight), rightUnsure);
    // These three do not add up to all the wrong ones: what remains had the right number of bands
    // but a wrong colour among them.
    std::printf("  of the wrong: %d found nothing, %d wrong band count, %d only the direction\n",
        notFound, countWrong, directionWrong);
    std::printf("body paint wrong   %d\n", bodyWrong);
    std::printf(
        "ms a photo         median %.2f, max %.2f\n", times[times.size() / 2], times.back());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_photo <set folder | folder of real sets> [--proposal] [-v]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool proposal = argc > 2 && std::string(argv[2]) == "--proposal";
    const bool verbose = argc > 2 && std::string(argv[argc - 1]) == "-v";
    if (argc > 2 && std::string(argv[2]) == "--features")
        return features(folder);
    if (argc > 2 && std::string(argv[2]) == "--sureness")
        return surenessInputs(folder);
    namespace fs = std::filesystem;
    if (fs::exists(folder + "/truth.tsv")) {
        std::ifstream truthFile(folder + "/truth.tsv");
        const std::vector<std::string> columns = readHeader(truthFile);
        const bool real = std::find(columns.begin(), columns.end(), "fromA") == columns.end();
        if (proposal)
            return proposalSet(folder, verbose);
        return real ? realSet(folder, verbose) : renderedSet(folder, verbose);
    }
    std::vector<std::string> sets;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (fs::exists(entry.path() / "truth.tsv"))
            sets.push_back(entry.path().string());
    if (sets.empty()) {
        std::cerr << "no truth.tsv in " << folder << " nor in its folders\n";
        return 1;
    }
    std::sort(sets.begin(), sets.end());
    int status = 0;
    for (const std::string &set : sets)
        status |= proposal ? proposalSet(set, verbose) : realSet(set, verbose);
    return status;
}
