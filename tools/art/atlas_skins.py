"""Store icons of the ball skins ("ball_NN") and the desk skins ("desk_NN")."""
import math

from svgkit import P, Svg, mix, pts, poly_path
from atlas_common import sprite
import skins


def sphere_icon(design, size=160):
    s = Svg(size, size)
    cx, cy, r = size / 2, size / 2 - 4, size * 0.41
    for i in range(5):
        s.ellipse(cx, cy + r + 4, r * (0.9 - i * 0.12), r * (0.2 - i * 0.025), "#000000", 0.06)
    s.circle(cx, cy, r, design["base"])

    def proj(theta, phi):
        x, y, z = skins.tilt_project(theta, phi)
        if z < 0:
            n = math.hypot(x, y) or 1.0
            x, y = x / n, y / n
        return cx + r * x, cy - r * y

    for region in design["regions"]:
        if region[0] == "curve":
            # Split the line into its visible runs, each reaching one point past
            # the rim, and draw each as a band so it never sticks out.
            _, line, width, colour = region
            runs, cur = [], []
            for i, (t, p) in enumerate(line):
                if skins.front_of(t, p):
                    if not cur and i > 0:
                        cur.append(line[i - 1])
                    cur.append((t, p))
                elif cur:
                    cur.append((t, p))
                    runs.append(cur)
                    cur = []
            if cur:
                runs.append(cur)
            for run in runs:
                if len(run) > 1:
                    s.poly([proj(t, p) for t, p in skins.ribbon_outline(run, width)], colour)
            continue
        if region[0] == "decal":
            if skins.front_of(region[1], region[2]):
                s.poly([proj(t, p) for t, p in skins.region_outline(region)], skins.region_colour(region))
            continue
        # Bands and wedges are drawn as thin strips, so that the parts turned
        # away from the viewer can be dropped strip by strip.
        for strip in skins.region_strips(region):
            if any(skins.front_of(t, p) for t, p in strip):
                s.poly([proj(t, p) for t, p in strip], skins.region_colour(region))
    # Shading: darker rim, soft highlight, a touch of bounce light.
    s.circle(cx, cy, r, s.rad([(0, "#FFFFFF", 0), (0.62, "#000000", 0), (1, "#1A1030", 0.42)], 0.42, 0.38, 0.62))
    s.ellipse(cx - r * 0.34, cy - r * 0.44, r * 0.32, r * 0.18, "#FFFFFF", 0.75, f' transform="rotate(-32 {cx - r * 0.34:.1f} {cy - r * 0.44:.1f})"')
    s.circle(cx - r * 0.55, cy - r * 0.15, r * 0.05, "#FFFFFF", 0.7)
    s.circle(cx, cy, r, None, 1, "#1A1030", 2.5, ' stroke-opacity="0.35"')
    return s


