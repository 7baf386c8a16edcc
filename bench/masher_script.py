#!/usr/bin/env python3
"""Writes the benches' button masher as an input script: from step 200 it presses a fist, kick,
block or jump key, or turns, every 4 to 12 steps (about 12 events a second), always the same.
Usage: bench/masher_script.py OUT_FILE [LAST_STEP]   (LAST_STEP defaults to 12000)"""
import random
import sys

random.seed(1)
last = int(sys.argv[2]) if len(sys.argv) > 2 else 12000
events, step, held = [], 200, None
while step < last:
    if random.random() < 0.5:
        key = random.choice(["A", "S", "D", "D", "UpArrow"])
        events += [(step, f"key down {key}"), (step + 2, f"key up {key}")]
    else:
        arrow = random.choice(["LeftArrow", "RightArrow"])
        if held:
            events.append((step, f"key up {held}"))
        events.append((step + 1, f"key down {arrow}"))
        held = arrow
    step += random.randint(4, 12)
events.sort(key=lambda e: e[0])
with open(sys.argv[1], "w") as out:
    out.write("".join(f"{s} {e}\n" for s, e in events))
