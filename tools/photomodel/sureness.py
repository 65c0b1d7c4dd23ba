#!/usr/bin/env python3
"""Trains the photo reader's model of sureness and writes photo/surenessmodel.inc.

Builds bench_photo, has it write each reading's inputs with whether it is right
(`bench_photo <set> --sureness`) for the tuning sets only (the real sets whose role in
bench/photo/real/sets.tsv is tuning; not the renders, whose paints lie further from photos and
whose wrong readings, many and clear, would set the threshold for photos), and fits a logistic regression
of being right on a few of the inputs (INPUTS below). The threshold of sureness is set by leaving
one set out at a time: it leaves at least 95 % of the wrong readings unsure when each set is
judged by a model trained without it. Readings the reader never calls sure (MayBeSure in
photo/reading.cpp: three bands, bands unlike, a tolerance band not seen) count as unsure. The
weights are then fitted on all the tuning sets. One command, to run again whenever the reader
changes (the default build configured, `cmake --preset default`):

    tools/photomodel/sureness.py [--choose] [real sets' folder, default build/realphotos]

With --choose the inputs are chosen afresh, one at a time, the one kept next being the one that
then leaves the fewest right readings unsure, left out as the threshold is.

Python 3, standard library only.
"""

import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.path.join(ROOT, "build", "default", "bench", "photo", "bench_photo")
OUTPUT = os.path.join(ROOT, "photo", "surenessmodel.inc")

WRONG_UNSURE = 0.95  # of the wrong readings left unsure, at least
MOST_INPUTS = 6  # a few inputs: the sets are small, and each input must earn its place
# The inputs the model takes, as --choose chose them once: chosen afresh at each training, they
# change with small changes to the reader, and sureness with them where the weights alone would
# hardly move.
# Chosen again once the reader took the light from a lead, read a silver multiplier that went
# unseen and weighed the bands' spacing: the body light and the widths' ratio, kept before, no
# longer earned their places, and the body's length in samples and the margin to the next
# reading did.
INPUTS = ("meanFit", "fiveBands", "priors", "logBodySamples", "margin", "worstFit")
# An input is kept only if it leaves this share fewer right readings unsure.
LEAST_GAIN = 0.005
RIDGE = 1.0  # the L2 penalty on the standardised weights: keeps few photos from steering
# Inputs whose weight must not be negative: a clearer margin never makes a reading less likely;
# and must not be positive: nor a poorer fit, a rarer value or more runs left out a likelier one.
RISING = ("margin", "nextMargin", "directionMargin", "runsMargin")
FALLING = ("worstFit", "meanFit", "priors", "dropped")
# Each set (a camera and its light) weighs as the square root of its size over its readings:
# the largest kit must not make the model its own, nor nine photos steer it.
SET_WEIGHT_POWER = 0.5


def tuning_sets(real):
    sets = []
    with open(os.path.join(ROOT, "bench", "photo", "real", "sets.tsv")) as f:
        columns = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            if row["role"].startswith("tuning"):
                sets.append(os.path.join(real, row["set"]))
    return sets


def read_inputs(folders):
    """The inputs' names, and per set its rows of (right, inputs, may be sure)."""
    names, by_set = None, {}
    for folder in folders:
        out = subprocess.run([BENCH, folder, "--sureness"], check=True, capture_output=True,
                             text=True).stdout.splitlines()
        names = out[0].split("\t")[4:]
        rows = [line.split("\t") for line in out[1:]]
        by_set[os.path.basename(folder.rstrip("/"))] = [
            (int(r[2]), [float(v) for v in r[4:]], r[3] == "1") for r in rows]
    return names, by_set


