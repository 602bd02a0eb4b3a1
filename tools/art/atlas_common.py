"""The UI kit shared by every screen: buttons, panels, ribbons, badges, icons."""
from svgkit import P, BUTTON, Svg, pill_button, round_button, glyph, diamond, heart, coin, gold_star, crown, panel, mix, star_points, arc_points, poly_path


def sprite(name, svg, border=None, pivot=None):
    return {"name": name, "w": svg.w, "h": svg.h, "svg": svg.text(), "border": border, "pivot": pivot}


# Glyph colour on a button face: white, with the face colour for cut-outs.
ICON_BUTTONS = [
    ("btn_close", "close", "red"),
    ("btn_back", "arrow_left", "blue"),
    ("btn_home", "home", "blue"),
    ("btn_replay", "replay", "orange"),
    ("btn_next", "next", "green"),
    ("btn_skip", "skip", "purple"),
    ("btn_play", "play", "green"),
    ("btn_settings", "settings", "blue"),
    ("btn_sound_on", "sound_on", "blue"),
    ("btn_sound_off", "sound_off", "grey"),
    ("btn_vibrate_on", "vibrate_on", "blue"),
    ("btn_vibrate_off", "vibrate_off", "grey"),
    ("btn_video", "video", "purple"),
    ("btn_plus", "plus", "green"),
    ("btn_arrow_left", "arrow_left", "orange"),
    ("btn_arrow_right", "arrow_right", "orange"),
]

WHITE_ICONS = ["close", "check", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "play", "next", "skip",
               "replay", "home", "settings", "sound_on", "sound_off", "vibrate_on", "vibrate_off", "lock",
               "video", "plus", "star", "levels", "shop", "gift"]


def buttons():
    out = []
    for colour in BUTTON:
        s = Svg(280, 128)
        pill_button(s, 8, 4, 264, 116, colour)
        out.append(sprite(f"btn_{colour}", s, border=[64, 70, 64, 57]))
    for colour in ("green", "blue", "orange", "red", "purple", "grey"):
        s = Svg(128, 128)
        round_button(s, 64, 58, 54, colour)
        out.append(sprite(f"btn_round_{colour}", s))
    for name, g, colour in ICON_BUTTONS:
        s = Svg(128, 128)
        round_button(s, 64, 58, 54, colour)
        glyph(s, g, 64, 58, 62, "#FFFFFF", BUTTON[colour][0], BUTTON[colour][1], 0.45, 3)
        out.append(sprite(name, s))
    # Small square buttons for dense rows (store cells, editor-like lists).
    for colour in ("green", "blue", "orange"):
        s = Svg(200, 96)
        pill_button(s, 6, 4, 188, 86, colour, radius=22, edge=8)
        out.append(sprite(f"btn_small_{colour}", s, border=[40, 37, 40, 38]))
    return out


