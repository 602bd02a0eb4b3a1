"""The level editor's kit: grid cell, panels, compact buttons, form widgets, tool icons."""
from svgkit import P, BUTTON, Svg, pill_button, glyph, mix
from atlas_common import sprite

SLATE = "#2E3350"
SLATE_LIGHT = "#454C72"


def sprites():
    out = []
    # One grid cell; the editor takes its width as the cell size.
    s = Svg(64, 64)
    s.rrect(0, 0, 64, 64, 0, "#FFFFFF", 0.10)
    s.rrect(0, 0, 64, 2, 0, "#FFFFFF", 0.35)
    s.rrect(0, 0, 2, 64, 0, "#FFFFFF", 0.35)
    s.circle(32, 32, 2, "#FFFFFF", 0.3)
    out.append(sprite("mapGrid", s))

    s = Svg(120, 120)
    s.rrect(4, 8, 112, 108, 18, "#000000", 0.3)
    s.rrect(4, 4, 112, 108, 18, SLATE)
    s.rrect(6, 6, 108, 104, 16, None, 1, SLATE_LIGHT, 2)
    out.append(sprite("EditorPanel", s, border=[28, 28, 28, 28]))
    s = Svg(120, 120)
    s.rrect(4, 4, 112, 112, 14, SLATE_LIGHT)
    out.append(sprite("EditorPanelLight", s, border=[24, 24, 24, 24]))

    for name, colour in (("EditorBtn", "blue"), ("EditorBtnOn", "orange"), ("EditorBtnGreen", "green"),
                         ("EditorBtnRed", "red"), ("EditorBtnGrey", "grey")):
        s = Svg(160, 68)
        pill_button(s, 4, 2, 152, 62, colour, radius=14, edge=6, shadow=False)
        out.append(sprite(name, s, border=[24, 23, 24, 22]))

    s = Svg(200, 56)
    s.rrect(2, 2, 196, 52, 10, "#FFFFFF")
    s.rrect(2, 2, 196, 52, 10, None, 1, P["grey"], 2)
    s.rrect(150, 8, 42, 40, 8, P["grey_light"])
    out.append(sprite("Dropdown", s, border=[16, 16, 54, 16]))
    s = Svg(32, 32)
    glyph(s, "arrow_down", 16, 16, 28, P["text_dark"], "#FFFFFF", "#000000", 0.0)
    out.append(sprite("DropdownArrow", s))
    s = Svg(64, 40)
    s.rrect(0, 0, 64, 40, 6, P["secondary_light"], 0.6)
    out.append(sprite("DropdownItem", s, border=[8, 8, 8, 8]))
    s = Svg(32, 32)
    glyph(s, "check", 16, 16, 30, P["primary_dark"], "#FFFFFF", "#000000", 0.0)
    out.append(sprite("Checkmark", s))
    s = Svg(36, 36)
    s.rrect(2, 2, 32, 32, 8, "#FFFFFF")
    s.rrect(2, 2, 32, 32, 8, None, 1, P["grey_dark"], 2.5)
    out.append(sprite("ToggleBox", s))

    s = Svg(160, 52)
    s.rrect(2, 2, 156, 48, 10, "#FFFFFF")
    s.rrect(2, 2, 156, 48, 10, None, 1, P["grey"], 2)
    s.rrect(6, 6, 148, 8, 4, P["grey_light"], 0.8)
    out.append(sprite("InputField", s, border=[16, 16, 16, 16]))

    s = Svg(200, 24)
    s.rrect(2, 6, 196, 12, 6, "#000000", 0.35)
    out.append(sprite("SliderBg", s, border=[10, 10, 10, 10]))
    s = Svg(200, 24)
    s.rrect(2, 6, 196, 12, 6, P["secondary"])
    out.append(sprite("SliderFill", s, border=[10, 10, 10, 10]))
    s = Svg(40, 40)
    s.circle(20, 22, 16, "#000000", 0.3)
    s.circle(20, 20, 16, "#FFFFFF")
    s.circle(20, 20, 7, P["secondary"])
    out.append(sprite("SliderHandle", s))

    s = Svg(20, 80)
    s.rrect(2, 2, 16, 76, 8, "#000000", 0.25)
    out.append(sprite("ScrollbarBg", s, border=[8, 10, 8, 10]))
    s = Svg(20, 80)
    s.rrect(2, 2, 16, 76, 8, P["grey"])
    out.append(sprite("ScrollbarHandle", s, border=[8, 10, 8, 10]))

    # Colour swatch: white so the image colour shows as it is.
    s = Svg(52, 52)
    s.rrect(2, 2, 48, 48, 10, "#FFFFFF")
    out.append(sprite("Swatch", s, border=[12, 12, 12, 12]))
    s = Svg(52, 52)
    s.rrect(2, 2, 48, 48, 10, None, 1, "#FFFFFF", 4)
    s.rrect(5, 5, 42, 42, 8, None, 1, SLATE, 2)
    out.append(sprite("SwatchFrame", s, border=[12, 12, 12, 12]))
    s = Svg(32, 32)
    s.circle(16, 16, 12, None, 1, "#000000", 5, ' stroke-opacity="0.6"')
    s.circle(16, 16, 12, None, 1, "#FFFFFF", 3)
    out.append(sprite("ColorCursor", s, pivot=[0.5, 0.5]))
    s = Svg(48, 24)
    s.rrect(2, 2, 44, 20, 6, "#FFFFFF")
    s.rrect(2, 2, 44, 20, 6, None, 1, SLATE, 3)
    out.append(sprite("ColorSliderKnob", s, pivot=[0.5, 0.5]))

    # Veil over a selected group's area and its pivot marker.
    s = Svg(64, 64)
    s.rrect(2, 2, 60, 60, 6, P["secondary"], 0.22)
    s.rrect(2, 2, 60, 60, 6, None, 1, P["secondary_light"], 3, ' stroke-dasharray="8 5"')
    out.append(sprite("GroupVeil", s, border=[12, 12, 12, 12]))
    s = Svg(48, 48)
    glyph(s, "crosshair", 24, 24, 44, P["danger"], "#FFFFFF", "#FFFFFF", 0.9, 0)
    out.append(sprite("Pivot", s, pivot=[0.5, 0.5]))

    for name, g in (("icon_paint", "brush"), ("icon_erase", "eraser"), ("icon_rotate", "rotate"), ("icon_recolor", "drop"),
                    ("icon_change", "swap"), ("icon_group", "group"), ("icon_save", "save"), ("icon_open", "folder"),
                    ("icon_picture", "picture"), ("icon_play", "play"), ("icon_stop", "stop"), ("icon_move", "move"),
                    ("icon_pin", "pin"), ("icon_trash", "trash"), ("icon_grid", "levels"), ("icon_back", "arrow_left")):
        s = Svg(64, 64)
        glyph(s, g, 32, 31, 54, "#FFFFFF", SLATE, "#000000", 0.3, 2)
        out.append(sprite(name, s))

    s = Svg(16, 16)
    s.rrect(0, 0, 16, 16, 0, "#FFFFFF")
    out.append(sprite("white", s, border=[2, 2, 2, 2]))
    return out
