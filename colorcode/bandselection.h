#pragma once

// What the window's controls hold, gathered afresh for each update. The defaults are the
// state at start-up: five bands, every list at its first item.
struct TBandSelection
{
    int count = 5;
    int d1 = 0; // index into DigitColors
    int d2 = 0;
    int d3 = 0;
    int m = 0; // index into MultiplierColors
    int t = 0; // index into ToleranceColors
    bool thirdDigitShown = true;
    bool toleranceShown = true;
};
