#pragma once

#include "photo/colour.h"
#include "photo/types.h"

#include <array>
#include <vector>

namespace Photo {

// From the bands found along the line to the likeliest reading of them.

// How far a band's colour, balanced to daylight, lies from each real paint (CIEDE2000), with
// a penalty where its sheen (over the body's) does not fit a metallic or a lacquered paint.
std::array<double, BandColorCount> PaintDistances(const LinearRgb &colour, double sheen);

// How likely a reading is right, from what the reader knows of it: a logistic model over a
// few inputs, trained on the tuning sets by tools/photomodel/sureness.py
// (photo/surenessmodel.inc). The inputs, as the model and its training see them:
inline constexpr int SurenessInputCount = 17;
extern const std::array<const char *, SurenessInputCount> SurenessInputNames;
std::array<double, SurenessInputCount> SurenessInputs(const ReadingEvidence &evidence);
double ProbabilityRight(const ReadingEvidence &evidence);

// Whatever the model says, a reading of three bands is never sure (a faint gold or silver band
// may have gone unseen), nor one with a band twice as wide as the middle one (two bands run
// together, or a shadow beside one), nor one with a tolerance band taken to be where none was
// seen, nor one that another reading nearly ties.
bool MayBeSure(const ReadingEvidence &evidence);

// Sets the choice's confidence (the probability) and sureness from its evidence: sure where it
// may be and the probability is at least the model's threshold, set to leave 95 % of the
// tuning sets' wrong readings unsure.
void JudgeSureness(ReadingChoice &choice);

struct FoundBand
{
    double from = 0; // along the line, as fractions
    double to = 0;
    std::array<double, BandColorCount> distances {}; // indexed by BandColor
    bool measured = false; // its colour is known: lab holds it, balanced to daylight
    Lab lab;
};

// Every reading the code allows for 3 to 5 bands in both directions, costed by how far each
// band is from its paint, plus what the code makes likely: the wider gap before the tolerance
// band, the bands bunched towards the reading's start when there are three, a value in its
// E series, a first digit that is not black, a common tolerance and multiplier.
ReadingChoice ChooseReading(const std::vector<FoundBand> &bands, double bodyFrom, double bodyTo);

// No reading ChooseReading makes of these bands costs less: each band at its nearest paint, the
// gaps telling the most they can, and nothing paid for the code's likelihoods.
double LeastReadingCost(const std::vector<FoundBand> &bands);

} // namespace Photo
