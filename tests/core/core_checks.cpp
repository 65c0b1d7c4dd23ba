// The core's exact checks without a test framework, so that they also run where there is no
// Qt: every reading against the integer oracle, and every pixel of the pictures against the
// picture model. Prints one line per check and its failures; exits 1 on any failure.

#include "coreoracle.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

bool report(
    const char *name, const std::vector<std::string> &failures, int checked, const char *unit)
{
    for (const std::string &failure : failures)
        std::printf("  %s\n", failure.c_str());
    std::printf("%s %s: %d %s\n", failures.empty() ? "PASS" : "FAIL", name, checked, unit);
    return failures.empty();
}

} // namespace

int main()
{
    try {
        int readings = 0, pictures = 0;
        auto readingFailures = CoreOracle::checkEverySelection(readings);
        // 3 bands: 10 × 10 × 12; 4 bands: × 8 tolerances; 5 bands: × 10 third digits.
        if (readings != 1'200 + 9'600 + 96'000)
            readingFailures.push_back("read " + std::to_string(readings) + " selections");
        const bool readingPassed = report("reading", readingFailures, readings, "selections");
        const auto pictureFailures = CoreOracle::checkPictures(pictures);
        const bool picturePassed
            = report("picture", pictureFailures, pictures, "pictures, every pixel");
        const bool passed = readingPassed && picturePassed;
        return passed ? 0 : 1;
    } catch (const std::exception &error) {
        std::printf("FAIL: %s\n", error.what());
        return 1;
    }
}
