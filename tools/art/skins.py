"""Ball and desk skin designs, shared by the store icons and the textures.

A ball design is a base colour plus regions on the unit sphere, in longitude
theta and latitude phi (degrees; theta 0 faces the viewer). The same regions
are drawn two ways: projected onto a disc for the icon, and unwrapped to an
equirectangular texture (longitude across, latitude down, theta 0 at the
centre) for the ball in play.
"""
import math

from svgkit import P, mix

INK = P["ink"]


def fib_points(n, seed=0.0):
    out = []
    for i in range(n):
        y = 1 - 2 * (i + 0.5) / n
        phi = math.degrees(math.asin(y))
        theta = (math.degrees(i * math.pi * (3 - math.sqrt(5))) + seed) % 360 - 180
        out.append((theta, phi))
    return out


def icosa_points():
    t = (1 + math.sqrt(5)) / 2
    vs = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
          (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    out = []
    for x, y, z in vs:
        n = math.sqrt(x * x + y * y + z * z)
        out.append((math.degrees(math.atan2(x / n, z / n)), math.degrees(math.asin(y / n))))
    return out


# Each region: (kind, params..., colour).
#   band: phi1, phi2            wedge: theta1, theta2 (every latitude)
#   decal: theta, phi, radius (deg), shape, colour[, aspect, rotation]
#   curve: [(theta, phi)...], width (deg), colour
BALLS = [
    {"name": "Classic", "base": P["block_red"], "regions": [
        ("band", -14, 14, "#FFFFFF"), ("band", -20, -14, P["gold"]), ("band", 14, 20, P["gold"]),
        ("decal", 0, 0, 11, "star", P["block_red"])]},
    {"name": "Beach", "base": "#FFFFFF", "regions": [
        ("wedge", -90, -30, P["block_red"]), ("wedge", 30, 90, P["block_blue"]), ("wedge", 150, 210, P["block_yellow"]),
        ("wedge", -210, -150, P["block_yellow"]), ("wedge", 90, 150, P["block_green"]), ("wedge", -150, -90, P["block_purple"]),
        ("band", 66, 90, "#FFFFFF"), ("band", -90, -70, "#FFFFFF")]},
    {"name": "Smiley", "base": P["block_yellow"], "regions": [
        ("decal", -17, 22, 8, "circle", INK, 0.7, 0), ("decal", 17, 22, 8, "circle", INK, 0.7, 0),
        ("decal", -19, 25, 2.6, "circle", "#FFFFFF"), ("decal", 15, 25, 2.6, "circle", "#FFFFFF"),
        ("decal", -34, 6, 8, "circle", P["block_pink"], 1.5, 0), ("decal", 34, 6, 8, "circle", P["block_pink"], 1.5, 0),
        ("curve", [(t, 4 - 9 * math.cos(math.radians(t * 3.2))) for t in range(-26, 27, 4)], 4.5, INK)]},
    {"name": "Melon", "base": "#5FD35F", "regions": [
        ("curve", [(lon + 6 * math.sin(math.radians(p * 5)), p) for p in range(-90, 91, 6)], 7, "#1F8A3A")
        for lon in range(-180, 180, 36)] + [("band", 82, 90, "#1F8A3A")]},
    {"name": "Polka", "base": P["block_pink"], "regions": [
        ("decal", t, p, 9, "circle", "#FFFFFF") for t, p in fib_points(34)]},
    {"name": "Planet", "base": "#2F8CF0", "regions": [
        ("decal", -30, 20, 26, "blob", "#52D273", 1.0, 0), ("decal", 40, -25, 20, "blob", "#52D273", 1.3, 40),
        ("decal", 150, 10, 28, "blob", "#52D273", 1.0, 10), ("decal", -120, -30, 22, "blob", "#52D273", 1.2, 70),
        ("decal", 10, -5, 9, "blob", "#FFFFFF", 1.8, 0), ("decal", 90, 30, 10, "blob", "#FFFFFF", 2.0, 0),
        ("band", 72, 90, "#FFFFFF"), ("band", -90, -76, "#FFFFFF")]},
    {"name": "Soccer", "base": "#FFFFFF", "regions": [
        ("decal", t, p, 18, "pentagon", INK) for t, p in icosa_points()]},
    {"name": "Tennis", "base": "#D7EE3E", "regions": [
        ("curve", [(t, 42 * math.sin(math.radians(2 * (t + 25)))) for t in range(-180, 181, 6)], 5, "#FFFFFF")]},
    {"name": "Panda", "base": "#FFFFFF", "regions": [
        ("decal", -42, 48, 12, "circle", INK), ("decal", 42, 48, 12, "circle", INK),
        ("decal", -18, 18, 11, "circle", INK, 0.75, -35), ("decal", 18, 18, 11, "circle", INK, 0.75, 35),
        ("decal", -16, 21, 3.2, "circle", "#FFFFFF"), ("decal", 16, 21, 3.2, "circle", "#FFFFFF"),
        ("decal", 0, 4, 5.5, "circle", INK, 1.5, 0),
        ("curve", [(-9, -6), (-4, -9), (0, -6), (4, -9), (9, -6)], 3, INK)]},
    {"name": "Galaxy", "base": "#1E1B4B", "regions": [
        ("band", -22, 22, "#5B3FB5"), ("band", -10, 10, "#C04FD0"),
        ] + [("decal", t, p, 4.5 if i % 3 else 7, "star", "#FFFFFF") for i, (t, p) in enumerate(fib_points(26, 40))]},
]

DESKS = [
    {"name": "Wood", "top": "#F2B872", "top2": "#D8934A", "skin": "#A55A2A", "skin2": "#7A3E1A", "kind": "wood"},
    {"name": "Marble", "top": "#F6F4F2", "top2": "#B9B2C8", "skin": "#5E5A7A", "skin2": "#3F3B5A", "kind": "marble"},
    {"name": "Grass", "top": "#7ED957", "top2": "#5CC13F", "skin": "#8B5A33", "skin2": "#6A4022", "kind": "grass"},
    {"name": "Ice", "top": "#D6F4FF", "top2": "#9ADFF7", "skin": "#4FA9E6", "skin2": "#2D78BE", "kind": "ice"},
    {"name": "Space", "top": "#27235C", "top2": "#3D3590", "skin": "#6C63C9", "skin2": "#463E9C", "kind": "space"},
    {"name": "Candy", "top": "#FFC4DE", "top2": "#FF8FBF", "skin": "#7A4A33", "skin2": "#5A3322", "kind": "candy"},
]


# ------------------------------------------------------------ sphere maths --

def to_vec(theta, phi):
    t, p = math.radians(theta), math.radians(phi)
    return (math.cos(p) * math.sin(t), math.sin(p), math.cos(p) * math.cos(t))


def to_angles(v):
    x, y, z = v
    n = math.sqrt(x * x + y * y + z * z)
    return math.degrees(math.atan2(x / n, z / n)), math.degrees(math.asin(max(-1, min(1, y / n))))


def decal_outline(theta, phi, radius, shape, aspect=1.0, rot=0.0, n=40):
    """Points (theta, phi) around a shape drawn on the sphere at (theta, phi)."""
    c = to_vec(theta, phi)
    t, p = math.radians(theta), math.radians(phi)
    east = (math.cos(t), 0.0, -math.sin(t))
    north = (-math.sin(p) * math.sin(t), math.cos(p), -math.sin(p) * math.cos(t))
    out = []
    if shape == "star":
        ks = [(i * 36, 1.0 if i % 2 == 0 else 0.42) for i in range(10)]
    elif shape == "pentagon":
        ks = [(i * 72, 1.0) for i in range(5)]
    else:
        ks = [(i * 360 / n, 1.0) for i in range(n)]
    for a, k in ks:
        if shape == "blob":
            k = 1 + 0.18 * math.sin(math.radians(a * 3 + rot)) + 0.1 * math.cos(math.radians(a * 5 + 2 * rot))
        ar = math.radians(a + rot + 90)
        dx, dy = math.cos(ar) * aspect, math.sin(ar)
        norm = math.sqrt(dx * dx + dy * dy)
        # keep the area close to a circle's for stretched shapes
        rr = math.radians(radius * k) / math.sqrt(aspect)
        dx, dy = dx / norm, dy / norm
        rr *= norm
        s_, c_ = math.sin(rr), math.cos(rr)
        v = tuple(c[i] * c_ + s_ * (east[i] * dx + north[i] * dy) for i in range(3))
        out.append(to_angles(v))
    return out


def region_outline(region):
    kind = region[0]
    if kind == "band":
        _, p1, p2, _ = region
        lower = [(t, p1) for t in range(-180, 181, 6)]
        upper = [(t, p2) for t in range(180, -181, -6)]
        return lower + upper
    if kind == "wedge":
        _, t1, t2, _ = region
        a = [(t1, p) for p in range(-90, 91, 6)]
        b = [(t2, p) for p in range(90, -91, -6)]
        return a + b
    if kind == "decal":
        theta, phi, radius, shape = region[1:5]
        aspect = region[6] if len(region) > 6 else 1.0
        rot = region[7] if len(region) > 7 else 0.0
        return decal_outline(theta, phi, radius, shape, aspect, rot)
    raise ValueError(kind)


def region_strips(region, step=6, pad=0.4):
    """A band as columns of longitude, a wedge as rows of latitude, slightly overlapped."""
    kind = region[0]
    out = []
    if kind == "band":
        _, p1, p2, _ = region
        if p2 >= 90 or p1 <= -90:
            # A polar cap is one piece: the ring at its open edge.
            edge = p1 if p2 >= 90 else p2
            return [[(t, edge) for t in range(-180, 180, 4)]]
        lats = [p1 + (p2 - p1) * i / 6 for i in range(7)]
        for t in range(-180, 180, step):
            a, b = t - pad, t + step + pad
            out.append([(a, p) for p in lats] + [(b, p) for p in reversed(lats)])
    elif kind == "wedge":
        _, t1, t2, _ = region
        n = max(2, int(abs(t2 - t1) / 3))
        lons = [t1 - pad + (t2 - t1 + 2 * pad) * i / n for i in range(n + 1)]
        for p in range(-90, 90, step):
            a, b = max(-90, p - pad), min(90, p + step + pad)
            out.append([(t, a) for t in lons] + [(t, b) for t in reversed(lons)])
    return out


def ribbon_outline(line, width):
    """A line on the sphere widened into a band of the given angular width."""
    vs = [to_vec(t, p) for t, p in line]
    left, right = [], []
    h = math.radians(width / 2)
    for i, v in enumerate(vs):
        a = vs[max(0, i - 1)]
        b = vs[min(len(vs) - 1, i + 1)]
        tan = tuple(b[k] - a[k] for k in range(3))
        perp = (v[1] * tan[2] - v[2] * tan[1], v[2] * tan[0] - v[0] * tan[2], v[0] * tan[1] - v[1] * tan[0])
        n = math.sqrt(sum(c * c for c in perp)) or 1.0
        perp = tuple(c / n for c in perp)
        left.append(to_angles(tuple(v[k] * math.cos(h) + perp[k] * math.sin(h) for k in range(3))))
        right.append(to_angles(tuple(v[k] * math.cos(h) - perp[k] * math.sin(h) for k in range(3))))
    return left + right[::-1]


def region_colour(region):
    return region[5] if region[0] == "decal" else region[-1]


def tilt_project(theta, phi, tilt=22.0):
    x, y, z = to_vec(theta, phi)
    t = math.radians(tilt)
    y2 = y * math.cos(t) - z * math.sin(t)
    z2 = z * math.cos(t) + y * math.sin(t)
    return x, y2, z2


def front_of(theta, phi, tilt=22.0):
    return tilt_project(theta, phi, tilt)[2] > 0


def ensure_dark(c):
    return mix(c, "#000000", 0.22)