def solve(a, b):
    """a x = b by Gaussian elimination with partial pivoting; a is small and positive definite."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            for k in range(c, n + 1):
                m[r][k] -= f * m[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


def fit(rows, chosen):
    """Weighted, ridged logistic regression on the chosen inputs: (bias, weights) in the inputs'
    own units. rows: (right, inputs, weight)."""
    total = sum(w for _, _, w in rows)
    mean = [sum(w * x[i] for _, x, w in rows) / total for i in chosen]
    scale = [math.sqrt(sum(w * (x[i] - mu) ** 2 for _, x, w in rows) / total) or 1.0
             for i, mu in zip(chosen, mean)]
    data = [(y, [1.0] + [(x[i] - mu) / s for i, mu, s in zip(chosen, mean, scale)], w)
            for y, x, w in rows]
    k = len(chosen) + 1
    beta = [0.0] * k
    for _ in range(25):
        grad = [0.0] * k
        hess = [[0.0] * k for _ in range(k)]
        for y, z, w in data:
            p = 1.0 / (1.0 + math.exp(-max(-30.0, min(30.0, sum(b * v for b, v in zip(beta, z))))))
            for i in range(k):
                grad[i] += w * (y - p) * z[i]
                for j in range(i, k):
                    hess[i][j] += w * p * (1 - p) * z[i] * z[j]
        for i in range(k):
            for j in range(i):
                hess[i][j] = hess[j][i]
        for i in range(1, k):
            grad[i] -= RIDGE * beta[i]
            hess[i][i] += RIDGE
        step = solve(hess, grad)
        beta = [b + s for b, s in zip(beta, step)]
        if max(abs(s) for s in step) < 1e-9:
            break
    weights = [b / s for b, s in zip(beta[1:], scale)]
    bias = beta[0] - sum(w * mu for w, mu in zip(weights, mean))
    return bias, weights


def probability(model, chosen, x):
    bias, weights = model
    z = bias + sum(w * x[i] for w, i in zip(weights, chosen))
    return 1.0 / (1.0 + math.exp(-max(-30.0, min(30.0, z))))


def weighted(by_set, sets):
    rows = []
    for s in sets:
        weight = len(by_set[s]) ** SET_WEIGHT_POWER / len(by_set[s])
        rows += [(y, x, weight) for y, x, _ in by_set[s]]
    return rows


def threshold(scored):
    """The least probability of sureness that leaves WRONG_UNSURE of the wrong readings unsure;
    scored: (right, probability, may be sure)."""
    wrong = sorted(p for y, p, may in scored if not y and may)
    wrong_total = sum(1 for y, _, _ in scored if not y)
    allowed = int(math.floor((1 - WRONG_UNSURE) * wrong_total + 1e-9))  # wrong ones left sure
    if allowed >= len(wrong):
        return 0.0
    # Sure from just above the highest wrong reading that must stay unsure.
    return math.nextafter(wrong[len(wrong) - 1 - allowed], 1.0)


def left_out(by_set, chosen):
    """Each set scored by the model trained without it: (right, probability, may be sure) per
    reading, per set."""
    scored = {}
    for s in by_set:
        model = fit(weighted(by_set, [t for t in by_set if t != s]), chosen)
        scored[s] = [(y, probability(model, chosen, x), may) for y, x, may in by_set[s]]
    return scored


def right_unsure(scored, t):
    right = [(p, may) for y, p, may in scored if y]
    return sum(1 for p, may in right if not may or p < t) / max(1, len(right))


def choose_inputs(names, by_set):
    chosen, best = [], None
    while len(chosen) < MOST_INPUTS:
        step = None
        for i in range(len(names)):
            if i in chosen:
                continue
            trial = chosen + [i]
            _, weights = fit(weighted(by_set, list(by_set)), trial)
            if any((names[j] in RISING and w < 0) or (names[j] in FALLING and w > 0)
                   for j, w in zip(trial, weights)):
                continue
            scored = sum(left_out(by_set, trial).values(), [])
            cost = right_unsure(scored, threshold(scored))
            if step is None or cost < step[0]:
                step = (cost, i)
        if step is None or (best is not None and step[0] > best - LEAST_GAIN):
            break
        best = step[0]
        chosen.append(step[1])
        print("kept %s: right unsure %.1f %%" % (names[step[1]], 100 * best), file=sys.stderr)
    return chosen


def main():
    args = [a for a in sys.argv[1:] if a != "--choose"]
    real = args[0] if args else os.path.join(ROOT, "build", "realphotos")
    subprocess.run(["cmake", "--build", "--preset", "default", "--target", "bench_photo"],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    names, by_set = read_inputs(tuning_sets(real))
    chosen = ([names.index(n) for n in INPUTS] if "--choose" not in sys.argv
              else choose_inputs(names, by_set))
    scored = left_out(by_set, chosen)
    t = threshold(sum(scored.values(), []))
    bias, weights = fit(weighted(by_set, list(by_set)), chosen)
    for i, w in zip(chosen, weights):
        if (names[i] in RISING and w < 0) or (names[i] in FALLING and w > 0):
            sys.exit("%s's weight %.3g has the wrong sign: choose the inputs again (--choose)"
                     % (names[i], w))
    all_weights = [0.0] * len(names)
    for i, w in zip(chosen, weights):
        all_weights[i] = w

    lines = ["// Written by tools/photomodel/sureness.py from %s; do not edit."
             % ", ".join(sorted(by_set)),
             "// Each set judged by the model trained without it, at this threshold:"]
    for s in sorted(scored):
        wrong = [(p, may) for y, p, may in scored[s] if not y]
        unsure = sum(1 for p, may in wrong if not may or p < t)
        lines.append("//   %-14s %3d readings, wrong unsure %3d of %3d, right unsure %5.1f %%"
                     % (s, len(scored[s]), unsure, len(wrong), 100 * right_unsure(scored[s], t)))
    lines.append("constexpr double SurenessBias = %.6g;" % bias)
    lines.append("constexpr std::array<double, SurenessInputCount> SurenessWeights {")
    for name, w in zip(names, all_weights):
        lines.append("    %.6g, // %s" % (w, name))
    lines.append("};")
    lines.append("constexpr double SureProbability = %.6g;" % t)
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
