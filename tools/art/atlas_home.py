"""The home screen, level list, daily wheel, skin store and in-app store."""
import math

from svgkit import P, BUTTON, Svg, pill_button, round_button, glyph, diamond, heart, coin, gold_star, crown, panel, mix, star_points, arc_points, poly_path, pts
from atlas_common import sprite

BLOCKS = [P["block_red"], P["block_orange"], P["block_yellow"], P["block_green"], P["block_blue"], P["block_purple"], P["block_pink"]]


def cube(s, cx, cy, size, colour, op=1.0):
    """A block seen from slightly above: light top, mid front, dark side."""
    h = size / 2
    top = [(cx - h, cy - h), (cx - h + size * 0.22, cy - h - size * 0.22), (cx + h + size * 0.22, cy - h - size * 0.22), (cx + h, cy - h)]
    side = [(cx + h, cy - h), (cx + h + size * 0.22, cy - h - size * 0.22), (cx + h + size * 0.22, cy + h - size * 0.22), (cx + h, cy + h)]
    s.poly(top, mix(colour, "#FFFFFF", 0.4), op)
    s.poly(side, mix(colour, "#000000", 0.25), op)
    s.rrect(cx - h, cy - h, size, size, size * 0.08, colour, op)
    s.rrect(cx - h + size * 0.12, cy - h + size * 0.1, size * 0.5, size * 0.16, size * 0.08, "#FFFFFF", 0.35 * op)


def background():
    s = Svg(768, 1366)
    s.rrect(0, 0, 768, 1366, 0, s.lin([(0, P["sky_deep"]), (0.55, P["sky"]), (1, P["sky_light"])]))
    # Soft light from the top.
    for i in range(10):
        a0 = math.radians(60 + i * 6.5)
        a1 = math.radians(63 + i * 6.5)
        s.poly([(384, -120), (384 + 1800 * math.cos(a0), -120 + 1800 * math.sin(a0)), (384 + 1800 * math.cos(a1), -120 + 1800 * math.sin(a1))], "#FFFFFF", 0.06)
    # Clouds.
    for cx, cy, k in ((130, 250, 1.0), (640, 420, 0.8), (90, 760, 0.7), (680, 930, 0.9)):
        for dx, dy, r in ((-60, 10, 46), (-10, -16, 62), (52, 6, 48), (0, 26, 50)):
            s.circle(cx + dx * k, cy + dy * k + 8, r * k, P["sky_deep"], 0.12)
        for dx, dy, r in ((-60, 10, 46), (-10, -16, 62), (52, 6, 48), (0, 26, 50)):
            s.circle(cx + dx * k, cy + dy * k, r * k, "#FFFFFF", 0.85)
    # Floating blocks.
    for cx, cy, size, c, op in ((620, 170, 64, 0, 0.9), (120, 520, 48, 4, 0.7), (700, 640, 40, 2, 0.7), (70, 1000, 56, 5, 0.8),
                                (600, 1080, 44, 3, 0.8), (250, 120, 34, 6, 0.7)):
        cube(s, cx, cy, size, BLOCKS[c], op)
    # Hills.
    s.path("M0 1120 C 160 1040 300 1060 420 1120 C 540 1180 660 1100 768 1080 L768 1366 L0 1366 Z", mix(P["primary"], P["sky"], 0.35))
    s.path("M0 1200 C 180 1130 340 1170 470 1210 C 600 1250 700 1190 768 1180 L768 1366 L0 1366 Z", P["primary"])
    s.path("M0 1270 C 200 1230 420 1260 560 1290 C 650 1310 720 1290 768 1280 L768 1366 L0 1366 Z", P["primary_dark"])
    for x, y in ((120, 1196), (520, 1226), (690, 1196)):
        for dx in (-14, 0, 14):
            s.circle(x + dx, y - (6 if dx == 0 else 0), 10, P["primary_light"], 0.9)
    return [sprite("homeBg", s)]


LETTERS = {
    "B": "M12 8 L12 92 M12 8 L32 8 C56 8 56 48 32 48 L12 48 M32 48 C60 48 60 92 32 92 L12 92",
    "R": "M12 92 L12 8 L32 8 C58 8 58 50 32 50 L12 50 M34 50 L54 92",
    "E": "M52 8 L12 8 L12 92 L52 92 M12 50 L44 50",
    "K": "M12 8 L12 92 M54 8 L16 54 M28 42 L54 92",
    "A": "M6 92 L32 8 L58 92 M17 64 L47 64",
}


