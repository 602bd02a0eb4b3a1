"""Small SVG builder for the game's art.

Everything here stays inside what SDL2_image's rasteriser draws: paths, rects,
circles, ellipses, polygons, linear and radial gradients, fill, stroke,
opacity and transforms. Soft shadows are stacked translucent shapes, since
filters are not available.
"""
import math

# The one palette of the game (docs/art.md lists the same values).
P = {
    "sky": "#63C7FF", "sky_deep": "#3A86E8", "sky_light": "#B8ECFF",
    "panel": "#FFF7E6", "panel_shade": "#F1DDB8", "panel_edge": "#E6B873",
    "frame": "#4C8DF6", "frame_dark": "#2C5FC4",
    "primary": "#5BCB4E", "primary_dark": "#2E9438", "primary_light": "#9BEA7C",
    "secondary": "#45A6FF", "secondary_dark": "#2A6BD3", "secondary_light": "#8FD0FF",
    "accent": "#FFB326", "accent_dark": "#DE7400", "accent_light": "#FFDA6B",
    "diamond": "#3EE2F6", "diamond_dark": "#1590D4", "diamond_light": "#B4F7FF",
    "heart": "#FF4D6A", "heart_dark": "#C41E46", "heart_light": "#FF9AAB",
    "text_dark": "#3B2A5C", "text_light": "#FFFFFF",
    "success": "#4CD964", "danger": "#FF5A4C", "danger_dark": "#C7352A",
    "purple": "#9A5CF0", "purple_dark": "#6736C2", "purple_light": "#C9A6FF",
    "gold": "#FFD43B", "gold_dark": "#E29A00", "gold_light": "#FFF0A0",
    "grey": "#B7C1CF", "grey_dark": "#8390A3", "grey_light": "#E2E8F0",
    "ink": "#2B2140",
    "block_red": "#FF5A5F", "block_orange": "#FF9F1C", "block_yellow": "#FFD23F",
    "block_green": "#4CD97B", "block_blue": "#3FA7FF", "block_purple": "#9B5DE5",
    "block_pink": "#FF70A6",
}

# Named button colour sets: face, bottom edge, highlight.
BUTTON = {
    "green": (P["primary"], P["primary_dark"], P["primary_light"]),
    "blue": (P["secondary"], P["secondary_dark"], P["secondary_light"]),
    "orange": (P["accent"], P["accent_dark"], P["accent_light"]),
    "red": (P["danger"], P["danger_dark"], P["heart_light"]),
    "purple": (P["purple"], P["purple_dark"], P["purple_light"]),
    "grey": (P["grey"], P["grey_dark"], P["grey_light"]),
}


def pc(v):
    """Fraction as a percentage, the form the rasteriser reads in bounding-box units."""
    return f(float(v) * 100) + "%"


