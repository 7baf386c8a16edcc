#!/usr/bin/env python3
"""Builds Rallybrawl's committed models, clips and sounds under assets/. The pictures (portraits,
the contact sheet) are drawn by the game's renderer: scripts/content runs rallybrawl-render.

usage: build_content.py [models|clips|sounds|all] ...
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from rallycontent import arena, clips, figures, jsonio, library  # noqa: E402
from rallycontent.fk import ASSETS  # noqa: E402


def build_models():
    for name in figures.CANDIDATES:
        jsonio.write(os.path.join(ASSETS, "models", name + ".json"), figures.build_model(name))
    for mdl in (arena.white_house(), arena.arena(), arena.magic_spell(), arena.dhamaka()):
        jsonio.write(os.path.join(ASSETS, "models", mdl["name"] + ".json"), mdl)
    jsonio.write(os.path.join(ASSETS, "physics", "layers.json"), arena.physics_settings())


def build_clips():
    out_dir = os.path.join(ASSETS, "animations")
    os.makedirs(out_dir, exist_ok=True)
    for f in os.listdir(out_dir):
        if f.endswith(".json"):
            os.remove(os.path.join(out_dir, f))
    all_clips = library.all_clips()
    for c in all_clips:
        jsonio.write(os.path.join(out_dir, c.name + ".json"), clips.to_json(c), dec=5)
    states = [{"name": c.name, "clip": c.name, "speed": 1.0} for c in all_clips]
    for name in figures.CANDIDATES:
        jsonio.write(os.path.join(ASSETS, "animators", name + ".json"),
                     {"format": "rallybrawl-animator", "version": 1, "states": states, "default": "idle 0"})


def build_sounds():
    from rallycontent import sounds
    sounds.build_all(os.path.join(ASSETS, "sounds"))


STEPS = {"models": build_models, "clips": build_clips, "sounds": build_sounds}


def main(argv):
    wanted = argv or ["all"]
    if "all" in wanted:
        wanted = list(STEPS)
    for w in wanted:
        if w not in STEPS:
            print("unknown step: " + w, file=sys.stderr)
            return 2
        print("content: " + w)
        STEPS[w]()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
