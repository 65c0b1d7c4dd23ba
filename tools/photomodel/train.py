#!/usr/bin/env python3
"""Measures how each band colour looks in real photos and writes the reader's colour model.

Input: feature files written by `bench_photo <set folder> --features`, one line a band whose
set, photo, true colour, balanced CIELAB (L, a, b) and sheen ratio the reader measured where it
found as many bands as the truth holds. Output: photo/paintmodel.inc, one row a colour: the
median and spread (from the median absolute deviation) of L, a, b and log sheen, pulled towards
a prior of paints as printed, so that a colour seen rarely still has a sensible place; and how
its L, a and b go together (a darker band of a paint is often a weaker one too). Each set (a
camera and its light) weighs the same, however many photos it holds.

    tools/photomodel/train.py features.tsv [more.tsv ...] > photo/paintmodel.inc
    tools/photomodel/train.py --prior > photo/paintmodel.inc     (the prior alone)

Only sets used for tuning go in; held-out sets stay out (bench/photo/real/sets.tsv).
"""

import math
import sys

COLOURS = ["black", "brown", "red", "orange", "yellow", "green", "blue", "violet", "grey",
           "white", "gold", "silver"]
ENUM = ["Black", "Brown", "Red", "Orange", "Yellow", "Green", "Blue", "Violet", "Grey", "White",
        "Gold", "Silver"]

# Paints as printed, sRGB under daylight, and whether they shine (gold and silver do).
PRIOR = {
    "black": ((34, 31, 30), False),
    "brown": ((105, 52, 32), False),
    "red": ((186, 34, 32), False),
    "orange": ((226, 108, 32), False),
    "yellow": ((232, 196, 42), False),
    "green": ((38, 132, 64), False),
    "blue": ((38, 72, 168), False),
    "violet": ((118, 58, 138), False),
    "grey": ((126, 126, 124), False),
    "white": ((236, 234, 226), False),
    "gold": ((186, 146, 62), True),
    "silver": ((188, 190, 194), True),
}
PRIOR_WEIGHT = 1  # as many sets' worth
MIN_PER_SET = 3  # bands of a colour a set must hold to count
PRIOR_SPREAD = (12.0, 10.0, 12.0, 0.5)
FLOOR = (4.0, 3.0, 4.0, 0.15)
# The correlations are shrunk by this share towards none: a set's few bands of a colour may
# line up by chance.
SHRINK = 0.3
# Fewer bands of a colour than this, over all sets, tell no correlation.
MIN_FOR_CORRELATION = 10


def linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def lab(rgb):
    r, g, b = (linear(c) for c in rgb)
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = f(x), f(y), f(z)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def median(values):
    s = sorted(values)
    n = len(s)
    return s[n // 2] if n % 2 else 0.5 * (s[n // 2 - 1] + s[n // 2])


def correlations(sets):
    """L with a, L with b, a with b, from each band's deviation from its set's median."""
    deviations = []
    for seen in sets:
        centre = [median([s[k] for s in seen]) for k in range(3)]
        deviations += [[s[k] - centre[k] for k in range(3)] for s in seen]
    if len(deviations) < MIN_FOR_CORRELATION:
        return (0.0, 0.0, 0.0)
    n = len(deviations)
    mean = [sum(d[k] for d in deviations) / n for k in range(3)]
    cov = [[sum((d[i] - mean[i]) * (d[j] - mean[j]) for d in deviations) / (n - 1)
            for j in range(3)] for i in range(3)]
    r = [(1 - SHRINK) * cov[i][j] / math.sqrt(cov[i][i] * cov[j][j])
         if cov[i][i] > 0 and cov[j][j] > 0 else 0.0
         for i, j in ((0, 1), (0, 2), (1, 2))]
    return tuple(r)


def main():
    # Each set is one camera and light: a colour's place is the mean of the sets' medians, and
    # its spread holds both how the sets differ and how each scatters, so that the set with the
    # most photos does not make the model its own.
    by_set = {c: {} for c in COLOURS}
    prior_only = "--prior" in sys.argv[1:]
    for path in [] if prior_only else sys.argv[1:]:
        with open(path) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) < 7 or fields[2] not in by_set:
                    continue
                L, a, b, sheen = (float(v) for v in fields[3:7])
                by_set[fields[2]].setdefault(fields[0], []).append(
                    (L, a, b, math.log(max(sheen, 1e-3))))
    print("// Written by tools/photomodel/train.py from %s; do not edit."
          % ("the prior alone" if prior_only else
             ", ".join(sorted({p.split("/")[-1] for p in sys.argv[1:]}))))
    for colour, name in zip(COLOURS, ENUM):
        rgb, metallic = PRIOR[colour]
        prior = lab(rgb) + (math.log(2.0) if metallic else 0.0,)
        sets = [s for s in by_set[colour].values() if len(s) >= MIN_PER_SET]
        n = sum(len(s) for s in by_set[colour].values())
        mean, spread = [], []
        for k in range(4):
            medians = [median([s[k] for s in seen]) for seen in sets]
            within = [1.4826 * median([abs(s[k] - m) for s in seen]) for seen, m in zip(sets, medians)]
            # The prior counts as PRIOR_WEIGHT sets with its own spread.
            points = medians + [prior[k]] * PRIOR_WEIGHT
            centre = sum(points) / len(points)
            between = sum((p - centre) ** 2 for p in points) / len(points)
            scatter = (sum(w * w for w in within) + PRIOR_WEIGHT * PRIOR_SPREAD[k] ** 2) \
                / (len(within) + PRIOR_WEIGHT)
            mean.append(centre)
            spread.append(max(FLOOR[k], math.sqrt(between + scatter)))
        r = correlations(sets)
        print("{ BandColor::%s, { %.1f, %.1f, %.1f }, { %.1f, %.1f, %.1f }, { %.2f, %.2f, %.2f }, "
              "%.2f, %.2f }, // %d bands from %d sets"
              % (name, mean[0], mean[1], mean[2], spread[0], spread[1], spread[2], r[0], r[1],
                 r[2], mean[3], spread[3], n, len(sets)))


if __name__ == "__main__":
    main()
