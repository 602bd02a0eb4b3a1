"""The level screen: HUD, launcher, hints and the pictures of its popups."""
import math

from svgkit import P, BUTTON, Svg, round_button, glyph, diamond, heart, gold_star, crown, mix, star_points, arc_points, poly_path, pts
from atlas_common import sprite


def hud_buttons():
    out = []
    for name, g, colour in (("Sound_01", "sound_on", "blue"), ("Sound_02", "sound_off", "grey"),
                            ("Shake_01", "vibrate_on", "blue"), ("Shake_02", "vibrate_off", "grey"),
                            ("Setting_01", "settings", "orange")):
        s = Svg(104, 104)
        round_button(s, 52, 47, 44, colour, edge=7)
        glyph(s, g, 52, 47, 54, "#FFFFFF", BUTTON[colour][0], BUTTON[colour][1], 0.45, 3)
        out.append(sprite(name, s))

    # Settings fan track, drawn behind the two switches.
    s = Svg(40, 280)
    s.rrect(6, 6, 28, 268, 14, P["ink"], 0.35)
    s.rrect(12, 12, 16, 256, 8, "#FFFFFF", 0.25)
    out.append(sprite("CloseLine", s, border=[16, 24, 16, 24]))
    return out


def level_progress():
    out = []
    s = Svg(44, 44)
    s.circle(22, 24, 17, P["accent_dark"])
    s.circle(22, 22, 17, P["gold"])
    s.circle(22, 22, 17, None, 1, "#FFFFFF", 4)
    s.ellipse(17, 15, 6, 3.5, "#FFFFFF", 0.75)
    out.append(sprite("LevelDot1", s))
    s = Svg(44, 44)
    s.circle(22, 23, 16, P["ink"], 0.3)
    s.circle(22, 22, 16, "#FFFFFF", 0.9)
    s.circle(22, 22, 9, P["grey"])
    out.append(sprite("LevelDot2", s))

    for name, face, dark, eyes in (("LevelBoss_01", P["danger"], P["danger_dark"], "#FFFFFF"),
                                   ("LevelBoss_02", P["grey"], P["grey_dark"], P["grey_light"])):
        s = Svg(76, 76)
        # Horns, head, angry brows: a friendly little boss.
        horn, horn_dark = ("#FFF3DC", "#E8C992") if eyes == "#FFFFFF" else (P["grey_light"], P["grey"])
        for side in (-1, 1):
            s.path(f"M{38 + side * 6} 28 Q{38 + side * 30} 26 {38 + side * 32} 2 Q{38 + side * 26} 20 {38 + side * 22} 34 Z", horn_dark)
            s.path(f"M{38 + side * 9} 27 Q{38 + side * 28} 24 {38 + side * 32} 2 Q{38 + side * 25} 16 {38 + side * 17} 27 Z", horn)
        s.circle(38, 44, 28, dark)
        s.circle(38, 41, 28, face)
        s.circle(38, 41, 28, None, 1, "#FFFFFF", 4)
        for side in (-1, 1):
            s.ellipse(38 + side * 10, 42, 6, 7, eyes)
            s.circle(38 + side * 9, 44, 3, P["ink"])
            s.path(f"M{38 + side * 4} 33 L{38 + side * 17} 29", None, 1, P["ink"], 4.5)
        s.path("M30 56 Q38 51 46 56", None, 1, P["ink"], 4)
        out.append(sprite(name, s))

    # Progress bar frame and fill, level number discs.
    s = Svg(460, 64)
    s.rrect(4, 8, 452, 52, 26, P["ink"], 0.3)
    s.rrect(4, 4, 452, 52, 26, "#FFFFFF")
    s.rrect(10, 10, 440, 40, 20, mix(P["text_dark"], "#FFFFFF", 0.15))
    s.rrect(10, 10, 440, 12, 6, "#000000", 0.15)
    out.append(sprite("LevelBg", s, border=[34, 34, 34, 30]))
    s = Svg(440, 40)
    s.rrect(0, 0, 440, 40, 20, s.lin([(0, P["primary_light"]), (0.55, P["primary"]), (1, P["primary_dark"])]))
    s.rrect(14, 5, 412, 11, 5.5, "#FFFFFF", 0.5)
    out.append(sprite("LevelPro", s))
    for name, col in (("LevelCur", "green"), ("LevelNext", "blue")):
        face, dark, light = BUTTON[col]
        s = Svg(88, 88)
        s.circle(44, 48, 38, dark)
        s.circle(44, 44, 38, face)
        s.circle(44, 44, 38, None, 1, "#FFFFFF", 5)
        s.ellipse(44, 28, 22, 10, light, 0.55)
        out.append(sprite(name, s))
    return out


