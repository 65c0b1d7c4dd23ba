#!/usr/bin/env python3
"""Writes the POV-Ray scenes of the photo test set and its truth, from fixed seeds.

Each picture: one resistor lying on paper, wood, a cutting mat, a breadboard or a grey desk,
under a dome, a window or a bare lamp, taken by a camera that gets white balance and exposure
a little wrong. The body is a lathe with the bulging end caps of real parts; the bands run
over its curve; the leads differ in length and bend. Paints and bodies are drawn around
colours judged by eye from photos of real parts, with a maker's variant and a batch's spread.

The truth line of each picture names its bands in reading order, its body, and the line a
user would drag from lead to lead (with a hand's jitter) in pixels, and what render.sh does
to the picture afterwards (blur, noise, sharpening, JPEG), with the seed of its noise.
"""

import argparse
import math
import os
import random

# Colours as they look in well exposed daylight photos of real parts, in sRGB, judged by eye;
# each name has the variants different makers' paints show. Gold and silver are metallic.
PAINTS = {
    "black": [(30, 28, 28), (42, 36, 32), (22, 22, 26)],
    "brown": [(96, 54, 36), (122, 62, 40), (74, 44, 32), (110, 66, 46)],
    "red": [(192, 32, 36), (208, 54, 42), (162, 28, 34), (200, 40, 60)],
    "orange": [(236, 112, 32), (242, 134, 44), (224, 92, 36)],
    "yellow": [(240, 200, 42), (246, 218, 76), (228, 178, 32)],
    "green": [(34, 140, 72), (64, 150, 60), (22, 116, 84)],
    "blue": [(40, 82, 180), (30, 104, 190), (52, 62, 150)],
    "violet": [(130, 62, 150), (160, 72, 150), (102, 64, 164)],
    "grey": [(130, 130, 130), (146, 140, 134), (110, 112, 120)],
    "white": [(240, 238, 230), (236, 228, 208), (232, 234, 236)],
    "gold": [(200, 160, 82), (176, 142, 78), (212, 178, 96)],
    "silver": [(192, 194, 198), (166, 168, 174)],
}
# Body lacquers: name -> (family for the truth, variants). Carbon film is mostly beige or tan,
# metal film light blue, teal or dark blue; some makers use light green.
BODIES = {
    "beige": ("beige", [(226, 202, 162), (214, 190, 150), (232, 212, 178)]),
    "tan": ("beige", [(200, 164, 114), (188, 150, 100), (206, 176, 132)]),
    "lightblue": ("blue", [(132, 182, 222), (110, 166, 212), (150, 196, 226)]),
    "teal": ("blue", [(62, 150, 156), (48, 138, 142), (84, 162, 172)]),
    "darkblue": ("blue", [(32, 62, 132), (26, 50, 112), (40, 78, 150)]),
    "lightgreen": ("green", [(162, 200, 150), (140, 188, 140), (176, 204, 164)]),
}
BODY_CHOICE = {  # by band count: which bodies, how often
    3: [("beige", 6), ("tan", 4), ("lightgreen", 1)],
    4: [("beige", 8), ("tan", 5), ("lightblue", 3), ("teal", 1), ("lightgreen", 1),
        ("darkblue", 1)],
    5: [("lightblue", 7), ("teal", 3), ("darkblue", 3), ("beige", 2), ("tan", 1)],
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

# Three-vector helpers: the scene is built in millimetres, y up, the table at y = 0.


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def mul(a, s):
    return [c * s for c in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    return mul(a, 1 / math.sqrt(dot(a, a)))


def vec(v):
    return "<%.4f, %.4f, %.4f>" % tuple(v)


# Colour: sRGB <-> CIELAB (D65), to spread paints evenly to the eye.


def _lin(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _enc(c):
    c = min(1.0, max(0.0, c))
    return 255 * (12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055)


_WHITE = (0.95047, 1.0, 1.08883)


def to_lab(rgb):
    r, g, b = (_lin(c) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)
    f = [t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
         for t in (xyz[i] / _WHITE[i] for i in range(3))]
    return (116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2]))


def from_lab(lab):
    fy = (lab[0] + 16) / 116
    f = (fy + lab[1] / 500, fy, fy - lab[2] / 200)
    x, y, z = (_WHITE[i] * (t ** 3 if t ** 3 > 0.008856 else (t - 16 / 116) / 7.787)
               for i, t in enumerate(f))
    lin = (3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
           0.0557 * x - 0.2040 * y + 1.0570 * z)
    return tuple(_enc(c) for c in lin)


def batch(variants, rng, spread):
    """One batch's paint: a maker's variant, moved a little in lightness and hue."""
    lab = to_lab(rng.choice(variants))
    return from_lab((lab[0] + rng.gauss(0, spread[0]), lab[1] + rng.gauss(0, spread[1]),
                     lab[2] + rng.gauss(0, spread[1])))


def srgb(rgb):
    return "srgb <%.4f, %.4f, %.4f>" % tuple(c / 255 for c in rgb)


def planck_rgb(kelvin):
    """Linear sRGB of a black body of this temperature (Kim et al.'s fit of the Planckian
    locus), green 1."""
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
    rgb = [3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
           0.0557 * X - 0.2040 * Y + 1.0570 * Z]
    rgb = [max(c, 0.02) for c in rgb]
    return [c / rgb[1] for c in rgb]


# The resistor.


def pick_value(rng, count):
    """The bands of a plausible resistor, in reading order."""
    if count == 5:
        v = rng.choice(E96)
        digits = [DIGITS[v // 100], DIGITS[v // 10 % 10], DIGITS[v % 10]]
        mult = MULTIPLIERS[rng.randint(1, 7)]
        tol = rng.choice(["brown", "brown", "brown", "red", "green", "blue", "violet", "grey"])
        return digits + [mult, tol]
    v = rng.choice(E24 if count == 4 else E12)
    digits = [DIGITS[v // 10], DIGITS[v % 10]]
    mult = MULTIPLIERS[rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 2, 3, 4, 5])]
    if count == 3:
        return digits + [mult]
    return digits + [mult, rng.choice(["gold"] * 6 + ["silver", "brown", "brown", "red"])]


def band_layout(rng, count, cap):
    """(from, to) of each band along the body, as fractions from the reading start. The
    value bands sit evenly from the first cap on; the tolerance band, where there is one,
    stands on the far cap, usually after a clearly wider gap, sometimes after one barely
    wider."""
    w = rng.uniform(0.065, 0.11) * (0.85 if count == 5 else 1.0)
    gap = w * rng.uniform(0.45, 1.1)
    first = rng.uniform(0.09, min(0.2, cap - 0.02))
    values = count if count == 3 else count - 1
    starts = [first + i * (w + gap) for i in range(values)]
    if count > 3:
        last_end = starts[-1] + w
        if rng.random() < 0.2:
            tol_start = last_end + gap * rng.uniform(1.15, 1.5)
        else:
            tol_start = rng.uniform(max(last_end + 1.6 * gap, 0.72), 0.86)
        starts.append(min(tol_start, 0.92 - w))
    bands = []
    for s in starts:
        width = w * rng.uniform(0.85, 1.15)
        s += rng.gauss(0, 0.006)
        bands.append((s, s + width))
    return bands


def body_profile(length, cap_r, waist, cap, slope, end, neck_r):
    """(radius, height) points of the lathe: a flattened dome at each end, down to the
    lead's paint fillet; the cap's full radius; a smooth slope to the thinner middle."""
    pts = []
    n = 96
    for i in range(n + 1):
        f = i / n
        u = min(f, 1 - f)
        if u < end:
            d = (end - u) / end
            r = max(neck_r, cap_r * math.sqrt(max(0.0, 1 - d * d)))
        elif u < cap:
            r = cap_r
        else:
            s = min(1.0, (u - cap) / slope)
            r = cap_r * (1 - (1 - waist) * (3 * s * s - 2 * s ** 3))
        pts.append((r, f * length))
    pts[0] = (0.0, 0.0)
    pts[-1] = (0.0, length)
    return pts


def lacquer(gloss):
    # The lacquer is not quite smooth: its highlight breaks up a little, as on real parts.
    return ("finish { ambient 0 diffuse 0.72 specular %.3f roughness %.4f "
            "reflection { %.3f } } normal { bumps 0.04 scale 0.03 }" % tuple(gloss))


def band_texture(name, rgb, gloss):
    if name in ("gold", "silver"):
        return ("texture { pigment { color %s } finish { ambient 0 diffuse 0.5 brilliance 2 "
                "metallic 0.8 specular 0.7 roughness 0.02 reflection { 0.25 metallic } } "
                "normal { granite 0.15 scale 0.08 } }" % srgb(rgb))
    return "texture { pigment { color %s } %s }" % (srgb(rgb), lacquer(gloss))


# The surroundings.


def background(rng, kind, heading):
    """The table's texture: paper, wood, a cutting mat, a breadboard or a grey desk."""
    rot = rng.uniform(0, 180)
    if kind == "paper":
        c = batch([(242, 242, 238), (236, 236, 228), (246, 244, 240)], rng, (2, 1))
        return ("pigment { granite color_map { [0 color %s] [1 color %s] } scale 2 } "
                "normal { bumps 0.12 scale 0.15 } finish { ambient 0 diffuse 0.85 }"
                % (srgb(c), srgb(tuple(v * 0.96 for v in c))))
    if kind == "wood":
        light = batch([(200, 150, 100), (170, 120, 76), (214, 176, 128), (120, 80, 52)], rng,
                      (4, 3))
        dark = tuple(v * rng.uniform(0.7, 0.85) for v in light)
        mid = tuple(v * 0.93 for v in light)
        return ("pigment { wood turbulence %.2f color_map { [0 color %s] [0.3 color %s] "
                "[0.7 color %s] [1 color %s] } scale <%.1f, %.1f, 80> rotate <0, %.1f, 0> "
                "translate <%.1f, 0, %.1f> } normal { wood 0.1 scale <1, 1, 80> } finish { "
                "ambient 0 diffuse 0.75 specular 0.15 roughness 0.05 }"
                % (rng.uniform(0.1, 0.3), srgb(light), srgb(mid), srgb(light), srgb(dark),
                   rng.uniform(0.8, 2.5), rng.uniform(0.8, 2.5), rot, rng.uniform(-50, 50),
                   rng.uniform(-50, 50)))
    if kind == "mat":
        base = batch([(28, 92, 64), (40, 104, 72), (22, 78, 70)], rng, (3, 3))
        line = batch([(200, 214, 180), (226, 226, 200)], rng, (2, 2))
        pitch = rng.choice([5.0, 10.0])
        return ("pigment { function { min(0.999, min(abs(x - %.1f * floor(x / "
                "%.1f + 0.5)), abs(z - %.1f * floor(z / %.1f + 0.5))) / 0.2) } color_map { [0 "
                "color %s] [0.9 color %s] [1 color %s] } rotate <0, %.1f, 0> translate <%.1f, 0,"
                " %.1f> } normal { bumps 0.05 scale 0.3 } finish { ambient 0 diffuse 0.7 "
                "specular 0.08 roughness 0.1 }"
                % (pitch, pitch, pitch, pitch, srgb(line), srgb(base), srgb(base), rot,
                   rng.uniform(0, 10), rng.uniform(0, 10)))
    if kind == "breadboard":
        plastic = batch([(236, 234, 226), (230, 226, 212)], rng, (2, 2))
        hole, funnel = (38, 36, 34), tuple(v * 0.75 for v in plastic)
        return ("pigment { function { min(0.999, max(abs(x - 2.54 * floor(x / 2.54 + "
                "0.5)), abs(z - 2.54 * floor(z / 2.54 + 0.5))) / 1.27) } color_map { [0 color "
                "%s] [0.2 color %s] [0.3 color %s] [0.36 color %s] [1 color %s] } "
                "rotate <0, %.1f, 0> "
                "translate <%.2f, 0, %.2f> } finish { ambient 0 diffuse 0.8 specular 0.2 "
                "roughness 0.04 }"
                % (srgb(hole), srgb(hole), srgb(funnel), srgb(plastic), srgb(plastic),
                   -heading + rng.uniform(-5, 5), rng.uniform(0, 2.54),  # POV turns the other way
                   rng.uniform(0, 2.54)))
    grey = batch([(120, 120, 120), (160, 160, 158), (90, 92, 94)], rng, (8, 1))
    return ("pigment { granite color_map { [0 color %s] [1 color %s] } scale 1.5 } "
            "finish { ambient 0 diffuse 0.75 }"
            % (srgb(grey), srgb(tuple(v * 0.92 for v in grey))))


def make_scene(index, seed, width, height):
    rng = random.Random("%d/%d" % (seed, index))
    count = rng.choice([3, 4, 4, 4, 5, 5, 5])
    names = [n for n, _ in BODY_CHOICE[count]]
    body_name = rng.choices(names, [w for _, w in BODY_CHOICE[count]])[0]
    family, body_variants = BODIES[body_name]
    bands = pick_value(rng, count)

    # Shape, in mm: 1/8 W to 1/2 W parts; carbon film bulges more at the caps.
    body_len = rng.uniform(5.0, 9.5)
    cap_r = body_len / rng.uniform(2.5, 3.0) / 2
    metal = family == "blue"
    waist = rng.uniform(0.86, 0.94) if metal else rng.uniform(0.78, 0.88)
    cap = rng.uniform(0.17, 0.25)
    lead_r = min(0.32, max(0.2, cap_r * rng.uniform(0.2, 0.26)))
    profile = body_profile(body_len, cap_r, waist, cap, rng.uniform(0.04, 0.08),
                           rng.uniform(0.05, 0.09), lead_r * 1.7)
    layout = band_layout(rng, count, cap)

    heading = rng.uniform(0, 360)
    a = [math.cos(math.radians(heading)), 0.0, math.sin(math.radians(heading))]
    side = [-a[2], 0.0, a[0]]
    centre = [rng.uniform(-1.5, 1.5), cap_r, rng.uniform(-1.5, 1.5)]
    start = add(centre, mul(a, -body_len / 2))  # the reading starts here
    end = add(centre, mul(a, body_len / 2))

    # Leads: straight out of the caps, then perhaps bent sideways, gently or into a U.
    bend_kind = rng.random()
    u_side = rng.choice([-1, 1])
    leads = []
    for tip, out in ((start, mul(a, -1)), (end, a)):
        straight = rng.uniform(1.5, 10.0)
        droop = min(math.radians(rng.uniform(0, 4)), math.asin((cap_r - lead_r) / straight))
        d1 = add(mul(out, math.cos(droop)), [0, -math.sin(droop), 0])
        p1 = add(tip, mul(d1, straight))
        if bend_kind < 0.45:
            turn, towards = 0.0, 1
        elif bend_kind < 0.8:
            turn, towards = rng.uniform(0, 30), rng.choice([-1, 1])
        else:
            turn, towards = rng.uniform(70, 95), u_side
        t = math.radians(turn)
        d2 = add(mul(out, math.cos(t)), mul(side, towards * math.sin(t)))
        p2 = add(p1, mul(d2, rng.uniform(2, 14)))
        leads.append((tip, p1, p2))

    # Camera: a phone held over the part, from overhead to 40 degrees off.
    elevation = min(88.0, rng.choice([88, 80, 72, 64, 56, 48]) + rng.uniform(-6, 4))
    azimuth = rng.uniform(0, 360)
    angle = rng.uniform(32, 50)
    span = body_len + 2 * rng.uniform(2.0, 7.0)
    dist = span / (2 * math.tan(math.radians(angle / 2)) * rng.uniform(0.55, 0.85))
    el, az = math.radians(elevation), math.radians(azimuth)
    look = [centre[0] + rng.uniform(-0.1, 0.1) * span, 0.6 * cap_r,
            centre[2] + rng.uniform(-0.1, 0.1) * span]
    cam = add(look, mul([math.cos(el) * math.cos(az), math.sin(el), math.cos(el) * math.sin(az)],
                        dist))

    # Light: its kind, its colour and the camera's idea of it.
    kind = rng.choices(["dome", "window", "point"], [3, 4, 4])[0]
    kelvin = rng.uniform(2700, 6500)
    wb_mode = rng.random()
    if wb_mode < 0.55:  # auto white balance: close, warm light left a little warm
        wb = kelvin * math.exp(rng.gauss(0, 0.07)) + max(0.0, 4500 - kelvin) * rng.uniform(0, 0.5)
    elif wb_mode < 0.7:  # a daylight preset whatever the lamp
        wb = rng.uniform(4800, 5800)
    else:  # a good grey-card balance
        wb = kelvin * math.exp(rng.gauss(0, 0.02))
    tint = [1.0, math.exp(rng.gauss(0, 0.03)), 1.0]
    lamp_k, cam_k = planck_rgb(kelvin), planck_rgb(wb)
    lamp = [lamp_k[i] / cam_k[i] * tint[i] for i in range(3)]
    ev = max(-1.3, min(1.0, rng.gauss(0, 0.45)))
    exposure = 2 ** ev

    gloss = [rng.uniform(0.25, 0.9), rng.uniform(0.004, 0.03), rng.uniform(0.02, 0.07)]
    lights = []

    def light(pos, power, colour=None, extra="", shape=None, solid_angle=1.0):
        """A lamp; with a shape, the lacquer and the leads mirror it, as bright as a lamp
        of that solid angle lighting the part this strongly is."""
        c = colour or lamp
        looks = ""
        if shape:
            looks = ("looks_like { %s texture { pigment { color rgb %s } finish { ambient 0 "
                     "diffuse 0 emission %.3f } } }"
                     % (shape, vec(c), power * exposure / solid_angle))
        lights.append("light_source { %s color rgb %s * %.4f %s %s }"
                      % (vec(pos), vec(c), power * exposure, extra, looks))

    def around(elev, azim, distance):
        e, z = math.radians(elev), math.radians(azim)
        return add([centre[0], 0, centre[2]], mul([math.cos(e) * math.cos(z), math.sin(e),
                                                   math.cos(e) * math.sin(z)], distance))

    glare = -1
    key_az = rng.uniform(0, 360)
    if kind == "dome":
        sky = 0.85
        light(around(90, 0, 150), 0.75, extra="area_light <160, 0, 0>, <0, 0, 160>, 5, 5 "
              "adaptive 1 circular orient")
        for k in range(4):
            light(around(rng.uniform(20, 40), key_az + 90 * k, 150), rng.uniform(0.12, 0.2),
                  extra="shadowless")
        contact = 0.45
    elif kind == "window":
        sky = 0.45
        p = around(rng.uniform(15, 40), key_az, 300)
        to = norm(sub([centre[0], 0, centre[2]], p))
        across = norm(cross(to, [0, 1, 0]))
        upw = norm(cross(across, to))
        w = rng.uniform(150, 300)
        pane = ("box { <-0.5, -0.5, 0>, <0.5, 0.5, 1> scale <%.1f, %.1f, 1> matrix <%s, 0, 0, "
                "0> }" % (w, w * 0.7, ", ".join("%.5f" % v for v in across + upw + to)))
        light(p, rng.uniform(1.0, 1.3), extra="area_light %s, %s, 5, 4 adaptive 1"
              % (vec(mul(across, w)), vec(mul(upw, w * 0.7))), shape=pane,
              solid_angle=w * w * 0.7 / 300 ** 2)
        # The room's bounce, sometimes lit by lamps of another colour.
        fill = lamp if rng.random() < 0.7 else [
            planck_rgb(rng.uniform(2700, 3500))[i] / cam_k[i] for i in range(3)]
        light(around(rng.uniform(40, 70), key_az + 180 + rng.uniform(-40, 40), 200),
              rng.uniform(0.2, 0.4), colour=fill, extra="shadowless")
        contact = 0.3
    else:
        sky = 0.25
        bulb = rng.uniform(2, 10)
        extra = "area_light <%.2f, 0, 0>, <0, 0, %.2f>, 2, 2 adaptive 0" % (bulb, bulb)
        shape = "sphere { 0, %.2f }" % bulb
        lamp_distance = rng.uniform(60, 250)
        bright = dict(extra=extra, shape=shape,
                      solid_angle=math.pi * (bulb / lamp_distance) ** 2)
        if rng.random() < 0.3:
            # A glint aimed at one band: the lamp where that band's mirror image of the
            # camera is.
            glare = rng.randrange(count)
            f = sum(layout[glare]) / 2
            on_axis = add(start, mul(a, f * body_len))
            radius = profile[min(len(profile) - 1, round(f * (len(profile) - 1)))][0]
            to_cam = norm(sub(cam, on_axis))
            facing = norm(sub(to_cam, mul(a, dot(to_cam, a))))
            theta = rng.uniform(-0.6, 0.6)
            n = norm(add(mul(facing, math.cos(theta)), mul(cross(a, facing), math.sin(theta))))
            p = add(on_axis, mul(n, radius))
            v = norm(sub(cam, p))
            r = sub(mul(n, 2 * dot(v, n)), v)
            gloss[0] = max(gloss[0], rng.uniform(0.8, 1.0))
            if r[1] > 0.25:
                light(add(p, mul(r, lamp_distance)), rng.uniform(0.8, 1.1), **bright)
            else:
                glare = -1
        if glare < 0:
            light(around(rng.uniform(30, 70), key_az, lamp_distance), rng.uniform(0.8, 1.1),
                  **bright)
        light(cam, rng.uniform(0.1, 0.25), extra="shadowless")
        contact = 0.2

    background_kind = rng.choice(["paper", "wood", "mat", "breadboard", "grey"])
    body_rgb = batch(body_variants, rng, (3, 2.5))
    declares = ["#declare T_body = texture { pigment { color %s } %s }"
                % (srgb(body_rgb), lacquer(gloss))]
    entries = ["[0 T_body]"]
    for k, (name, (b0, b1)) in enumerate(zip(bands, layout)):
        paint = batch(PAINTS[name], rng, (2.5, 3.0))
        declares.append("#declare T_band%d = %s" % (k, band_texture(name, paint, gloss)))
        entries.append("[%.4f T_body] [%.4f T_band%d]" % (b0, b0, k))
        entries.append("[%.4f T_band%d] [%.4f T_body]" % (b1, k, b1))
    entries.append("[1 T_body]")
    n3 = [-a[2], 0.0, a[0]]
    matrix = [0, 1, 0] + a + n3 + start

    lead_tex = ("texture { pigment { color rgb <0.62, 0.62, 0.60> } finish { ambient 0 diffuse "
                "0.45 metallic 0.8 specular 0.6 roughness 0.015 reflection { 0.3 metallic } } "
                "normal { bumps 0.05 scale <0.5, 0.05, 0.05> } }")
    lines = [
        "#version 3.7;",
        "global_settings { assumed_gamma 1.0 ambient_light 0 max_trace_level 6 }",
        "camera { perspective location %s look_at %s right x*%.5f up y angle %.2f }"
        % (vec(cam), vec(look), width / height, angle),
        *lights,
        "sky_sphere { pigment { gradient y color_map { [0 color rgb %s * %.3f] [1 color rgb "
        "%s * %.3f] } } }" % (vec(lamp), 0.2 * sky * exposure, vec(lamp), sky * exposure),
        # The table, darkened where the body rests, as light from around cannot reach there.
        "plane { y, 0 texture { %s } texture { pigment { function { min(0.999, max(0, "
        "(sqrt(x * x + z * z + pow(max(max(-y, y - %.4f), 0), 2)) - %.4f) / %.4f)) } color_map {"
        " [0 color rgbt <0, 0, 0, %.3f>] [1 color rgbt <0, 0, 0, 1>] } matrix <%s> } finish { "
        "ambient 0 diffuse 0 } } }"
        % (background(rng, background_kind, heading), body_len, 0.8 * cap_r,
           1.6 * cap_r, 1 - contact, ", ".join("%.5f" % v for v in matrix)),
        *declares,
        "union {",
        "  lathe { linear_spline %d, %s" % (len(profile),
                                          ", ".join("<%.4f, %.4f>" % p for p in profile)),
        # Painted edges wander a little.
        "    texture { gradient y texture_map { %s } turbulence <0, 0.004, 0> octaves 3 "
        "scale %.4f } }" % (" ".join(entries), body_len * 1.0001),
        # The paint's fillet where the leads leave the caps.
        "  cone { <0, %.4f, 0>, %.4f, <0, %.4f, 0>, %.4f texture { T_body } }"
        % (0.0, lead_r * 1.7, -0.5, lead_r * 1.05),
        "  cone { <0, %.4f, 0>, %.4f, <0, %.4f, 0>, %.4f texture { T_body } }"
        % (body_len, lead_r * 1.7, body_len + 0.5, lead_r * 1.05),
        "  matrix <%s> }" % ", ".join("%.5f" % v for v in matrix),
    ]
    for tip, p1, p2 in leads:
        lines.append("union { cylinder { %s, %s, %.4f } sphere { %s, %.4f } cylinder { %s, %s, "
                     "%.4f } sphere { %s, %.4f } %s }"
                     % (vec(tip), vec(p1), lead_r, vec(p1), lead_r, vec(p1), vec(p2), lead_r,
                        vec(p2), lead_r, lead_tex))

    # The user's line: from somewhere out on one lead's straight part to the other's.
    def project(p):
        aspect = width / height
        d = norm(sub(look, cam))
        right = norm(cross([0, 1, 0], d))
        up = norm(cross(d, right))
        dlen = 0.5 * aspect / math.tan(math.radians(angle) / 2)
        rel = sub(p, cam)
        t = dot(rel, d) / dlen
        return ((dot(rel, right) / (aspect * t) + 0.5) * width, (0.5 - dot(rel, up) / t) * height)

    def on_lead(tip, p1):
        x, y = project(add(tip, mul(sub(p1, tip), rng.uniform(0.35, 0.95))))
        return x + rng.gauss(0, 1.5), y + rng.gauss(0, 1.5)

    pa = on_lead(*leads[0][:2])
    pb = on_lead(*leads[1][:2])
    from_a = 1
    if rng.random() < 0.5:
        pa, pb, from_a = pb, pa, 0

    blur_kind = rng.choices(["none", "gauss", "defocus", "motion"], [4, 3, 2, 1])[0]
    # ImageMagick 6's disk kernel is wrong for radii that give it an even size (1.5 to 1.9).
    blur = {"none": 0, "gauss": rng.uniform(0.4, 1.3), "defocus": rng.choice([1.2, 1.4, 2.0, 2.2]),
            "motion": rng.uniform(1.0, 2.5)}[blur_kind]
    truth = {
        "name": "p%03d" % index,
        "count": count,
        "body": family,
        "bands": ",".join(bands),
        "ax": "%.1f" % pa[0], "ay": "%.1f" % pa[1], "bx": "%.1f" % pb[0], "by": "%.1f" % pb[1],
        "fromA": from_a,
        "kelvin": int(kelvin),
        "exposure": "%.2f" % exposure,
        "blur": "%.2f" % blur,
        "noise": "%.2f" % rng.choice([0, 0.2, 0.4, 0.7, 1.0]),
        "quality": rng.choice([92, 85, 78, 70, 60, 50]),
        "paint": body_name,
        "light": kind,
        "whitebalance": int(wb),
        "background": background_kind,
        "glare": glare,
        "blurkind": blur_kind,
        "blurangle": int(rng.uniform(0, 180)),
        "sharpen": "%.2f" % rng.choice([0, 0.5, 0.8, 1.2]),
        "saturation": int(rng.choice([100, 100, 110, 120])),
        "noiseseed": (seed * 100003 + index) % 2147483647,
    }
    margin = 4
    inside = all(margin <= x <= width - margin and margin <= y <= height - margin
                 for x, y in (pa, pb))
    return "\n".join(lines) + "\n", truth, inside


COLUMNS = ["name", "count", "body", "bands", "ax", "ay", "bx", "by", "fromA", "kelvin",
           "exposure", "blur", "noise", "quality", "paint", "light", "whitebalance", "background",
           "glare", "blurkind", "blurangle", "sharpen", "saturation", "noiseseed"]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("outdir")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--width", type=int, default=480)
    ap.add_argument("--height", type=int, default=320)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    with open(os.path.join(args.outdir, "truth.tsv"), "w") as truth_file:
        truth_file.write("\t".join(COLUMNS) + "\n")
        for i in range(args.count):
            attempt = 0
            while True:
                scene, truth, inside = make_scene(i, args.seed + 7919 * attempt, args.width,
                                                  args.height)
                if inside:
                    break
                attempt += 1
            with open(os.path.join(args.outdir, truth["name"] + ".pov"), "w") as f:
                f.write(scene)
            truth_file.write("\t".join(str(truth[c]) for c in COLUMNS) + "\n")


if __name__ == "__main__":
    main()

