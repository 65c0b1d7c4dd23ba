#!/usr/bin/env python3
"""Writes the POV-Ray scenes of the photo test set and its truth, from fixed seeds.

Each picture: one resistor lying on a surface under a lamp of 2700 to 6500 K, with 3, 4 or
5 bands on a beige or blue body, seen from a few angles. The truth line of each picture
names its bands in reading order, its body, and the line a user would drag from lead to lead
(with a hand's jitter) in pixels, and how the photo is spoilt afterwards (exposure is in the
scene; blur, noise and JPEG quality are applied by render.sh).
"""

import argparse
import math
import os
import random

WIDTH, HEIGHT = 480, 320

# The paints as real resistors have them, in sRGB: each picture varies them a little, as
# batches and makers do.
PAINTS = {
    "black": (34, 31, 30),
    "brown": (105, 52, 32),
    "red": (186, 34, 32),
    "orange": (226, 108, 32),
    "yellow": (232, 196, 42),
    "green": (38, 132, 64),
    "blue": (38, 72, 168),
    "violet": (118, 58, 138),
    "grey": (126, 126, 124),
    "white": (236, 234, 226),
    "gold": (186, 146, 62),
    "silver": (188, 190, 194),
}
BODIES = {
    "beige": (214, 186, 146),
    "blue": (96, 158, 206),
}
DIGITS = ["black", "brown", "red", "orange", "yellow", "green", "blue", "violet", "grey",
          "white"]
MULTIPLIERS = ["silver", "gold"] + DIGITS  # powers -2 .. 9
E12 = [10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82]
E24 = [10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75,
       82, 91]
E96 = [100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150,
       154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232,
       237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357,
       365, 374, 383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549,
       562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732, 750, 768, 787, 806, 825, 845,
       866, 887, 909, 931, 953, 976]
SURFACES = [(0.80, 0.80, 0.78), (0.35, 0.24, 0.15), (0.55, 0.40, 0.25), (0.12, 0.30, 0.18),
            (0.20, 0.20, 0.22), (0.92, 0.92, 0.90), (0.60, 0.62, 0.66)]


def lamp_rgb(kelvin):
    """Linear sRGB of a black body of this temperature (Kim et al.'s fit of the Planckian
    locus), brightest channel 1."""
    t = float(kelvin)
    if t <= 4000:
        x = -0.2661239e9 / t**3 - 0.2343589e6 / t**2 + 0.8776956e3 / t + 0.179910
    else:
        x = -3.0258469e9 / t**3 + 2.1070379e6 / t**2 + 0.2226347e3 / t + 0.240390
    if t <= 2222:
        y = -1.1063814 * x**3 - 1.34811020 * x**2 + 2.18555832 * x - 0.20219683
    elif t <= 4000:
        y = -0.9549476 * x**3 - 1.37418593 * x**2 + 2.09137015 * x - 0.16748867
    else:
        y = 3.0817580 * x**3 - 5.87338670 * x**2 + 3.75112997 * x - 0.37001483
    X, Y, Z = x / y, 1.0, (1 - x - y) / y
    rgb = (3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
           0.0557 * X - 0.2040 * Y + 1.0570 * Z)
    rgb = [max(c, 0.0) for c in rgb]
    m = max(rgb)
    return [c / m for c in rgb]


def vary(rgb, rng, amount):
    return tuple(min(255, max(0, c + rng.gauss(0, amount))) for c in rgb)


