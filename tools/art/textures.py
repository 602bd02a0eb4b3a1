"""Textures of the level scene: "Ball_NN", "DeskTop_NN", "DeskSkin_NN" per skin,
the five crack stages "RewardBroken_0N" of the hanging reward, the light
sweep (black is nothing under additive blending) and a plain white texture."""
import math
import os

from svgkit import P, Svg, mix, poly_path, star_points
from atlas_skins import desk_pattern
import skins

BALL = 256
DESK = 512


def _u(theta):
    return (theta + 180.0) / 360.0 * BALL


def _v(phi):
    return (90.0 - phi) / 180.0 * BALL


def ball_texture(design):
    """Equirectangular: longitude across (theta 0 at the centre), latitude down."""
    s = Svg(BALL, BALL)
    s.rrect(0, 0, BALL, BALL, 0, design["base"])
    for region in design["regions"]:
        kind = region[0]
        if kind == "band":
            _, p1, p2, c = region
            s.rrect(0, _v(p2), BALL, _v(p1) - _v(p2), 0, c)
        elif kind == "wedge":
            _, t1, t2, c = region
            for shift in (-360, 0, 360):
                a, b = _u(t1 + shift), _u(t2 + shift)
                if b > 0 and a < BALL:
                    s.rrect(a, 0, b - a, BALL, 0, c)
        elif kind == "decal":
            outline = skins.region_outline(region)
            # Unwrap longitudes around the decal's centre so it does not tear at the seam.
            centre = region[1]
            pts_uv = []
            for t, p in outline:
                while t - centre > 180:
                    t -= 360
                while t - centre < -180:
                    t += 360
                pts_uv.append((_u(t), _v(p)))
            for shift in (-BALL, 0, BALL):
                moved = [(x + shift, y) for x, y in pts_uv]
                if max(x for x, _ in moved) > 0 and min(x for x, _ in moved) < BALL:
                    s.poly(moved, region[5])
        elif kind == "curve":
            _, line, width, c = region
            run = []
            for t, p in line:
                pt = (_u(t), _v(p))
                if run and abs(pt[0] - run[-1][0]) > BALL / 2:
                    s.path(poly_path(run, close=False), None, 1, c, width * BALL / 180 * 1.2)
                    run = []
                run.append(pt)
            if len(run) > 1:
                s.path(poly_path(run, close=False), None, 1, c, width * BALL / 180 * 1.2)
    return s


def desk_top(desk):
    s = Svg(DESK, DESK)
    s.rrect(0, 0, DESK, DESK, 0, desk["top"])
    desk_pattern(s, desk, 0, 0, DESK, DESK, 2.4)
    return s


def desk_skin(desk):
    """The desk's rim and sides: the darker material of the same theme."""
    s = Svg(DESK, DESK)
    s.rrect(0, 0, DESK, DESK, 0, s.lin([(0, mix(desk["skin"], "#FFFFFF", 0.15)), (1, desk["skin"])]))
    kind = desk["kind"]
    if kind in ("wood", "grass"):
        for i in range(8):
            y = 20 + i * 64
            s.path(f"M0 {y} Q128 {y - 12} 256 {y} T512 {y}", None, 1, desk["skin2"], 5, extra=' stroke-opacity="0.6"')
            s.rrect(0, y + 26, DESK, 4, 0, desk["skin2"], 0.5)
    elif kind == "marble":
        for i in range(5):
            x = 40 + i * 110
            s.path(f"M{x} 0 C{x + 60} 140 {x - 60} 300 {x + 30} 512", None, 1, mix(desk["skin"], "#FFFFFF", 0.35), 4, extra=' stroke-opacity="0.6"')
    elif kind == "ice":
        for i in range(6):
            s.poly([(i * 90, 0), (i * 90 + 60, 0), (i * 90 - 80, 512), (i * 90 - 140, 512)], "#FFFFFF", 0.14)
    elif kind == "space":
        for i in range(0, DESK, 64):
            s.rrect(0, i, DESK, 6, 0, desk["skin2"], 0.8)
            for j in range(16, DESK, 64):
                s.circle(j, i + 32, 6, mix(desk["skin"], "#FFFFFF", 0.4))
    elif kind == "candy":
        for i in range(-4, 8):
            s.poly([(i * 96, 0), (i * 96 + 48, 0), (i * 96 + 48 + 512, 512), (i * 96 + 512, 512)], "#FFFFFF", 0.12)
        s.rrect(0, 0, DESK, 60, 0, "#FFFFFF", 0.9)
        for x in range(0, DESK, 64):
            s.circle(x + 32, 60, 32, "#FFFFFF", 0.9)
    s.rrect(0, 0, DESK, 24, 0, "#FFFFFF", 0.18)
    return s


