#!/usr/bin/env python3
"""Writes the game's SVG art and the atlas indexes that gather it.

    python3 tools/art/make_art.py [--data DIR]

Output: data/UI/<atlas>.atlas.json with the SVGs beside it in data/UI/<atlas>/,
and the skin and reward textures in data/Entities/Textures/. The files are
committed; run this again after changing the art and review the result with
the art_contact_sheet tool.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atlas_common  # noqa: E402
import atlas_game  # noqa: E402
import atlas_home  # noqa: E402
import atlas_skins  # noqa: E402
import atlas_editor  # noqa: E402
import textures  # noqa: E402


def write_atlas(data, name, sprites):
    folder = os.path.join(data, "UI", name)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".svg"):
            os.remove(os.path.join(folder, old))
    index = {}
    for sp in sprites:
        file_name = sp["name"] + ".svg"
        with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
            out.write(sp["svg"])
        entry = {"file": f"UI/{name}/{file_name}", "w": sp["w"], "h": sp["h"]}
        if sp.get("border"):
            entry["border"] = sp["border"]
        if sp.get("pivot"):
            entry["pivot"] = sp["pivot"]
        if sp["name"] in index:
            raise SystemExit(f"duplicate sprite {sp['name']} in {name}")
        index[sp["name"]] = entry
    with open(os.path.join(data, "UI", name + ".atlas.json"), "w", encoding="utf-8") as out:
        json.dump({"sprites": index}, out, indent=1)
        out.write("\n")
    print(f"UI/{name}: {len(index)} sprites")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.normpath(os.path.join(here, "..", "..", "data")))
    args = ap.parse_args()
    write_atlas(args.data, "common", atlas_common.sprites())
    write_atlas(args.data, "game", atlas_game.sprites())
    write_atlas(args.data, "home", atlas_home.sprites())
    write_atlas(args.data, "ballSkin", atlas_skins.ball_sprites())
    write_atlas(args.data, "deskSkin", atlas_skins.desk_sprites())
    write_atlas(args.data, "editor", atlas_editor.sprites())
    textures.write_all(os.path.join(args.data, "Entities", "Textures"))


if __name__ == "__main__":
    main()