def f(v):
    """Compact number text."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def pts(points):
    return " ".join(f"{f(float(x))},{f(float(y))}" for x, y in points)


def poly_path(points, close=True):
    d = "M" + " L".join(f"{f(float(x))} {f(float(y))}" for x, y in points)
    return d + (" Z" if close else "")


def mix(a, b, t):
    """Blend two #RRGGBB colours."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self.n = 0

    def _id(self):
        self.n += 1
        return f"g{self.n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self._id()
        s = "".join(
            f'<stop offset="{pc(o)}" stop-color="{c}"' + (f' stop-opacity="{f(float(a))}"' if a != 1 else "") + "/>"
            for o, c, a in [(st + (1,))[:3] for st in stops])
        self.defs.append(f'<linearGradient id="{gid}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self._id()
        s = "".join(
            f'<stop offset="{pc(o)}" stop-color="{c}"' + (f' stop-opacity="{f(float(a))}"' if a != 1 else "") + "/>"
            for o, c, a in [(st + (1,))[:3] for st in stops])
        foc = ""
        if fx is not None:
            foc = f' fx="{pc(fx)}" fy="{pc(fy)}"'
        self.defs.append(f'<radialGradient id="{gid}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}"{foc}>{s}</radialGradient>')
        return f"url(#{gid})"

    def add(self, s):
        self.body.append(s)

    @staticmethod
    def _paint(fill, op, stroke, sw, extra):
        a = f' fill="{fill}"' if fill else ' fill="none"'
        if op != 1:
            a += f' fill-opacity="{f(float(op))}"'
        if stroke:
            a += f' stroke="{stroke}" stroke-width="{f(float(sw))}"'
        return a + extra

    def rrect(self, x, y, w, h, r, fill, op=1, stroke=None, sw=0, extra=""):
        r = max(0, min(r, w / 2, h / 2))
        self.add(f'<rect x="{f(float(x))}" y="{f(float(y))}" width="{f(float(w))}" height="{f(float(h))}" rx="{f(float(r))}" ry="{f(float(r))}"'
                 + self._paint(fill, op, stroke, sw, extra) + "/>")

    def circle(self, cx, cy, r, fill, op=1, stroke=None, sw=0, extra=""):
        self.add(f'<circle cx="{f(float(cx))}" cy="{f(float(cy))}" r="{f(float(r))}"' + self._paint(fill, op, stroke, sw, extra) + "/>")

    def ellipse(self, cx, cy, rx, ry, fill, op=1, extra=""):
        self.add(f'<ellipse cx="{f(float(cx))}" cy="{f(float(cy))}" rx="{f(float(rx))}" ry="{f(float(ry))}"' + self._paint(fill, op, None, 0, extra) + "/>")

    def path(self, d, fill=None, op=1, stroke=None, sw=0, cap="round", join="round", extra=""):
        e = extra
        if stroke:
            e += f' stroke-linecap="{cap}" stroke-linejoin="{join}"'
        self.add(f'<path d="{d}"' + self._paint(fill, op, stroke, sw, e) + "/>")

    def poly(self, points, fill, op=1, stroke=None, sw=0, extra=""):
        e = extra + (' stroke-linejoin="round"' if stroke else "")
        self.add(f'<polygon points="{pts(points)}"' + self._paint(fill, op, stroke, sw, e) + "/>")

    def group(self, content, transform="", opacity=1):
        a = f' transform="{transform}"' if transform else ""
        if opacity != 1:
            a += f' opacity="{f(float(opacity))}"'
        self.add(f"<g{a}>{content}</g>")

    def soft_shadow(self, x, y, w, h, r, alpha=0.22, spread=8, dy=6):
        """A blurred-looking shadow: concentric translucent rounded rects."""
        steps = 5
        for i in range(steps):
            g = spread * (1 - i / steps)
            self.rrect(x - g, y + dy - g, w + 2 * g, h + 2 * g, r + g, "#000000", alpha / steps)

    def soft_shadow_circle(self, cx, cy, r, alpha=0.22, spread=8, dy=6):
        steps = 5
        for i in range(steps):
            g = spread * (1 - i / steps)
            self.circle(cx, cy + dy, r + g, "#000000", alpha / steps)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


# ---------------------------------------------------------------- shapes ----

def star_points(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def gear_points(cx, cy, ro, ri, teeth=8):
    out = []
    for i in range(teeth):
        base = 360 / teeth * i
        for a, r in ((base - 11, ri), (base - 7, ro), (base + 7, ro), (base + 11, ri)):
            t = math.radians(a - 90)
            out.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return out


def arc_points(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# ---------------------------------------------------------------- glyphs ----
# Glyphs are drawn in a 100 x 100 box; c is the glyph colour, s the colour of
# cut-outs (normally the face colour of whatever the glyph sits on).

def _turn(c, s):
    p = arc_points(50, 52, 28, 150, 420)
    a = math.radians(420)
    ex, ey = p[-1]
    dx, dy = -math.sin(a), math.cos(a)
    nx, ny = math.cos(a), math.sin(a)
    head = [(ex + dx * 16, ey + dy * 16), (ex + nx * 13, ey + ny * 13), (ex - nx * 13, ey - ny * 13)]
    return (f'<path d="{poly_path(p, close=False)}" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round"/>'
            f'<polygon points="{pts(head)}" fill="{c}" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>')


def _replay(c, s):
    # The turning arrow, mirrored: it runs counter-clockwise.
    return f'<g transform="translate(100 0) scale(-1 1)">{_turn(c, s)}</g>'


def _gear(c, s):
    return (f'<polygon points="{pts(gear_points(50, 50, 44, 33))}" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>'
            f'<circle cx="50" cy="50" r="14" fill="{s}"/>')


def _vibrate(c, s):
    return (f'<rect x="33" y="16" width="34" height="68" rx="9" fill="{c}"/>'
            f'<rect x="39" y="25" width="22" height="44" rx="3" fill="{s}"/>'
            f'<circle cx="50" cy="76" r="3.5" fill="{s}"/>'
            f'<path d="M22 30 L13 40 L22 50 L13 60 L22 70" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M78 30 L87 40 L78 50 L87 60 L78 70" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')


def _speaker(c):
    return (f'<path d="M14 38 L32 38 L54 18 L54 82 L32 62 L14 62 Z" fill="{c}" stroke="{c}" '
            f'stroke-width="7" stroke-linejoin="round"/>')


def _slash(c, s):
    return (f'<path d="M16 86 L84 14" fill="none" stroke="{s}" stroke-width="20" stroke-linecap="round"/>'
            f'<path d="M16 86 L84 14" fill="none" stroke="{c}" stroke-width="9" stroke-linecap="round"/>')


def _cannon(c, s):
    barrel = [(22, 62), (60, 14), (84, 34), (46, 82)]
    return (f'<polygon points="{pts(barrel)}" fill="{c}" stroke="{c}" stroke-width="8" stroke-linejoin="round"/>'
            f'<rect x="58" y="4" width="40" height="18" rx="7" fill="{c}" transform="rotate(40 78 13)"/>'
            f'<circle cx="34" cy="70" r="22" fill="{s}"/>'
            f'<circle cx="34" cy="70" r="17" fill="{c}"/>'
            f'<circle cx="34" cy="70" r="6" fill="{s}"/>'
            f'<rect x="8" y="86" width="64" height="11" rx="5.5" fill="{c}"/>')


GLYPHS = {
    "close": lambda c, s: f'<path d="M30 30 L70 70 M70 30 L30 70" fill="none" stroke="{c}" stroke-width="17" stroke-linecap="round"/>',
    "check": lambda c, s: f'<path d="M21 52 L42 72 L79 30" fill="none" stroke="{c}" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>',
    "arrow_left": lambda c, s: f'<path d="M62 18 L30 50 L62 82" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    "arrow_right": lambda c, s: f'<path d="M38 18 L70 50 L38 82" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    "arrow_up": lambda c, s: f'<path d="M18 62 L50 30 L82 62" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    "arrow_down": lambda c, s: f'<path d="M18 38 L50 70 L82 38" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    "play": lambda c, s: f'<path d="M34 20 L80 50 L34 80 Z" fill="{c}" stroke="{c}" stroke-width="10" stroke-linejoin="round"/>',
    "next": lambda c, s: (f'<path d="M24 22 L62 50 L24 78 Z" fill="{c}" stroke="{c}" stroke-width="9" stroke-linejoin="round"/>'
                          f'<rect x="66" y="20" width="14" height="60" rx="6" fill="{c}"/>'),
    "skip": lambda c, s: (f'<path d="M12 26 L42 50 L12 74 Z M44 26 L74 50 L44 74 Z" fill="{c}" stroke="{c}" stroke-width="8" stroke-linejoin="round"/>'
                          f'<rect x="76" y="22" width="12" height="56" rx="5" fill="{c}"/>'),
    "replay": _replay,
    "home": lambda c, s: (f'<path d="M50 14 L89 47 L79 47 L79 84 L21 84 L21 47 L11 47 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
                          f'<rect x="41" y="57" width="18" height="27" rx="5" fill="{s}"/>'),
    "settings": _gear,
    "sound_on": lambda c, s: (_speaker(c) +
                              f'<path d="M64 36 A 18 18 0 0 1 64 64 M73 25 A 31 31 0 0 1 73 75" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'),
    "sound_off": lambda c, s: (_speaker(c) +
                               f'<path d="M66 38 L88 62 M88 38 L66 62" fill="none" stroke="{c}" stroke-width="9" stroke-linecap="round"/>'),
    "vibrate_on": _vibrate,
    "vibrate_off": lambda c, s: _vibrate(c, s) + _slash(c, s),
    "lock": lambda c, s: (f'<path d="M33 46 L33 34 A 17 17 0 0 1 67 34 L67 46" fill="none" stroke="{c}" stroke-width="11"/>'
                          f'<rect x="20" y="42" width="60" height="46" rx="12" fill="{c}"/>'
                          f'<circle cx="50" cy="60" r="7" fill="{s}"/><rect x="46" y="60" width="8" height="15" rx="3" fill="{s}"/>'),
    "video": lambda c, s: (f'<rect x="8" y="26" width="60" height="48" rx="12" fill="{c}"/>'
                           f'<path d="M70 42 L91 29 L91 71 L70 58 Z" fill="{c}" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>'
                           f'<path d="M30 38 L50 50 L30 62 Z" fill="{s}" stroke="{s}" stroke-width="4" stroke-linejoin="round"/>'),
    "plus": lambda c, s: f'<path d="M50 22 L50 78 M22 50 L78 50" fill="none" stroke="{c}" stroke-width="17" stroke-linecap="round"/>',
    "minus": lambda c, s: f'<path d="M22 50 L78 50" fill="none" stroke="{c}" stroke-width="17" stroke-linecap="round"/>',
    "star": lambda c, s: f'<polygon points="{pts(star_points(50, 53, 44, 20))}" fill="{c}" stroke="{c}" stroke-width="7" stroke-linejoin="round"/>',
    "levels": lambda c, s: "".join(f'<rect x="{x}" y="{y}" width="32" height="32" rx="8" fill="{c}"/>' for x in (14, 54) for y in (14, 54)),
    "shop": lambda c, s: (f'<path d="M36 36 L36 28 A 14 14 0 0 1 64 28 L64 36" fill="none" stroke="{c}" stroke-width="8"/>'
                          f'<path d="M18 34 L82 34 L76 86 L24 86 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
                          f'<circle cx="38" cy="48" r="4.5" fill="{s}"/><circle cx="62" cy="48" r="4.5" fill="{s}"/>'),
    "gift": lambda c, s: (f'<rect x="17" y="46" width="66" height="40" rx="6" fill="{c}"/>'
                          f'<rect x="11" y="32" width="78" height="18" rx="6" fill="{c}"/>'
                          f'<rect x="45" y="32" width="10" height="54" fill="{s}"/>'
                          f'<path d="M50 32 C 30 10 18 26 34 32 M50 32 C 70 10 82 26 66 32" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'),
    "cannon": _cannon,
    "wheel": lambda c, s: (f'<circle cx="50" cy="50" r="40" fill="{c}"/>'
                           + "".join(f'<path d="M50 50 L{f(50 + 33 * math.cos(math.radians(a)))} {f(50 + 33 * math.sin(math.radians(a)))} '
                                     f'A 33 33 0 0 1 {f(50 + 33 * math.cos(math.radians(a + 45)))} {f(50 + 33 * math.sin(math.radians(a + 45)))} Z" fill="{s}"/>'
                                     for a in range(0, 360, 90))
                           + f'<circle cx="50" cy="50" r="9" fill="{c}"/>'),
    "brush": lambda c, s: (f'<rect x="44" y="8" width="14" height="50" rx="7" fill="{c}" transform="rotate(35 50 50)"/>'
                           f'<path d="M26 62 C 40 56 52 66 46 78 C 40 92 16 92 10 90 C 18 84 14 68 26 62 Z" fill="{c}"/>'),
    "eraser": lambda c, s: (f'<rect x="22" y="30" width="56" height="36" rx="8" fill="{c}" transform="rotate(-35 50 48)"/>'
                            f'<rect x="22" y="30" width="22" height="36" rx="6" fill="{s}" transform="rotate(-35 50 48)"/>'
                            f'<rect x="18" y="82" width="64" height="8" rx="4" fill="{c}"/>'),
    "rotate": lambda c, s: _turn(c, s),
    "swap": lambda c, s: (f'<path d="M20 36 L74 36 M60 22 L76 36 L60 50" fill="none" stroke="{c}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'
                          f'<path d="M80 66 L26 66 M40 52 L24 66 L40 80" fill="none" stroke="{c}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'),
    "drop": lambda c, s: (f'<path d="M50 12 C 62 32 78 46 78 62 A 28 28 0 0 1 22 62 C 22 46 38 32 50 12 Z" fill="{c}"/>'
                          f'<path d="M36 62 A 14 14 0 0 0 48 76" fill="none" stroke="{s}" stroke-width="6" stroke-linecap="round"/>'),
    "group": lambda c, s: (f'<path d="M12 32 L12 12 L32 12 M68 12 L88 12 L88 32 M88 68 L88 88 L68 88 M32 88 L12 88 L12 68" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
                           f'<rect x="26" y="26" width="22" height="22" rx="4" fill="{c}"/><rect x="52" y="52" width="22" height="22" rx="4" fill="{c}"/>'),
    "save": lambda c, s: (f'<path d="M16 22 A 6 6 0 0 1 22 16 L72 16 L84 28 L84 78 A 6 6 0 0 1 78 84 L22 84 A 6 6 0 0 1 16 78 Z" fill="{c}"/>'
                          f'<rect x="30" y="16" width="36" height="22" fill="{s}"/><rect x="28" y="54" width="44" height="30" rx="3" fill="{s}"/>'),
    "folder": lambda c, s: (f'<path d="M12 28 A 6 6 0 0 1 18 22 L40 22 L48 30 L82 30 A 6 6 0 0 1 88 36 L88 78 A 6 6 0 0 1 82 84 L18 84 A 6 6 0 0 1 12 78 Z" fill="{c}"/>'
                            f'<rect x="12" y="40" width="76" height="6" fill="{s}"/>'),
    "picture": lambda c, s: (f'<rect x="10" y="18" width="80" height="64" rx="10" fill="{c}"/>'
                             f'<path d="M18 74 L40 46 L56 64 L66 54 L82 74 Z" fill="{s}"/><circle cx="68" cy="36" r="8" fill="{s}"/>'),
    "move": lambda c, s: (f'<path d="M50 14 L50 86 M14 50 L86 50" fill="none" stroke="{c}" stroke-width="9" stroke-linecap="round"/>'
                          + "".join(f'<polygon points="{pts(p)}" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>' for p in (
                              [(50, 6), (38, 20), (62, 20)], [(50, 94), (38, 80), (62, 80)], [(6, 50), (20, 38), (20, 62)], [(94, 50), (80, 38), (80, 62)]))),
    "crosshair": lambda c, s: (f'<circle cx="50" cy="50" r="30" fill="none" stroke="{c}" stroke-width="8"/>'
                               f'<path d="M50 6 L50 30 M50 70 L50 94 M6 50 L30 50 M70 50 L94 50" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'
                               f'<circle cx="50" cy="50" r="7" fill="{c}"/>'),
    "stop": lambda c, s: f'<rect x="24" y="24" width="52" height="52" rx="10" fill="{c}"/>',
    "pin": lambda c, s: (f'<path d="M50 90 C 40 70 22 56 22 38 A 28 28 0 0 1 78 38 C 78 56 60 70 50 90 Z" fill="{c}"/>'
                         f'<circle cx="50" cy="38" r="11" fill="{s}"/>'),
    "trash": lambda c, s: (f'<rect x="18" y="20" width="64" height="11" rx="5" fill="{c}"/><rect x="38" y="11" width="24" height="12" rx="4" fill="{c}"/>'
                           f'<path d="M24 36 L76 36 L70 88 L30 88 Z" fill="{c}" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>'
                           f'<path d="M40 46 L42 78 M60 46 L58 78" fill="none" stroke="{s}" stroke-width="6" stroke-linecap="round"/>'),
}


def glyph(svg, name, cx, cy, size, color="#FFFFFF", cut="#000000", shade="#000000", shade_op=0.22, dy=None):
    """A glyph centred on (cx, cy), with a soft darker copy under it."""
    body = GLYPHS[name]
    k = size / 100.0
    if dy is None:
        dy = max(1.5, size * 0.045)
    if shade_op > 0:
        svg.group(body(shade, shade), f"translate({f(cx - size / 2)} {f(cy - size / 2 + dy)}) scale({f(k)})", shade_op)
    svg.group(body(color, cut), f"translate({f(cx - size / 2)} {f(cy - size / 2)}) scale({f(k)})")


# ------------------------------------------------------------ components ----

def pill_button(svg, x, y, w, h, colour, radius=None, edge=10, shadow=True):
    """A pressable button: face over a darker bottom edge, a top shine, a soft shadow."""
    face, dark, light = BUTTON[colour] if colour in BUTTON else colour
    fh = h - edge
    r = fh / 2 if radius is None else radius
    if shadow:
        svg.soft_shadow(x + 2, y + edge + 2, w - 4, fh - 2, r, alpha=0.28, spread=6, dy=4)
    svg.rrect(x, y + edge, w, fh, r, dark)
    svg.rrect(x, y, w, fh, r, svg.lin([(0, mix(face, "#FFFFFF", 0.12)), (1, face)]))
    inset = max(6, min(r * 0.45, 18))
    svg.rrect(x + inset, y + 5, w - 2 * inset, fh * 0.42, min(r, fh * 0.21), light, 0.55)
    svg.rrect(x + 2, y + 2, w - 4, fh - 4, max(r - 2, 0), None, 1, "#FFFFFF", 2, ' stroke-opacity="0.35"')


def round_button(svg, cx, cy, r, colour, edge=8):
    face, dark, light = BUTTON[colour] if colour in BUTTON else colour
    svg.soft_shadow_circle(cx, cy + edge, r - 1, alpha=0.28, spread=6, dy=3)
    svg.circle(cx, cy + edge, r, dark)
    svg.circle(cx, cy, r, svg.lin([(0, mix(face, "#FFFFFF", 0.15)), (1, face)]))
    svg.ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.34, light, 0.5)
    svg.circle(cx, cy, r - 2, None, 1, "#FFFFFF", 2, ' stroke-opacity="0.35"')


def diamond(svg, cx, cy, size, sparkle=True):
    k = size / 100.0

    def p(x, y):
        return (cx + (x - 50) * k, cy + (y - 52) * k)
    svg.poly([p(27, 20), p(73, 20), p(93, 43), p(50, 90), p(7, 43)], P["diamond_dark"], stroke=P["diamond_dark"], sw=4 * k)
    svg.poly([p(27, 20), p(73, 20), p(64, 43), p(36, 43)], P["diamond_light"])
    svg.poly([p(7, 43), p(27, 20), p(36, 43)], P["diamond"])
    svg.poly([p(73, 20), p(93, 43), p(64, 43)], mix(P["diamond"], P["diamond_dark"], 0.5))
    svg.poly([p(7, 43), p(36, 43), p(50, 90)], P["diamond"])
    svg.poly([p(36, 43), p(64, 43), p(50, 90)], mix(P["diamond_light"], P["diamond"], 0.35))
    svg.poly([p(64, 43), p(93, 43), p(50, 90)], P["diamond_dark"])
    if sparkle:
        svg.poly(star_points(*p(34, 30), 9 * k, 2.5 * k, 4, -90), "#FFFFFF", 0.95)


def heart(svg, cx, cy, size, colour=None, dark=None, light=None):
    colour = colour or P["heart"]
    dark = dark or P["heart_dark"]
    light = light or P["heart_light"]
    d = "M50 88 C 20 66 7 50 7 32 C 7 17 19 9 31 9 C 40 9 46 14 50 21 C 54 14 60 9 69 9 C 81 9 93 17 93 32 C 93 50 80 66 50 88 Z"
    k = size / 100.0
    t = f"translate({f(cx - size / 2)} {f(cy - size / 2)}) scale({f(k)})"
    svg.group(f'<path d="{d}" fill="{dark}"/>', t)
    svg.group(f'<path d="{d}" fill="{colour}"/>', f"translate({f(cx - size / 2 + 4 * k)} {f(cy - size / 2 + 1 * k)}) scale({f(k * 0.92)})")
    svg.group(f'<ellipse cx="30" cy="28" rx="11" ry="7" fill="{light}" transform="rotate(-35 30 28)"/>', t, 0.9)


def coin(svg, cx, cy, size):
    k = size / 100.0
    svg.circle(cx, cy + 4 * k, 44 * k, P["gold_dark"])
    svg.circle(cx, cy, 44 * k, P["gold"])
    svg.circle(cx, cy, 32 * k, None, 1, P["gold_dark"], 5 * k, ' stroke-opacity="0.45"')
    svg.poly(star_points(cx, cy + 1 * k, 20 * k, 9 * k), P["gold_light"], stroke=P["gold_light"], sw=3 * k)
    svg.ellipse(cx - 18 * k, cy - 24 * k, 11 * k, 6 * k, "#FFFFFF", 0.55, f' transform="rotate(-30 {f(cx - 18 * k)} {f(cy - 24 * k)})"')


def gold_star(svg, cx, cy, size, face=None, dark=None):
    face = face or P["gold"]
    dark = dark or P["gold_dark"]
    k = size / 100.0
    svg.poly(star_points(cx, cy + 4 * k, 46 * k, 22 * k), dark, stroke=dark, sw=8 * k)
    svg.poly(star_points(cx, cy, 46 * k, 22 * k), face, stroke=face, sw=8 * k)
    svg.poly(star_points(cx, cy + 2 * k, 26 * k, 12 * k), mix(face, "#FFFFFF", 0.35))


def crown(svg, cx, cy, size):
    k = size / 100.0

    def p(x, y):
        return (cx + (x - 50) * k, cy + (y - 50) * k)
    outline = [p(14, 76), p(8, 28), p(32, 48), p(50, 16), p(68, 48), p(92, 28), p(86, 76)]
    svg.poly([(x, y + 5 * k) for x, y in outline], P["gold_dark"], stroke=P["gold_dark"], sw=7 * k)
    svg.poly(outline, P["gold"], stroke=P["gold"], sw=7 * k)
    svg.rrect(*p(12, 70), 76 * k, 16 * k, 6 * k, P["accent"])
    svg.rrect(*p(12, 70), 76 * k, 6 * k, 3 * k, P["gold_light"], 0.6)
    for x, y, c in ((8, 26, P["heart"]), (50, 14, P["diamond"]), (92, 26, P["heart"])):
        svg.circle(*p(x, y), 7 * k, c)
        svg.circle(*p(x - 2, y - 2), 2.5 * k, "#FFFFFF", 0.8)
    svg.circle(*p(50, 56), 7 * k, P["diamond"])


def panel(svg, x, y, w, h, r=40, face=None, edge=None, shadow=True):
    face = face or P["panel"]
    edge = edge or P["panel_edge"]
    if shadow:
        svg.soft_shadow(x, y, w, h, r, alpha=0.3, spread=10, dy=8)
    svg.rrect(x, y + 8, w, h - 8, r, edge)
    svg.rrect(x, y, w, h - 8, r, svg.lin([(0, "#FFFFFF"), (0.3, face), (1, face)]))
    svg.rrect(x + 3, y + 3, w - 6, h - 14, r - 3, None, 1, "#FFFFFF", 3, ' stroke-opacity="0.8"')