def logo():
    s = Svg(640, 320)
    word = "BREKKA"
    colours = [P["block_red"], P["block_orange"], P["block_yellow"], P["block_green"], P["block_blue"], P["block_purple"]]
    k = 1.22
    x = 46
    # Dotted trajectory over the word from the right, ending in a ball at the
    # left: the upper right stays clear for the home screen's settings fan.
    for i in range(9):
        t = i / 8
        px = 600 - 540 * t
        py = 84 - 150 * t * (1 - t) * 1.6
        s.circle(px, py, 5 + t * 3, "#FFFFFF", 0.5 + 0.5 * t)
    s.circle(50, 80, 26, P["secondary_dark"])
    s.circle(48, 76, 26, s.rad([(0, "#FFFFFF"), (0.35, P["secondary_light"]), (1, P["secondary"])], 0.35, 0.3, 0.8))
    for i, ch in enumerate(word):
        rot = (-5, 4, -3, 5, -4, 3)[i]
        base = f"translate({x:.1f} {110 + (i % 2) * 8}) scale({k}) rotate({rot} 32 50)"
        d = LETTERS[ch]
        s.group(f'<path d="{d}" fill="none" stroke="{P["ink"]}" stroke-opacity="0.3" stroke-width="36" stroke-linecap="round" stroke-linejoin="round" transform="translate(3 7)"/>', base)
        s.group(f'<path d="{d}" fill="none" stroke="{P["ink"]}" stroke-width="36" stroke-linecap="round" stroke-linejoin="round"/>', base)
        s.group(f'<path d="{d}" fill="none" stroke="{mix(colours[i], "#000000", 0.2)}" stroke-width="24" stroke-linecap="round" stroke-linejoin="round" transform="translate(0 3)"/>', base)
        s.group(f'<path d="{d}" fill="none" stroke="{colours[i]}" stroke-width="24" stroke-linecap="round" stroke-linejoin="round"/>', base)
        s.group(f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="7" stroke-linecap="round" stroke-linejoin="round" transform="translate(-3 -4)"/>', base)
        x += 92
    for sx, sy, r in ((30, 250, 14), (612, 246, 18), (320, 290, 10)):
        s.poly(star_points(sx, sy, r, r * 0.4, 4), "#FFFFFF", 0.9)
    return [sprite("Logo", s, pivot=[0.5, 0.5])]


def home_buttons():
    out = []
    s = Svg(460, 168)
    pill_button(s, 10, 6, 440, 152, "green", edge=14)
    out.append(sprite("PlayBtn", s, border=[80, 92, 80, 75]))

    for name, g, colour in (("DailySpinBtn_01", "wheel", "orange"), ("IapBtn", "shop", "red"), ("ShopBtn", "brush", "purple"),
                            ("LevelBtn", "levels", "blue")):
        s = Svg(136, 136)
        round_button(s, 68, 62, 58, colour)
        glyph(s, g, 68, 62, 70, "#FFFFFF", BUTTON[colour][0], BUTTON[colour][1], 0.45, 3)
        out.append(sprite(name, s))

    # "Spin again" prize: a small wheel wrapped in a turning arrow.
    s = Svg(120, 120)
    cols = [P["block_red"], P["block_yellow"], P["block_blue"], P["block_green"]]
    s.circle(60, 64, 40, P["accent_dark"])
    s.circle(60, 60, 40, P["gold"])
    for i in range(8):
        a0, a1 = -90 + i * 45, -45 + i * 45
        p = [(60, 60)] + arc_points(60, 60, 33, a0, a1, 6)
        s.poly(p, cols[i % 4])
    s.circle(60, 60, 9, "#FFFFFF")
    arc = arc_points(60, 60, 52, -200, 40, 30)
    s.path(poly_path(arc, close=False), None, 1, P["primary_dark"], 11)
    s.path(poly_path(arc, close=False), None, 1, P["primary"], 7)
    ex, ey = arc[-1]
    s.poly([(ex + 12, ey - 12), (ex + 6, ey + 16), (ex - 16, ey + 2)], P["primary"], stroke=P["primary_dark"], sw=3)
    out.append(sprite("DailySpinBtn_02", s))

    s = Svg(96, 84)
    crown(s, 48, 44, 88)
    out.append(sprite("CrownIcon", s))

    s = Svg(260, 88)
    s.rrect(6, 10, 248, 72, 36, P["ink"], 0.25)
    s.rrect(6, 6, 248, 72, 36, "#FFFFFF", 0.92)
    s.rrect(10, 10, 240, 64, 32, None, 1, P["panel_edge"], 3)
    out.append(sprite("CounterBg", s, border=[44, 45, 44, 42]))
    return out


def level_list():
    out = []
    for name, colour, locked, current in (("LevelItemBg_01", "blue", False, False), ("LevelItemBg_02", "orange", False, True),
                                          ("LevelItemBg_03", "grey", True, False)):
        face, dark, light = BUTTON[colour]
        s = Svg(156, 164)
        if current:
            s.rrect(2, 2, 152, 158, 38, P["gold_light"], 0.7)
        s.soft_shadow(12, 16, 132, 132, 30, alpha=0.25, spread=5, dy=4)
        s.rrect(12, 22, 132, 132, 30, dark)
        s.rrect(12, 12, 132, 132, 30, s.lin([(0, mix(face, "#FFFFFF", 0.18)), (1, face)]))
        s.rrect(26, 20, 104, 36, 18, light, 0.5)
        s.rrect(14, 14, 128, 128, 28, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.45"')
        if locked:
            glyph(s, "lock", 78, 80, 64, "#FFFFFF", face, dark, 0.4, 3)
        if current:
            s.poly(star_points(132, 26, 20, 9), P["gold"], stroke=P["gold_dark"], sw=3)
        out.append(sprite(name, s))
    return out


def wheel():
    out = []
    slot = [P["block_red"], P["block_yellow"], P["block_blue"], P["block_green"], P["block_purple"], P["block_orange"], P["block_pink"], P["diamond"]]
    c = 320
    s = Svg(640, 640)
    s.circle(c, c + 8, 316, mix(P["accent_dark"], "#000000", 0.2))
    s.circle(c, c, 316, s.lin([(0, P["gold_light"]), (0.5, P["gold"]), (1, P["accent"])]))
    s.circle(c, c, 286, P["accent_dark"])
    # Sector edges lie at multiples of 45 degrees from the top, where the pointer is.
    for i in range(8):
        a0, a1 = -90 + i * 45, -45 + i * 45
        outer = arc_points(c, c, 276, a0, a1, 16)
        s.poly([(c, c)] + outer, slot[i])
        inner = arc_points(c, c, 276, a0, a1, 16)[::-1] + arc_points(c, c, 200, a0, a1, 16)
        s.poly(inner, "#FFFFFF", 0.18)
    for i in range(8):
        a = math.radians(-90 + i * 45)
        s.path(f"M{c} {c} L{c + 278 * math.cos(a):.1f} {c + 278 * math.sin(a):.1f}", None, 1, "#FFFFFF", 8)
    for i in range(16):
        a = math.radians(-90 + i * 22.5)
        bx, by = c + 301 * math.cos(a), c + 301 * math.sin(a)
        s.circle(bx, by, 10, "#FFFFFF" if i % 2 == 0 else P["gold_light"])
        s.circle(bx, by, 10, None, 1, P["accent_dark"], 2)
    s.circle(c, c + 5, 62, P["accent_dark"])
    s.circle(c, c, 62, s.lin([(0, P["gold_light"]), (1, P["gold"])]))
    s.circle(c, c, 40, P["accent"])
    out.append(sprite("DailyCircle", s, pivot=[0.5, 0.5]))

    # Pointer: a red pin pointing down at the wheel's top edge.
    s = Svg(112, 150)
    s.path("M56 142 C 44 112 12 84 12 54 A 44 44 0 0 1 100 54 C 100 84 68 112 56 142 Z", P["danger_dark"], extra=' transform="translate(0 5)"')
    s.path("M56 142 C 44 112 12 84 12 54 A 44 44 0 0 1 100 54 C 100 84 68 112 56 142 Z", s.lin([(0, P["heart_light"]), (0.4, P["danger"]), (1, P["danger"])]))
    s.circle(56, 54, 20, "#FFFFFF")
    s.circle(56, 54, 10, P["gold"])
    s.ellipse(38, 34, 12, 7, "#FFFFFF", 0.6, ' transform="rotate(-30 38 34)"')
    out.append(sprite("DailyPointer", s, pivot=[0.5, 0.1]))

    # Stand under the wheel.
    s = Svg(720, 720)
    s.circle(360, 360, 356, s.rad([(0, "#FFFFFF", 0.7), (0.75, "#FFF2B0", 0.4), (1, "#FFF2B0", 0)]))
    s.path("M250 520 L470 520 L540 700 L180 700 Z", mix(P["purple_dark"], "#000000", 0.2), extra=' transform="translate(0 8)"')
    s.path("M250 520 L470 520 L540 700 L180 700 Z", s.lin([(0, P["purple"]), (1, P["purple_dark"])]))
    s.rrect(150, 672, 420, 40, 20, P["purple_dark"])
    s.rrect(150, 666, 420, 36, 18, P["purple"])
    s.rrect(170, 670, 380, 10, 5, "#FFFFFF", 0.35)
    out.append(sprite("DailyBg", s, pivot=[0.5, 0.5]))

    # Centre hub that starts a spin.
    s = Svg(200, 200)
    s.soft_shadow_circle(100, 104, 78, alpha=0.35, spread=8, dy=4)
    s.circle(100, 108, 80, P["danger_dark"])
    s.circle(100, 100, 80, s.lin([(0, P["heart_light"]), (0.5, P["danger"]), (1, P["danger"])]))
    s.circle(100, 100, 80, None, 1, P["gold"], 8)
    s.ellipse(100, 64, 50, 22, "#FFFFFF", 0.35)
    out.append(sprite("SpinBtn", s, pivot=[0.5, 0.5]))

    # Rewarded skip of the cool-down: purple pill with the camera on the left.
    s = Svg(340, 124)
    pill_button(s, 8, 4, 324, 116, "purple")
    glyph(s, "video", 66, 52, 58, "#FFFFFF", P["purple"], P["purple_dark"], 0.45, 3)
    out.append(sprite("CountDownBtn", s, border=[112, 66, 64, 57]))
    return out


def store_cells():
    out = []
    looks = {  # name suffix: (face, edge, ring)
        "01": (mix(P["panel_shade"], P["grey_light"], 0.4), P["grey"], None),
        "02": ("#FFFFFF", P["panel_edge"], None),
        "03": ("#FFFFFF", P["primary_dark"], P["primary"]),
    }
    for kind, h in (("BallItemBg", 220), ("DeskItemBg", 220)):
        for suffix, (face, edge, ring) in looks.items():
            s = Svg(200, h)
            s.soft_shadow(10, 10, 180, h - 24, 30, alpha=0.22, spread=5, dy=4)
            s.rrect(10, 18, 180, h - 28, 30, edge)
            s.rrect(10, 10, 180, h - 28, 30, face)
            s.rrect(22, 20, 156, h - 104, 22, P["sky_light"] if kind == "BallItemBg" else mix(P["panel_shade"], "#FFFFFF", 0.4), 0.7 if suffix != "01" else 0.35)
            if ring:
                s.rrect(13, 13, 174, h - 34, 27, None, 1, ring, 7)
            out.append(sprite(f"{kind}_{suffix}", s, border=[44, 48, 44, 44]))
    s = Svg(64, 56)
    crown(s, 32, 28, 60)
    out.append(sprite("StoreCrown", s))

    # Tab highlight and the two tab pictures.
    s = Svg(240, 110)
    pill_button(s, 6, 4, 228, 100, "orange", radius=32, edge=9)
    out.append(sprite("StoreTab", s, border=[52, 47, 52, 46]))
    s = Svg(96, 96)
    s.circle(48, 52, 38, P["secondary_dark"])
    s.circle(48, 48, 38, s.rad([(0, "#FFFFFF"), (0.35, P["secondary_light"]), (1, P["secondary"])], 0.35, 0.3, 0.8))
    s.path("M14 44 C 30 56 66 56 82 44", None, 1, "#FFFFFF", 7)
    out.append(sprite("TabBall", s))
    s = Svg(96, 96)
    s.poly([(8, 58), (30, 30), (88, 30), (66, 58)], mix(P["block_orange"], "#FFFFFF", 0.3))
    s.poly([(8, 58), (66, 58), (66, 70), (8, 70)], P["block_orange"])
    s.poly([(66, 58), (88, 30), (88, 42), (66, 70)], mix(P["block_orange"], "#000000", 0.25))
    s.rrect(14, 70, 8, 18, 3, P["accent_dark"])
    s.rrect(56, 70, 8, 18, 3, P["accent_dark"])
    out.append(sprite("TabDesk", s))
    return out


def iap():
    out = []
    s = Svg(680, 220)
    panel(s, 10, 8, 660, 204, r=36, face="#FFFFFF", edge=P["panel_edge"])
    s.rrect(30, 28, 170, 160, 28, P["sky_light"], 0.6)
    out.append(sprite("IapCellBg", s, border=[220, 60, 60, 60]))

    s = Svg(180, 180)
    s.circle(90, 90, 86, s.rad([(0, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)]))
    s.circle(90, 90, 72, "#FFFFFF")
    glyph(s, "video", 90, 90, 92, P["purple"], "#FFFFFF", "#000000", 0.0)
    s.circle(90, 90, 64, None, 1, P["danger"], 14)
    s.path("M45 135 L135 45", None, 1, P["danger"], 14)
    out.append(sprite("NoAdsItem", s))

    s = Svg(180, 180)
    s.circle(90, 90, 86, s.rad([(0, "#FFE0E6", 0.9), (1, "#FFE0E6", 0)]))
    heart(s, 58, 104, 78)
    heart(s, 122, 104, 78)
    heart(s, 90, 76, 100)
    out.append(sprite("HeartItem", s))

    s = Svg(180, 180)
    s.circle(90, 90, 86, s.rad([(0, "#D8FBFF", 0.9), (1, "#D8FBFF", 0)]))
    for cx, cy, size in ((56, 118, 62), (124, 118, 62), (90, 120, 66), (72, 84, 62), (108, 84, 62), (90, 52, 70)):
        diamond(s, cx, cy, size, sparkle=cy < 60)
    s.rrect(104, 132, 72, 44, 14, P["purple_dark"])
    s.rrect(104, 128, 72, 44, 14, P["purple"])
    glyph(s, "video", 140, 150, 40, "#FFFFFF", P["purple"], P["purple_dark"], 0.4, 2)
    out.append(sprite("DiamondItem", s))

    # Gift pack: an open chest with diamonds and a heart.
    s = Svg(220, 200)
    s.circle(110, 100, 96, s.rad([(0, "#FFF6C0", 0.95), (1, "#FFF6C0", 0)]))
    s.path("M30 84 L190 84 L176 40 L44 40 Z", mix(P["accent_dark"], "#000000", 0.2))
    for cx, cy, size in ((82, 78, 56), (138, 78, 56), (110, 66, 62)):
        diamond(s, cx, cy, size, sparkle=False)
    heart(s, 160, 62, 44)
    coin(s, 60, 62, 40)
    s.rrect(26, 96, 168, 92, 16, mix(P["accent_dark"], "#000000", 0.15))
    s.rrect(26, 88, 168, 92, 16, P["accent"])
    s.rrect(26, 88, 168, 16, 8, P["accent_light"], 0.7)
    s.rrect(96, 100, 28, 36, 8, P["gold"])
    s.rrect(102, 112, 16, 14, 4, P["accent_dark"])
    s.poly(star_points(188, 30, 14, 4, 4), "#FFFFFF")
    out.append(sprite("GiftItem", s))

    # "Best value" corner ribbon.
    s = Svg(150, 60)
    s.poly([(10, 10), (140, 10), (128, 30), (140, 50), (10, 50)], P["danger_dark"], extra=' transform="translate(0 4)"')
    s.poly([(10, 10), (140, 10), (128, 30), (140, 50), (10, 50)], P["danger"])
    s.rrect(16, 14, 104, 8, 4, "#FFFFFF", 0.35)
    out.append(sprite("BestTag", s, border=[20, 29, 30, 30]))
    return out


def sprites():
    return background() + logo() + home_buttons() + level_list() + wheel() + store_cells() + iap()