CRACKS = [
    [],
    ["M128 40 L118 92 L138 120"],
    ["M128 40 L118 92 L138 120 L126 160", "M214 110 L170 128 L160 160"],
    ["M128 40 L118 92 L138 120 L126 160 L140 214", "M214 110 L170 128 L160 160 L178 196", "M40 150 L86 140 L98 104"],
    ["M128 40 L118 92 L138 120 L126 160 L140 214", "M214 110 L170 128 L160 160 L178 196", "M40 150 L86 140 L98 104 L80 70",
     "M60 220 L92 188 L126 160", "M226 200 L190 180 L160 160", "M118 92 L80 70 L54 80"],
]


def reward_broken(stage):
    """A gold treasure block with a gem; each stage has more cracks and chips."""
    s = Svg(256, 256)
    s.rrect(0, 0, 256, 256, 0, s.lin([(0, P["gold_light"]), (0.5, P["gold"]), (1, P["accent"])]))
    for i in range(4):
        s.rrect(14 + i * 2, 14 + i * 2, 228 - i * 4, 228 - i * 4, 30, None, 1, P["gold_dark"], 2, ' stroke-opacity="0.4"')
    s.rrect(20, 20, 216, 60, 30, "#FFFFFF", 0.3)
    for x, y in ((40, 40), (216, 40), (40, 216), (216, 216)):
        s.circle(x, y, 10, P["gold_dark"])
        s.circle(x - 2, y - 2, 5, P["gold_light"])
    k = 1.3
    cx, cy = 128, 134

    def p(x, y):
        return (cx + (x - 50) * k, cy + (y - 52) * k)
    s.poly([p(27, 20), p(73, 20), p(93, 43), p(50, 90), p(7, 43)], P["diamond_dark"])
    s.poly([p(27, 20), p(73, 20), p(64, 43), p(36, 43)], P["diamond_light"])
    s.poly([p(7, 43), p(36, 43), p(50, 90)], P["diamond"])
    s.poly([p(36, 43), p(64, 43), p(50, 90)], mix(P["diamond_light"], P["diamond"], 0.4))
    for d in CRACKS[stage - 1]:
        s.path(d, None, 1, "#FFFFFF", 9, extra=' stroke-opacity="0.5"')
        s.path(d, None, 1, mix(P["accent_dark"], "#000000", 0.45), 5)
    if stage >= 4:
        for x, y in ((30, 128), (226, 150), (120, 236)):
            s.poly([(x - 14, y), (x, y - 16), (x + 16, y + 2), (x + 2, y + 14)], mix(P["accent_dark"], "#000000", 0.3))
    if stage == 5:
        s.poly(star_points(80, 60, 16, 4, 4), "#FFFFFF", 0.9)
    return s


def light_sweep():
    """A soft diagonal streak for the additive light that sweeps over blocks."""
    s = Svg(256, 256)
    s.rrect(0, 0, 256, 256, 0, "#000000")
    for w, op in ((120, 0.18), (80, 0.3), (44, 0.5), (18, 0.8)):
        s.poly([(128 - w / 2 + 60, 0), (128 + w / 2 + 60, 0), (128 + w / 2 - 60, 256), (128 - w / 2 - 60, 256)], "#FFFFFF", op)
    return s


def white():
    s = Svg(32, 32)
    s.rrect(0, 0, 32, 32, 0, "#FFFFFF")
    return s


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".svg"):
            os.remove(os.path.join(folder, old))
    files = {}
    for i, d in enumerate(skins.BALLS):
        files[f"Ball_{i + 1:02d}"] = ball_texture(d)
    for i, d in enumerate(skins.DESKS):
        files[f"DeskTop_{i + 1:02d}"] = desk_top(d)
        files[f"DeskSkin_{i + 1:02d}"] = desk_skin(d)
    for n in range(1, 6):
        files[f"RewardBroken_{n:02d}"] = reward_broken(n)
    files["LightSweep"] = light_sweep()
    files["White"] = white()
    for name, svg in files.items():
        with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as out:
            out.write(svg.text())
    print(f"Entities/Textures: {len(files)} textures")