def panels():
    out = []
    s = Svg(200, 200)
    panel(s, 12, 8, 176, 180, r=44)
    out.append(sprite("panel", s, border=[72, 72, 72, 64]))

    # Popup frame: a blue rim around a cream sheet.
    s = Svg(220, 220)
    s.soft_shadow(12, 10, 196, 196, 54, alpha=0.35, spread=10, dy=8)
    s.rrect(12, 18, 196, 190, 54, P["frame_dark"])
    s.rrect(12, 10, 196, 190, 54, s.lin([(0, mix(P["frame"], "#FFFFFF", 0.2)), (1, P["frame"])]))
    s.rrect(26, 24, 168, 162, 40, P["panel_shade"])
    s.rrect(26, 28, 168, 158, 40, s.lin([(0, "#FFFFFF"), (0.25, P["panel"]), (1, P["panel"])]))
    s.rrect(14, 12, 192, 186, 52, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.35"')
    out.append(sprite("popup_panel", s, border=[84, 84, 84, 80]))

    s = Svg(120, 120)
    s.rrect(8, 8, 104, 104, 28, P["panel_shade"])
    s.rrect(8, 12, 104, 100, 28, mix(P["panel_shade"], P["panel"], 0.55))
    out.append(sprite("panel_inset", s, border=[40, 40, 40, 40]))

    s = Svg(120, 120)
    s.rrect(4, 4, 112, 112, 30, P["ink"], 0.55)
    out.append(sprite("panel_dark", s, border=[40, 40, 40, 40]))

    s = Svg(200, 200)
    panel(s, 12, 8, 176, 180, r=36, face="#FFFFFF", edge=P["grey"])
    out.append(sprite("panel_white", s, border=[64, 64, 64, 56]))

    # Title ribbon with folded tails hanging below its ends.
    s = Svg(520, 150)
    for side in (1, -1):
        bx = 260 + side * 212          # end of the ribbon's body
        x0 = 260 + side * 184          # where the tail starts, under the body
        x1 = 260 + side * 256          # outer end of the tail
        tail = [(x0, 54), (x1, 54), (x1 - side * 24, 92), (x1, 130), (x0, 130)]
        s.poly([(x, y + 6) for x, y in tail], "#000000", 0.12)
        s.poly(tail, s.lin([(0, P["purple"]), (1, P["purple_dark"])]))
        s.poly([(bx, 104), (bx, 130), (x0, 130), (x0, 104)], mix(P["purple_dark"], "#000000", 0.35))
        s.poly([(bx, 104), (bx, 130), (bx - side * 28, 104)], mix(P["purple_dark"], "#000000", 0.5))
    s.soft_shadow(48, 18, 424, 88, 22, alpha=0.2, spread=6, dy=6)
    s.rrect(48, 26, 424, 88, 22, P["accent_dark"])
    s.rrect(48, 16, 424, 88, 22, s.lin([(0, P["accent_light"]), (0.5, P["accent"]), (1, P["accent"])]))
    s.rrect(66, 24, 388, 26, 13, "#FFFFFF", 0.35)
    out.append(sprite("ribbon_title", s, border=[110, 74, 110, 75]))

    # Tab buttons.
    s = Svg(260, 104)
    pill_button(s, 6, 4, 248, 94, "orange", radius=30, edge=8)
    out.append(sprite("tab_on", s, border=[50, 45, 50, 44]))
    s = Svg(260, 104)
    s.rrect(6, 12, 248, 86, 30, mix(P["panel_edge"], "#000000", 0.1))
    s.rrect(6, 8, 248, 84, 30, P["panel_shade"])
    out.append(sprite("tab_off", s, border=[50, 50, 50, 40]))

    # Full-screen veil (stretched) and a plain white square for tinting.
    s = Svg(16, 16)
    s.rrect(0, 0, 16, 16, 0, "#140C28", 0.65)
    out.append(sprite("veil", s, border=[2, 2, 2, 2]))
    s = Svg(16, 16)
    s.rrect(0, 0, 16, 16, 0, "#FFFFFF")
    out.append(sprite("white", s, border=[2, 2, 2, 2]))

    # Toast and waiting dialog.
    s = Svg(200, 100)
    s.soft_shadow(8, 10, 184, 76, 38, alpha=0.25, spread=6, dy=5)
    s.rrect(8, 10, 184, 76, 38, P["ink"], 0.88)
    s.rrect(10, 12, 180, 72, 36, None, 1, "#FFFFFF", 2, ' stroke-opacity="0.18"')
    out.append(sprite("toast_bg", s, border=[48, 51, 48, 48]))

    s = Svg(240, 240)
    s.soft_shadow(20, 20, 200, 200, 48, alpha=0.3, spread=8, dy=6)
    s.rrect(20, 20, 200, 200, 48, P["ink"], 0.9)
    out.append(sprite("waiting_bg", s, border=[72, 72, 72, 72]))

    s = Svg(128, 128)
    import math
    for i in range(12):
        a = math.radians(i * 30 - 90)
        op = 0.18 + 0.82 * (i / 11)
        x0, y0 = 64 + 28 * math.cos(a), 64 + 28 * math.sin(a)
        x1, y1 = 64 + 50 * math.cos(a), 64 + 50 * math.sin(a)
        s.path(f"M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f}", None, 1, "#FFFFFF", 11, extra=f' stroke-opacity="{op:.2f}"')
    out.append(sprite("spinner", s, pivot=[0.5, 0.5]))
    return out


def bars():
    out = []
    s = Svg(240, 64)
    s.rrect(4, 6, 232, 54, 27, P["ink"], 0.35)
    s.rrect(4, 4, 232, 52, 26, P["text_dark"])
    s.rrect(10, 10, 220, 40, 20, mix(P["text_dark"], "#000000", 0.3))
    out.append(sprite("bar_frame", s, border=[32, 32, 32, 32]))
    s = Svg(220, 40)
    s.rrect(0, 0, 220, 40, 20, s.lin([(0, P["primary_light"]), (0.5, P["primary"]), (1, P["primary_dark"])]))
    s.rrect(12, 5, 196, 11, 5.5, "#FFFFFF", 0.45)
    out.append(sprite("bar_fill", s, border=[22, 20, 22, 20]))
    s = Svg(220, 40)
    s.rrect(0, 0, 220, 40, 20, s.lin([(0, P["accent_light"]), (0.5, P["accent"]), (1, P["accent_dark"])]))
    s.rrect(12, 5, 196, 11, 5.5, "#FFFFFF", 0.45)
    out.append(sprite("bar_fill_orange", s, border=[22, 20, 22, 20]))

    s = Svg(320, 96)
    s.rrect(4, 8, 312, 84, 42, P["ink"], 0.25)
    s.rrect(4, 4, 312, 84, 42, "#FFFFFF")
    s.rrect(10, 10, 300, 72, 36, P["grey_light"])
    s.rrect(10, 14, 300, 68, 34, "#FFFFFF")
    out.append(sprite("input_field", s, border=[48, 48, 48, 48]))
    return out


def badges():
    out = []
    s = Svg(96, 96)
    diamond(s, 48, 48, 88)
    out.append(sprite("icon_diamond", s))
    s = Svg(96, 96)
    heart(s, 48, 50, 90)
    out.append(sprite("icon_heart", s))
    s = Svg(96, 96)
    coin(s, 48, 46, 92)
    out.append(sprite("icon_coin", s))
    s = Svg(96, 96)
    gold_star(s, 48, 48, 90)
    out.append(sprite("icon_star", s))
    s = Svg(96, 96)
    gold_star(s, 48, 48, 90, P["grey_light"], P["grey"])
    out.append(sprite("icon_star_empty", s))
    s = Svg(112, 96)
    crown(s, 56, 50, 104)
    out.append(sprite("icon_crown", s))

    # Check badge (owned, selected).
    s = Svg(96, 96)
    s.circle(48, 52, 40, P["primary_dark"])
    s.circle(48, 48, 40, P["primary"])
    s.circle(48, 48, 40, None, 1, "#FFFFFF", 5)
    glyph(s, "check", 48, 48, 56, "#FFFFFF", P["primary"], P["primary_dark"], 0.5, 2)
    out.append(sprite("icon_check", s))

    s = Svg(96, 96)
    s.group('<path d="M33 46 L33 34 A 17 17 0 0 1 67 34 L67 46" fill="none" stroke="#5A6475" stroke-width="11"/>'
            '<rect x="20" y="42" width="60" height="46" rx="12" fill="#B7C1CF" stroke="#5A6475" stroke-width="4"/>'
            '<rect x="20" y="42" width="60" height="14" rx="7" fill="#E2E8F0" fill-opacity="0.7"/>'
            '<circle cx="50" cy="62" r="7" fill="#5A6475"/><rect x="46" y="62" width="8" height="14" rx="3" fill="#5A6475"/>',
            "translate(0 -2) scale(0.96)")
    out.append(sprite("icon_lock", s))

    # Ad badge: a purple tag with a white camera.
    s = Svg(112, 80)
    s.rrect(4, 10, 104, 66, 22, P["purple_dark"])
    s.rrect(4, 4, 104, 66, 22, P["purple"])
    s.rrect(14, 10, 84, 18, 9, P["purple_light"], 0.5)
    glyph(s, "video", 56, 37, 60, "#FFFFFF", P["purple"], P["purple_dark"], 0.5, 2)
    out.append(sprite("icon_video", s))

    # No-ads: camera under a red prohibition ring.
    s = Svg(112, 112)
    s.circle(56, 56, 50, "#FFFFFF")
    glyph(s, "video", 56, 56, 64, P["purple"], "#FFFFFF", "#000000", 0.0)
    s.circle(56, 56, 44, None, 1, P["danger"], 11)
    s.path("M25 87 L87 25", None, 1, P["danger"], 11)
    out.append(sprite("icon_noads", s))

    s = Svg(96, 96)
    s.rrect(14, 44, 68, 42, 8, P["heart_dark"])
    s.rrect(14, 40, 68, 42, 8, P["heart"])
    s.rrect(8, 28, 80, 20, 8, P["heart_dark"])
    s.rrect(8, 24, 80, 20, 8, mix(P["heart"], "#FFFFFF", 0.15))
    s.rrect(42, 24, 12, 58, 0, P["gold"])
    s.path("M48 24 C 26 2 14 20 32 24 M48 24 C 70 2 82 20 64 24", None, 1, P["gold"], 8)
    out.append(sprite("icon_gift", s))

    # Red notification dot and a count badge.
    s = Svg(48, 48)
    s.circle(24, 26, 19, P["danger_dark"])
    s.circle(24, 24, 19, P["danger"])
    s.circle(24, 24, 19, None, 1, "#FFFFFF", 4)
    s.ellipse(20, 16, 7, 4, "#FFFFFF", 0.6)
    out.append(sprite("badge_dot", s))
    s = Svg(96, 56)
    s.rrect(4, 6, 88, 46, 23, P["danger_dark"])
    s.rrect(4, 4, 88, 46, 23, P["danger"])
    s.rrect(4, 4, 88, 46, 23, None, 1, "#FFFFFF", 4)
    out.append(sprite("badge_count", s, border=[28, 28, 28, 28]))

    # Soft round shadow and a white glow to place under pictures.
    s = Svg(128, 48)
    for i in range(6):
        s.ellipse(64, 24, 60 - i * 9, 20 - i * 3, "#000000", 0.07)
    out.append(sprite("shadow_soft", s))
    s = Svg(256, 256)
    s.circle(128, 128, 126, s.rad([(0, "#FFFFFF", 0.9), (0.4, "#FFF6C8", 0.45), (1, "#FFF6C8", 0)]))
    out.append(sprite("glow", s, pivot=[0.5, 0.5]))

    # Sunburst rays behind rewards.
    import math
    s = Svg(512, 512)
    s.circle(256, 256, 254, s.rad([(0, "#FFF3B0", 0.85), (0.6, "#FFD86B", 0.35), (1, "#FFD86B", 0)]))
    for i in range(16):
        a0 = math.radians(i * 22.5 - 5)
        a1 = math.radians(i * 22.5 + 5)
        tri = [(256, 256), (256 + 256 * math.cos(a0), 256 + 256 * math.sin(a0)), (256 + 256 * math.cos(a1), 256 + 256 * math.sin(a1))]
        s.poly(tri, "#FFFFFF", 0.32)
    s.circle(256, 256, 90, s.rad([(0, "#FFFFFF", 0.8), (1, "#FFFFFF", 0)]))
    out.append(sprite("rays", s, pivot=[0.5, 0.5]))

    s = Svg(64, 64)
    s.poly(star_points(32, 32, 30, 6, 4), "#FFFFFF")
    s.circle(32, 32, 6, "#FFFFFF")
    out.append(sprite("sparkle", s, pivot=[0.5, 0.5]))
    return out


def icons():
    out = []
    for g in WHITE_ICONS:
        s = Svg(96, 96)
        glyph(s, g, 48, 46, 80, "#FFFFFF", P["text_dark"], "#000000", 0.28, 4)
        out.append(sprite(f"glyph_{g}", s))
    return out


def sprites():
    return buttons() + panels() + bars() + badges() + icons()