def pick_value(rng, count):
    """The bands of a plausible resistor, in reading order."""
    if count == 5:
        v = rng.choice(E96)
        digits = [DIGITS[v // 100], DIGITS[v // 10 % 10], DIGITS[v % 10]]
        mult = MULTIPLIERS[rng.randint(1, 7)]  # gold .. blue: 0.1 ohm steps to 100 M
        tol = rng.choice(["brown", "brown", "red", "green", "blue", "violet", "grey"])
        return digits + [mult, tol]
    v = rng.choice(E24 if count == 4 else E12)
    digits = [DIGITS[v // 10], DIGITS[v % 10]]
    mult = MULTIPLIERS[rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 2, 3, 4, 5])]
    if count == 3:
        return digits + [mult]
    tol = rng.choice(["gold", "gold", "gold", "silver", "brown", "red"])
    return digits + [mult, tol]


def band_layout(rng, count):
    """Centres and widths of the bands as fractions of the body, from the reading start:
    the digits and multiplier close together, the tolerance apart at the far end."""
    w = rng.uniform(0.07, 0.095)
    if count == 5:
        w *= 0.9
        first, step = rng.uniform(0.15, 0.18), rng.uniform(0.11, 0.125)
        centres = [first + i * step for i in range(4)] + [rng.uniform(0.80, 0.84)]
    else:
        first, step = rng.uniform(0.17, 0.21), rng.uniform(0.13, 0.15)
        centres = [first + i * step for i in range(3)]
        if count == 4:
            centres.append(rng.uniform(0.79, 0.83))
    return [(c + rng.gauss(0, 0.004), w * rng.uniform(0.92, 1.08)) for c in centres]


def body_profile(length, radius):
    """Points of the lathe: a rounded end, the bulge of the end cap under the paint, the
    slimmer middle."""
    pts = []
    n = 48
    for i in range(n + 1):
        f = i / n
        u = min(f, 1 - f)  # distance from the nearer end, as a fraction
        end = 0.06
        if u < end:
            r = radius * math.sqrt(max(0.0, 1 - ((end - u) / end) ** 2))
        else:
            # cap radius until 0.2, easing to 0.88 of it by 0.27
            s = min(1.0, max(0.0, (u - 0.2) / 0.07))
            r = radius * (1 - 0.12 * (3 * s * s - 2 * s**3))
        pts.append((max(r, 0.0), f * length))
    pts[0] = (0.0, 0.0)
    pts[-1] = (0.0, length)
    return pts


def povcolor(rgb):
    return "srgb <%.4f, %.4f, %.4f>" % tuple(c / 255 for c in rgb)


def texture_for(name, rgb, gloss):
    if name in ("gold", "silver"):
        return ("texture { pigment { color %s } finish { ambient 0 diffuse 0.45 "
                "brilliance 1.5 metallic 0.9 specular 0.8 roughness 0.015 "
                "reflection { 0.45 metallic } } normal { bumps 0.08 scale 0.05 } }"
                % povcolor(rgb))
    return ("texture { pigment { color %s } finish { ambient 0 diffuse 0.78 "
            "phong %.3f phong_size %.1f } }" % (povcolor(rgb), gloss[0], gloss[1]))


def project(p, cam, look, angle):
    """Pixel coordinates of world point p, as POV-Ray's perspective camera with look_at and
    sky y puts it."""
    def sub(a, b):
        return [a[i] - b[i] for i in range(3)]

    def dot(a, b):
        return sum(a[i] * b[i] for i in range(3))

    def cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]

    def norm(a):
        n = math.sqrt(dot(a, a))
        return [c / n for c in a]

    aspect = WIDTH / HEIGHT
    d = norm(sub(look, cam))
    right = norm(cross([0, 1, 0], d))
    up = norm(cross(d, right))
    dlen = 0.5 * aspect / math.tan(math.radians(angle) / 2)
    rel = sub(p, cam)
    t = dot(rel, d) / dlen
    u = dot(rel, right) / (aspect * t)
    v = dot(rel, up) / t
    return ((u + 0.5) * WIDTH, (0.5 - v) * HEIGHT)


def make_scene(index, seed):
    rng = random.Random(seed * 7919 + index)
    count = [3, 4, 4, 5, 5][index % 5] if index % 10 else rng.choice([3, 4, 5])
    blue_share = {3: 0.15, 4: 0.3, 5: 0.7}[count]
    body_name = "blue" if rng.random() < blue_share else "beige"
    bands = pick_value(rng, count)
    layout = band_layout(rng, count)

    body_len = rng.uniform(5.8, 6.8)
    radius = rng.uniform(1.15, 1.3)
    lead_r = rng.uniform(0.26, 0.32)
    leads = (rng.uniform(3.5, 6.0), rng.uniform(3.5, 6.0))
    heading = rng.uniform(-35, 35) if rng.random() < 0.8 else rng.uniform(-80, 80)
    heading += 180 * (rng.random() < 0.5)  # which end points where
    a = (math.cos(math.radians(heading)), 0.0, math.sin(math.radians(heading)))
    centre = (rng.uniform(-1.0, 1.0), radius, rng.uniform(-0.8, 0.8))
    start = [centre[i] - a[i] * body_len / 2 for i in range(3)]
    end = [centre[i] + a[i] * body_len / 2 for i in range(3)]
    lead_start_end = [start[i] - a[i] * leads[0] for i in range(3)]
    lead_end_end = [end[i] + a[i] * leads[1] for i in range(3)]

    elevation = rng.choice([90, 80, 70, 60, 50]) + rng.uniform(-5, 5)
    azimuth = rng.uniform(0, 360)
    angle = 40.0
    span = body_len + sum(leads)
    dist = span / (2 * math.tan(math.radians(angle / 2)) * rng.uniform(0.7, 0.85))
    el, az = math.radians(elevation), math.radians(azimuth)
    cam = [centre[0] + dist * math.cos(el) * math.cos(az), dist * math.sin(el),
           centre[2] + dist * math.cos(el) * math.sin(az)]
    look = [centre[0], 0.5, centre[2]]
    if elevation > 88:
        cam[0] += 0.01  # sky y and a view straight down leave the camera's roll undefined

    kelvin = rng.uniform(2700, 6500)
    lamp = lamp_rgb(kelvin)
    awb = rng.uniform(0.0, 0.5)  # a camera corrects part of the cast
    lamp = [c + (1 - c) * awb for c in lamp]
    exposure = 2 ** rng.choice([0, 0, 0, 0, rng.uniform(-1.4, -0.6), rng.uniform(0.4, 0.9),
                                rng.uniform(-0.4, 0.4)])
    key_el, key_az = math.radians(rng.uniform(35, 75)), math.radians(rng.uniform(0, 360))
    key = [centre[0] + 60 * math.cos(key_el) * math.cos(key_az), 60 * math.sin(key_el),
           centre[2] + 60 * math.cos(key_el) * math.sin(key_az)]
    key_power = 1.0 * exposure
    fill_power = rng.uniform(0.25, 0.45) * exposure
    gloss = (rng.uniform(0.2, 0.6), rng.uniform(20, 60))
    surface = vary(tuple(c * 255 for c in rng.choice(SURFACES)), rng, 8)

    body_rgb = vary(BODIES[body_name], rng, 5)
    declares = ["#declare T_body = %s" % texture_for("body", body_rgb, gloss)]
    body_tex = "T_body"
    entries = ["[0 %s]" % body_tex]
    for k, (name, (c, w)) in enumerate(zip(bands, layout)):
        declares.append("#declare T_band%d = %s" % (k, texture_for(name, vary(PAINTS[name], rng, 5),
                                                                    gloss)))
        tex = "T_band%d" % k
        entries.append("[%.4f %s] [%.4f %s]" % (c - w / 2, body_tex, c - w / 2, tex))
        entries.append("[%.4f %s] [%.4f %s]" % (c + w / 2, tex, c + w / 2, body_tex))
    entries.append("[1 %s]" % body_tex)
    profile = body_profile(body_len, radius)
    n3 = (-a[2], 0.0, a[0])
    matrix = (0, 1, 0) + a + n3 + tuple(start)

    lines = [
        "#version 3.7;",
        "global_settings { assumed_gamma 1.0 ambient_light 0 }",
        "camera { perspective location <%.4f, %.4f, %.4f> look_at <%.4f, %.4f, %.4f>"
        % (*cam, *look),
        "  right x*%.5f up y angle %.2f }" % (WIDTH / HEIGHT, angle),
        "light_source { <%.3f, %.3f, %.3f> color rgb <%.4f, %.4f, %.4f>*%.4f"
        % (*key, *lamp, key_power),
        "  area_light <3, 0, 0>, <0, 0, 3>, 2, 2 adaptive 0 jitter }",
        "light_source { <%.3f, %.3f, %.3f> color rgb <%.4f, %.4f, %.4f>*%.4f shadowless }"
        % (*cam, *lamp, fill_power),
        "sky_sphere { pigment { gradient y color_map { [0 color rgb <%.3f, %.3f, %.3f>*0.15]"
        " [1 color rgb <%.3f, %.3f, %.3f>*%.3f] } } }" % (*lamp, *lamp, 0.8 * exposure),
        "plane { y, 0 texture { pigment { granite color_map { [0 color %s] [1 color %s] }"
        " scale 3 } finish { ambient 0 diffuse 0.8 } } }"
        % (povcolor(surface), povcolor(vary(surface, rng, 10))),
        *declares,
        "lathe { linear_spline %d, %s" % (len(profile),
                                        ", ".join("<%.4f, %.4f>" % p for p in profile)),
        "  texture { gradient y texture_map { %s } scale %.4f }" % (" ".join(entries), body_len),
        "  matrix <%s> }" % ", ".join("%.5f" % v for v in matrix),
    ]
    lead_tex = ("texture { pigment { color rgb <0.62, 0.62, 0.6> } finish { ambient 0 "
                "diffuse 0.4 metallic 0.8 specular 0.7 roughness 0.02 reflection 0.3 } }")
    for p, q in ((start, lead_start_end), (end, lead_end_end)):
        lines.append("cylinder { <%.4f, %.4f, %.4f>, <%.4f, %.4f, %.4f>, %.4f %s }"
                     % (*p, *q, lead_r, lead_tex))

    # The user's line: from somewhere out on one lead to somewhere out on the other.
    def on_lead(body_end, lead_end):
        f = rng.uniform(0.55, 0.9)
        p = [body_end[i] + (lead_end[i] - body_end[i]) * f for i in range(3)]
        x, y = project(p, cam, look, angle)
        return x + rng.gauss(0, 1.2), y + rng.gauss(0, 1.2)

    pa = on_lead(start, lead_start_end)
    pb = on_lead(end, lead_end_end)
    from_a = 1
    if rng.random() < 0.5:
        pa, pb, from_a = pb, pa, 0

    post = {
        "blur": rng.choice([0, 0, 0.5, 0.8, 1.2]),
        "noise": rng.choice([0, 0.3, 0.6, 1.0]),
        "quality": rng.choice([95, 85, 75, 60, 45]),
    }
    truth = {
        "name": "p%03d" % index,
        "count": count,
        "body": body_name,
        "bands": ",".join(bands),
        "ax": "%.1f" % pa[0], "ay": "%.1f" % pa[1], "bx": "%.1f" % pb[0], "by": "%.1f" % pb[1],
        "fromA": from_a,
        "kelvin": int(kelvin),
        "exposure": "%.2f" % exposure,
        **post,
    }
    inside = all(0 <= x <= WIDTH and 0 <= y <= HEIGHT for x, y in (pa, pb))
    return "\n".join(lines) + "\n", truth, inside


COLUMNS = ["name", "count", "body", "bands", "ax", "ay", "bx", "by", "fromA", "kelvin",
           "exposure", "blur", "noise", "quality"]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("outdir")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    with open(os.path.join(args.outdir, "truth.tsv"), "w") as truth_file:
        truth_file.write("\t".join(COLUMNS) + "\n")
        for i in range(args.count):
            attempt = 0
            while True:
                scene, truth, inside = make_scene(i, args.seed + 1000 * attempt)
                if inside:
                    break
                attempt += 1
            with open(os.path.join(args.outdir, truth["name"] + ".pov"), "w") as f:
                f.write(scene)
            truth_file.write("\t".join(str(truth[c]) for c in COLUMNS) + "\n")


if __name__ == "__main__":
    main()