def counters():
    out = []
    s = Svg(240, 88)
    s.rrect(6, 10, 228, 72, 36, P["ink"], 0.35)
    s.rrect(6, 6, 228, 72, 36, P["ink"], 0.55)
    s.rrect(10, 10, 220, 64, 32, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.25"')
    out.append(sprite("HudPill", s, border=[44, 45, 44, 42]))

    s = Svg(240, 88)
    s.rrect(6, 10, 228, 72, 36, P["ink"], 0.35)
    s.rrect(6, 6, 228, 72, 36, P["ink"], 0.55)
    s.rrect(10, 10, 220, 64, 32, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.25"')
    s.circle(44, 42, 30, P["secondary_dark"])
    s.circle(44, 40, 30, s.rad([(0, "#FFFFFF"), (0.35, P["secondary_light"]), (1, P["secondary"])], 0.35, 0.3, 0.75))
    s.ellipse(36, 28, 10, 6, "#FFFFFF", 0.8)
    out.append(sprite("BallCountBg", s, border=[84, 45, 44, 42]))

    s = Svg(240, 88)
    s.rrect(6, 10, 228, 72, 36, P["ink"], 0.35)
    s.rrect(6, 6, 228, 72, 36, P["ink"], 0.55)
    s.rrect(10, 10, 220, 64, 32, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.25"')
    diamond(s, 44, 42, 62)
    out.append(sprite("DiamondCountBg", s, border=[84, 45, 44, 42]))

    s = Svg(84, 84)
    diamond(s, 42, 42, 78)
    out.append(sprite("Diamond_01", s))
    return out


def cannon():
    out = []
    for name, lit in (("CrazyShootBg01", False), ("CrazyShootBg02", True)):
        s = Svg(160, 160)
        if lit:
            s.circle(80, 80, 78, s.rad([(0, "#FFF3A0", 0.9), (0.6, P["accent"], 0.45), (1, P["accent"], 0)]))
            for i in range(12):
                a = math.radians(i * 30)
                s.poly([(80 + 74 * math.cos(a - 0.09), 80 + 74 * math.sin(a - 0.09)), (80 + 58 * math.cos(a), 80 + 58 * math.sin(a)),
                        (80 + 74 * math.cos(a + 0.09), 80 + 74 * math.sin(a + 0.09))], "#FFFFFF", 0.8)
        colour = "orange" if lit else "purple"
        face, dark, light = BUTTON[colour]
        s.soft_shadow_circle(80, 84, 52, alpha=0.3, spread=6, dy=4)
        s.circle(80, 86, 54, dark)
        s.circle(80, 80, 54, s.lin([(0, mix(face, "#FFFFFF", 0.2)), (1, face)]))
        s.ellipse(80, 54, 34, 17, light, 0.5)
        s.circle(80, 80, 52, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.5"')
        glyph(s, "cannon", 80, 80, 70, "#FFFFFF", face, dark, 0.45, 3)
        if not lit:
            s.circle(80, 80, 54, P["ink"], 0.18)
        out.append(sprite(name, s))
    # Energy ring around the cannon button (radial fill) and a straight bar.
    s = Svg(160, 160)
    s.circle(80, 80, 70, None, 1, P["gold_dark"], 12)
    s.circle(80, 80, 70, None, 1, P["gold"], 8)
    s.circle(80, 80, 72, None, 1, "#FFFFFF", 2, ' stroke-opacity="0.7"')
    out.append(sprite("CrazyShootPro", s))
    s = Svg(160, 160)
    s.circle(80, 80, 70, None, 1, P["ink"], 12, ' stroke-opacity="0.35"')
    out.append(sprite("CrazyShootProBg", s))
    return out


def launcher():
    out = []
    s = Svg(240, 240)
    s.circle(120, 120, 116, s.rad([(0, "#FFFFFF", 0.55), (0.7, "#FFFFFF", 0.2), (1, "#FFFFFF", 0)]))
    s.circle(120, 120, 86, None, 1, "#FFFFFF", 6, ' stroke-opacity="0.8" stroke-dasharray="14 12"')
    s.circle(120, 120, 62, "#FFFFFF", 0.25)
    out.append(sprite("BallBounceBg", s, pivot=[0.5, 0.5]))
    s = Svg(256, 256)
    s.circle(128, 128, 126, s.rad([(0, "#FFFFFF", 0.85), (0.45, "#BFF1FF", 0.4), (1, "#BFF1FF", 0)]))
    out.append(sprite("BubbleGlow", s, pivot=[0.5, 0.5]))
    s = Svg(128, 128)
    s.circle(64, 64, 60, s.rad([(0, "#FFFFFF", 0.95), (0.8, "#E8F7FF", 0.85), (1, "#CDEBFF", 0.6)]))
    s.ellipse(46, 42, 18, 10, "#FFFFFF", 0.9, ' transform="rotate(-30 46 42)"')
    out.append(sprite("BubbleHead", s, pivot=[0.5, 0.5]))
    s = Svg(32, 32)
    s.circle(16, 16, 15, "#FFFFFF", 0.35)
    s.circle(16, 16, 10, "#FFFFFF")
    out.append(sprite("LineDot", s, pivot=[0.5, 0.5]))
    return out


def hand(s, x, y, k, tap=False):
    """A white pointing hand; (x, y) is the fingertip."""
    def g(body):
        return f'<g transform="translate({x - 40 * k:.1f} {y:.1f}) scale({k:.3f})">{body}</g>'
    fingers = ('<rect x="28" y="0" width="24" height="78" rx="12"/>'
               '<rect x="50" y="40" width="22" height="46" rx="11"/>'
               '<rect x="70" y="48" width="20" height="42" rx="10"/>'
               '<rect x="88" y="58" width="18" height="36" rx="9"/>'
               '<ellipse cx="22" cy="84" rx="12" ry="22" transform="rotate(-35 22 84)"/>'
               '<path d="M28 64 L106 70 L104 116 C 96 140 40 142 30 118 Z"/>')
    s.add(g(f'<g fill="#000000" fill-opacity="0.25" transform="translate(5 7)">{fingers}</g>'))
    s.add(g(f'<g fill="{P["grey"]}" transform="translate(0 4)">{fingers}</g>'))
    s.add(g(f'<g fill="#FFFFFF">{fingers}</g>'))
    s.add(g(f'<rect x="34" y="6" width="10" height="26" rx="5" fill="{P["sky_light"]}"/>'))
    s.add(g(f'<path d="M30 128 L100 128 L98 150 L34 150 Z" fill="{P["secondary"]}"/>'))
    if tap:
        s.circle(x, y, 16 * k, None, 1, "#FFFFFF", 5 * k, ' stroke-opacity="0.8"')


def hints():
    out = []
    s = Svg(140, 180)
    hand(s, 46, 22, 0.95, tap=True)
    out.append(sprite("DragFinger", s, pivot=[0.33, 0.88]))
    s = Svg(140, 180)
    hand(s, 46, 22, 0.95, tap=True)
    out.append(sprite("Finger", s, pivot=[0.33, 0.88]))
    # Pull-back arrow: dashes that thicken toward the head.
    s = Svg(120, 240)
    for i, y in enumerate(range(16, 150, 30)):
        w = 10 + i * 3
        s.rrect(60 - w / 2, y + 4, w, 18, 8, P["ink"], 0.25)
        s.rrect(60 - w / 2, y, w, 18, 8, "#FFFFFF", 0.6 + i * 0.08)
    head = [(14, 166), (106, 166), (60, 226)]
    s.poly([(x, y + 5) for x, y in head], P["ink"], 0.25, stroke=P["ink"], sw=10, extra=' stroke-opacity="0.25"')
    s.poly(head, "#FFFFFF", stroke="#FFFFFF", sw=10)
    out.append(sprite("DragArrow", s))

    # Banner board that flies in on boss and gift levels.
    s = Svg(600, 190)
    s.soft_shadow(30, 30, 540, 130, 36, alpha=0.3, spread=10, dy=8)
    s.rrect(30, 40, 540, 130, 36, P["purple_dark"])
    s.rrect(30, 30, 540, 130, 36, s.lin([(0, P["purple_light"]), (0.45, P["purple"]), (1, P["purple"])]))
    s.rrect(44, 42, 512, 106, 26, None, 1, "#FFFFFF", 4, ' stroke-opacity="0.55" stroke-dasharray="18 10"')
    for x, y, r in ((22, 40, 22), (578, 40, 22), (40, 160, 14), (560, 158, 16)):
        s.poly(star_points(x, y, r, r * 0.45), P["gold"], stroke=P["gold_dark"], sw=3)
    out.append(sprite("FlyBoard", s, border=[90, 70, 90, 70]))

    # "Nice shot" burst bubble (its text comes from a label).
    s = Svg(320, 180)
    burst = []
    for i in range(28):
        a = math.radians(i * 360 / 28)
        r = 1.0 if i % 2 == 0 else 0.82
        burst.append((160 + 150 * r * math.cos(a), 90 + 82 * r * math.sin(a)))
    s.poly([(x, y + 7) for x, y in burst], P["accent_dark"])
    s.poly(burst, s.lin([(0, P["gold_light"]), (1, P["gold"])]), stroke=P["gold"], sw=4)
    s.ellipse(160, 90, 112, 54, P["accent"], 0.35)
    s.ellipse(130, 56, 60, 14, "#FFFFFF", 0.6)
    out.append(sprite("NiceBallTip", s, pivot=[0.5, 0.5]))

    s = Svg(200, 80)
    s.rrect(6, 10, 188, 64, 32, P["ink"], 0.3)
    s.rrect(6, 6, 188, 64, 32, "#FFFFFF", 0.92)
    out.append(sprite("ScoreBubble", s, border=[36, 41, 36, 38]))
    return out


def confetti():
    out = []
    colours = [P["block_red"], P["block_yellow"], P["block_blue"], P["block_green"], P["block_pink"], P["block_purple"]]
    for i, c in enumerate(colours):
        s = Svg(32, 32)
        kind = i % 3
        if kind == 0:
            s.rrect(9, 3, 14, 26, 3, c)
            s.rrect(9, 3, 6, 26, 3, "#FFFFFF", 0.35)
        elif kind == 1:
            s.path("M4 20 Q10 6 16 16 T28 12", None, 1, c, 7)
        else:
            s.poly(star_points(16, 17, 14, 6), c)
        out.append(sprite(f"Ribbon_{i + 1:02d}", s, pivot=[0.5, 0.5]))
    # A white chip for the pieces of a broken block, tinted with its colour.
    s = Svg(32, 32)
    s.poly([(5, 12), (14, 4), (28, 9), (25, 24), (11, 28)], "#FFFFFF")
    s.poly([(25, 24), (11, 28), (14, 22), (24, 19)], P["grey_light"])
    out.append(sprite("Shard", s, pivot=[0.5, 0.5]))
    return out


def popups():
    out = []
    s = Svg(260, 210)
    s.circle(130, 110, 100, s.rad([(0, "#FFF6C0", 0.9), (0.6, "#FFD86B", 0.3), (1, "#FFD86B", 0)]))
    crown(s, 130, 106, 200)
    out.append(sprite("WinCrown", s))

    for name, filled in (("WinStar_01", True), ("WinStar_02", False)):
        s = Svg(120, 120)
        if filled:
            gold_star(s, 60, 60, 110)
        else:
            gold_star(s, 60, 60, 110, mix(P["panel_shade"], P["grey"], 0.4), P["grey"])
        out.append(sprite(name, s))

    s = Svg(220, 200)
    heart(s, 110, 104, 196)
    s.poly(star_points(176, 40, 18, 5, 4), "#FFFFFF")
    out.append(sprite("HeartBg", s))

    # Plate behind the count-down / extra balls of the continue popup.
    s = Svg(260, 260)
    s.circle(130, 136, 118, P["frame_dark"])
    s.circle(130, 130, 118, s.lin([(0, mix(P["frame"], "#FFFFFF", 0.25)), (1, P["frame"])]))
    s.circle(130, 130, 96, P["frame_dark"], 0.35)
    s.circle(130, 134, 92, P["panel"])
    s.circle(130, 130, 118, None, 1, "#FFFFFF", 4, ' stroke-opacity="0.5"')
    out.append(sprite("RebornBg1", s, pivot=[0.5, 0.5]))

    # Three-ball bundle for the continue offer.
    s = Svg(200, 150)
    for cx, cy, col in ((62, 96, "red"), (138, 96, "blue"), (100, 52, "green")):
        face, dark, light = BUTTON[col]
        s.circle(cx, cy + 4, 40, dark)
        s.circle(cx, cy, 40, s.rad([(0, "#FFFFFF"), (0.3, light), (1, face)], 0.35, 0.3, 0.8))
        s.ellipse(cx - 12, cy - 16, 12, 7, "#FFFFFF", 0.8, f' transform="rotate(-30 {cx - 12} {cy - 16})"')
    out.append(sprite("BallBundle", s))

    # Gift box for the skin gift.
    s = Svg(240, 240)
    s.circle(120, 120, 116, s.rad([(0, "#FFF6C0", 0.8), (1, "#FFD86B", 0)]))
    s.rrect(44, 112, 152, 100, 14, P["heart_dark"])
    s.rrect(44, 104, 152, 100, 14, P["heart"])
    s.rrect(32, 80, 176, 40, 14, P["heart_dark"])
    s.rrect(32, 72, 176, 40, 14, mix(P["heart"], "#FFFFFF", 0.15))
    s.rrect(104, 72, 32, 132, 0, P["gold"])
    s.rrect(104, 72, 10, 132, 0, P["gold_light"], 0.6)
    s.path("M120 72 C 70 10 40 60 96 72 M120 72 C 170 10 200 60 144 72", None, 1, P["gold_dark"], 18)
    s.path("M120 72 C 70 10 40 60 96 72 M120 72 C 170 10 200 60 144 72", None, 1, P["gold"], 12)
    s.circle(120, 72, 14, P["gold"])
    s.poly(star_points(60, 150, 12, 4, 4), "#FFFFFF", 0.8)
    out.append(sprite("GiftBox", s))

    # A small heap of diamonds for the gift-level win.
    s = Svg(260, 190)
    s.ellipse(130, 168, 110, 18, "#000000", 0.15)
    for cx, cy, size in ((70, 130, 80), (190, 130, 80), (130, 140, 80), (100, 96, 78), (160, 96, 78), (130, 60, 84)):
        diamond(s, cx, cy, size, sparkle=cy < 70)
    out.append(sprite("DiamondPile", s))

    # Lost level: a cracked, sad block.
    s = Svg(220, 220)
    s.soft_shadow(40, 50, 140, 140, 26, alpha=0.25, spread=8, dy=8)
    s.rrect(40, 58, 140, 140, 26, mix(P["secondary"], "#000000", 0.3))
    s.rrect(40, 44, 140, 140, 26, P["secondary"])
    s.rrect(54, 54, 112, 40, 16, "#FFFFFF", 0.3)
    s.path("M110 44 L98 80 L118 102 L104 140", None, 1, mix(P["secondary"], "#000000", 0.45), 7)
    for side in (-1, 1):
        s.ellipse(110 + side * 28, 112, 9, 11, "#FFFFFF")
        s.circle(110 + side * 28, 116, 5, P["ink"])
    s.path("M88 156 Q110 138 132 156", None, 1, P["ink"], 7)
    s.ellipse(138, 132, 5, 8, P["diamond"], 0.9)
    out.append(sprite("LostBlock", s))

    # Multiplier tag (x2 diamonds for an ad).
    s = Svg(150, 90)
    s.rrect(6, 10, 138, 72, 22, P["accent_dark"])
    s.rrect(6, 4, 138, 72, 22, P["accent"])
    s.rrect(16, 10, 118, 20, 10, "#FFFFFF", 0.4)
    out.append(sprite("TagOrange", s, border=[30, 30, 30, 30]))
    return out


def sprites():
    return hud_buttons() + level_progress() + counters() + cannon() + launcher() + hints() + confetti() + popups()