def desk_pattern(s, desk, x, y, w, h, scale=1.0):
    """Elements of a desk top inside the box (x, y, w, h); nothing crosses its edges."""
    kind = desk["kind"]
    t2 = desk["top2"]
    if kind == "wood":
        plank = h / 4
        for i in range(4):
            py = y + i * plank
            s.rrect(x, py + plank - 3 * scale, w, 3 * scale, 0, t2, 0.8)
            for j in range(2):
                gy = py + plank * (0.35 + 0.3 * j)
                s.path(f"M{x + 6 * scale:.1f} {gy:.1f} Q{x + w * 0.3:.1f} {gy - 5 * scale:.1f} {x + w * 0.55:.1f} {gy:.1f} T{x + w - 6 * scale:.1f} {gy:.1f}",
                       None, 1, t2, 2 * scale, extra=' stroke-opacity="0.55"')
            kx = x + w * (0.25 + 0.5 * (i % 2))
            s.ellipse(kx, py + plank * 0.5, 7 * scale, 4 * scale, t2, 0.8)
    elif kind == "marble":
        for i, (a, b) in enumerate(((0.1, 0.2), (0.3, 0.75), (0.6, 0.1), (0.85, 0.6))):
            x0, y0 = x + w * a, y + h * 0.02
            d = f"M{x0:.1f} {y0:.1f} C{x + w * b:.1f} {y + h * 0.3:.1f} {x + w * (1 - b):.1f} {y + h * 0.6:.1f} {x + w * a * 0.8 + w * 0.1:.1f} {y + h * 0.98:.1f}"
            s.path(d, None, 1, t2, (3 - i % 2) * scale, extra=' stroke-opacity="0.7"')
        s.path(f"M{x + w * 0.02:.1f} {y + h * 0.4:.1f} Q{x + w * 0.4:.1f} {y + h * 0.5:.1f} {x + w * 0.98:.1f} {y + h * 0.35:.1f}", None, 1, t2, 1.5 * scale, extra=' stroke-opacity="0.5"')
    elif kind == "grass":
        stripe = w / 6
        for i in range(0, 6, 2):
            s.rrect(x + i * stripe, y, stripe, h, 0, t2)
        for fx, fy in ((0.2, 0.3), (0.7, 0.2), (0.45, 0.7), (0.85, 0.8), (0.12, 0.85)):
            px, py = x + w * fx, y + h * fy
            for a in range(0, 360, 72):
                s.circle(px + 5 * scale * math.cos(math.radians(a)), py + 5 * scale * math.sin(math.radians(a)), 3.5 * scale, "#FFFFFF")
            s.circle(px, py, 3 * scale, P["gold"])
    elif kind == "ice":
        for fx, fy, k in ((0.25, 0.3, 1.0), (0.7, 0.65, 1.2), (0.75, 0.2, 0.7), (0.2, 0.8, 0.8)):
            px, py = x + w * fx, y + h * fy
            for a in (0, 60, 120):
                ar = math.radians(a)
                dx, dy = 14 * k * scale * math.cos(ar), 14 * k * scale * math.sin(ar)
                s.path(f"M{px - dx:.1f} {py - dy:.1f} L{px + dx:.1f} {py + dy:.1f}", None, 1, "#FFFFFF", 2.5 * scale, extra=' stroke-opacity="0.9"')
        s.path(f"M{x + w * 0.05:.1f} {y + h * 0.55:.1f} L{x + w * 0.3:.1f} {y + h * 0.5:.1f} L{x + w * 0.45:.1f} {y + h * 0.6:.1f} L{x + w * 0.6:.1f} {y + h * 0.45:.1f}",
               None, 1, t2, 2.5 * scale)
        s.poly([(x + w * 0.1, y + h * 0.05), (x + w * 0.35, y + h * 0.05), (x + w * 0.1, y + h * 0.3)], "#FFFFFF", 0.45)
    elif kind == "space":
        s.ellipse(x + w * 0.6, y + h * 0.4, w * 0.35, h * 0.2, t2, 0.8, f' transform="rotate(-25 {x + w * 0.6:.1f} {y + h * 0.4:.1f})"')
        for i, (fx, fy) in enumerate(((0.1, 0.15), (0.3, 0.5), (0.5, 0.2), (0.8, 0.1), (0.9, 0.55), (0.2, 0.85), (0.6, 0.75), (0.75, 0.9), (0.4, 0.35))):
            rr = (2.2 if i % 3 else 3.5) * scale
            s.circle(x + w * fx, y + h * fy, rr, "#FFFFFF", 0.9)
        s.circle(x + w * 0.25, y + h * 0.3, 10 * scale, "#FF9F6B")
        s.ellipse(x + w * 0.25, y + h * 0.3, 17 * scale, 4 * scale, None, 1, f' stroke="#FFD6B0" stroke-width="{2 * scale:.1f}" transform="rotate(-20 {x + w * 0.25:.1f} {y + h * 0.3:.1f})"')
    elif kind == "candy":
        cols = [P["block_yellow"], P["block_blue"], "#FFFFFF", P["block_green"], P["block_purple"]]
        for i, (fx, fy, a) in enumerate(((0.1, 0.12, 20), (0.35, 0.3, -40), (0.7, 0.15, 70), (0.85, 0.45, 10), (0.2, 0.55, 80),
                                         (0.55, 0.6, -20), (0.15, 0.88, 45), (0.45, 0.85, -70), (0.8, 0.82, 30), (0.6, 0.35, 50))):
            px, py = x + w * fx, y + h * fy
            s.rrect(px - 7 * scale, py - 2.5 * scale, 14 * scale, 5 * scale, 2.5 * scale, cols[i % 5], 1, extra=f' transform="rotate({a} {px:.1f} {py:.1f})"')


def desk_icon(desk, size=160):
    s = Svg(size, size)
    x, y, w, h, th = 18, 26, size - 36, size - 62, 18
    s.soft_shadow(x, y + th, w, h, 18, alpha=0.3, spread=6, dy=6)
    s.rrect(x, y + th, w, h, 18, desk["skin2"])
    s.rrect(x, y + th * 0.5, w, h, 18, desk["skin"])
    s.rrect(x + 4, y, w - 8, h, 14, desk["top"])
    desk_pattern(s, desk, x + 14, y + 8, w - 36, h - 16, 0.6)
    s.rrect(x + 4, y, w - 8, h, 14, s.lin([(0, "#FFFFFF", 0.35), (0.4, "#FFFFFF", 0), (1, "#000000", 0.08)]))
    s.rrect(x + 4, y, w - 8, h, 14, None, 1, desk["skin2"], 2, ' stroke-opacity="0.5"')
    return s


def ball_sprites():
    return [sprite(f"ball_{i + 1:02d}", sphere_icon(d)) for i, d in enumerate(skins.BALLS)]


def desk_sprites():
    return [sprite(f"desk_{i + 1:02d}", desk_icon(d)) for i, d in enumerate(skins.DESKS)]


def sprites():
    return []
