"""Textures of the level scene: "Ball_NN", "DeskTop_NN", "DeskSkin_NN" per skin,
the hanging reward whole ("RewardWhole") and at its five crack stages
("RewardBroken_0N") with its nail and rope, the light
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


# Crack lines of the reward, added stage by stage (stage 1 is the first hit).
CRACKS = [
    ["M128 44 L116 92 L134 118"],
    ["M214 112 L176 126 L166 158"],
    ["M42 150 L84 140 L96 106", "M134 118 L124 156"],
    ["M62 222 L94 190 L124 160", "M226 200 L192 182 L166 158", "M96 106 L76 72"],
    ["M124 160 L138 214", "M166 158 L180 196", "M116 92 L80 70 L52 80", "M176 126 L204 84"],
]
# Chips knocked out of the rim from stage 3 on: (x, y) of each.
CHIPS = [(30, 128), (226, 150), (120, 236), (200, 30)]
# The rounded corner of the crate; the reward's mesh cuts the texture's
# corners on the same radius, so the texture stays fully opaque.
CRATE_RADIUS = 36


def reward_crate(stage):
    """The hanging reward: a red gift crate bound with a gold ribbon and set
    with a diamond, whole at stage 0 and more cracked at every stage."""
    s = Svg(256, 256)
    r = CRATE_RADIUS
    s.rrect(0, 0, 256, 256, 0, P["heart_dark"])
    # The body with a radial darkening to the rim and light from the upper left.
    s.rrect(0, 0, 256, 256, r, s.rad([(0, P["heart_light"]), (0.45, P["heart"]), (1, P["heart_dark"])], 0.3, 0.25, 0.95))
    s.rrect(4, 4, 248, 248, r - 4, None, 1, mix(P["heart_dark"], "#000000", 0.2), 6)
    # Lid: a lighter band over the top with its seam.
    s.rrect(10, 10, 236, 62, r - 10, mix(P["heart"], "#FFFFFF", 0.12))
    s.rrect(10, 70, 236, 8, 0, P["heart_dark"], 0.8)
    # Slats of the crate below the lid.
    for y in (128, 186):
        s.rrect(14, y, 228, 5, 2, P["heart_dark"], 0.45)
    # The gold ribbon, one band down and one across.
    s.rrect(108, 0, 40, 256, 0, P["gold_dark"])
    s.rrect(112, 0, 32, 256, 0, s.lin([(0, P["gold_light"]), (0.5, P["gold"]), (1, P["gold_dark"])], 0, 0, 1, 0))
    s.rrect(0, 116, 256, 40, 0, P["gold_dark"])
    s.rrect(0, 120, 256, 32, 0, s.lin([(0, P["gold_light"]), (0.55, P["gold"]), (1, P["gold_dark"])]))
    # The knot at the top edge, where the rope ties on.
    s.circle(128, 12, 16, P["gold_dark"])
    s.circle(128, 10, 12, P["gold"])
    s.circle(124, 6, 4, P["gold_light"])
    # Gold studs in the corners.
    for x, y in ((36, 36), (220, 36), (36, 220), (220, 220)):
        s.circle(x, y + 2, 10, mix(P["heart_dark"], "#000000", 0.25))
        s.circle(x, y, 9, P["gold"])
        s.circle(x - 2, y - 2, 4, P["gold_light"])
    # The diamond in its gold setting where the bands cross.
    s.circle(128, 140, 46, P["gold_dark"])
    s.circle(128, 136, 44, P["gold"])
    s.circle(128, 136, 36, mix(P["gold_dark"], "#000000", 0.15))
    k = 0.62
    cx, cy = 128, 138

    def p(x, y):
        return (cx + (x - 50) * k, cy + (y - 52) * k)
    s.poly([p(27, 20), p(73, 20), p(93, 43), p(50, 90), p(7, 43)], P["diamond_dark"])
    s.poly([p(27, 20), p(73, 20), p(64, 43), p(36, 43)], P["diamond_light"])
    s.poly([p(7, 43), p(36, 43), p(50, 90)], P["diamond"])
    s.poly([p(36, 43), p(64, 43), p(50, 90)], mix(P["diamond_light"], P["diamond"], 0.4))
    s.poly(star_points(*p(30, 24), 7, 2.5, 4), "#FFFFFF", 0.9)
    # Gloss across the upper left, as on every game object.
    s.path("M20 60 Q24 22 62 18 L96 18 Q60 30 44 64 Z", "#FFFFFF", 0.35)
    for n in range(stage):
        for d in CRACKS[n]:
            s.path(d, None, 1, "#FFFFFF", 9, extra=' stroke-opacity="0.45"')
            s.path(d, None, 1, mix(P["heart_dark"], "#000000", 0.55), 5)
    if stage >= 3:
        for x, y in CHIPS[: stage - 1]:
            s.poly([(x - 14, y), (x, y - 16), (x + 16, y + 2), (x + 2, y + 14)], mix(P["heart_dark"], "#000000", 0.35))
    if stage == 5:
        # The gem gives way last.
        s.path(f"M{cx - 14:.0f} {cy - 16:.0f} L{cx + 2:.0f} {cy:.0f} L{cx - 4:.0f} {cy + 18:.0f}", None, 1, "#FFFFFF", 3)
    return s


def reward_nail():
    """The brass nail the reward hangs from (a round head; its mesh is round)."""
    s = Svg(64, 64)
    s.rrect(0, 0, 64, 64, 0, P["gold_dark"])
    s.circle(32, 32, 30, s.rad([(0, P["gold_light"]), (0.5, P["gold"]), (1, P["gold_dark"])], 0.35, 0.3, 0.75))
    s.circle(32, 32, 28, None, 1, mix(P["gold_dark"], "#000000", 0.2), 4)
    s.circle(32, 32, 9, mix(P["gold_dark"], "#000000", 0.25))
    s.circle(31, 31, 6, P["gold_dark"])
    s.ellipse(22, 20, 9, 5, "#FFFFFF", 0.7, ' transform="rotate(-35 22 20)"')
    return s


def reward_rope():
    """One world unit of twisted rope, tiled along the line (u along the
    rope, v across it)."""
    s = Svg(64, 16)
    s.rrect(0, 0, 64, 16, 0, s.lin([(0, mix(P["panel_edge"], P["accent_dark"], 0.5)), (0.4, P["panel_shade"]),
                                     (1, mix(P["panel_edge"], P["accent_dark"], 0.6))]))
    # Three strands a tile, running at a slant; each repeats across the seam.
    for x in (-16, 5, 26, 47, 68):
        s.poly([(x, 16), (x + 10, 16), (x + 22, 0), (x + 12, 0)], mix(P["panel_edge"], P["accent_dark"], 0.45), 0.9)
        s.poly([(x + 9, 16), (x + 11, 16), (x + 23, 0), (x + 21, 0)], "#FFFFFF", 0.35)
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
    files["RewardWhole"] = reward_crate(0)
    for n in range(1, 6):
        files[f"RewardBroken_{n:02d}"] = reward_crate(n)
    files["RewardNail"] = reward_nail()
    files["RewardRope"] = reward_rope()
    files["LightSweep"] = light_sweep()
    files["White"] = white()
    for name, svg in files.items():
        with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as out:
            out.write(svg.text())
    print(f"Entities/Textures: {len(files)} textures")
