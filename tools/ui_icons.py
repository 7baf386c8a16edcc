#!/usr/bin/env python3
"""Draws the result screen's icons as white shapes on transparency: assets/ui/star.png and
assets/ui/skull.png. The game tints them (gold stars, grey skull). Deterministic: the same
bytes on every run. Needs Pillow (Debian's python3-pil).

usage: ui_icons.py [OUT_DIR]
"""
import math
import os
import sys

from PIL import Image  # Debian's python3-pil

SIZE = 256        # pixels a side
SAMPLES = 4       # supersamples per axis, for smooth edges
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def star(x, y):
    """Five-pointed star, point up, filling most of the unit square (y down)."""
    cx, cy = 0.5, 0.54
    outer, inner = 0.47, 0.19
    px, py = x - cx, cy - y
    ang = math.atan2(px, py) % (2 * math.pi / 5)
    r = math.hypot(px, py)
    if r < 1e-9:
        return True
    # Edge of the star in this sector: the line from an outer point to the next inner point.
    half = math.pi / 5
    a = ang if ang <= half else 2 * half - ang
    ox, oy = 0.0, outer
    ix, iy = inner * math.sin(half), inner * math.cos(half)
    dx, dy = math.sin(a), math.cos(a)
    # Intersect the ray (dx, dy)*t with segment O-I.
    ex, ey = ix - ox, iy - oy
    den = dx * ey - dy * ex
    t = (ox * ey - oy * ex) / den
    return r <= t


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def in_round_rect(x, y, x0, y0, x1, y1, radius):
    qx = max(x0 + radius - x, 0, x - (x1 - radius))
    qy = max(y0 + radius - y, 0, y - (y1 - radius))
    return qx * qx + qy * qy <= radius * radius and x0 <= x <= x1 and y0 <= y <= y1


def skull(x, y):
    """Cranium and jaw with eye sockets, nose and the gaps between the teeth cut out."""
    head = in_ellipse(x, y, 0.5, 0.42, 0.40, 0.36)
    jaw = in_round_rect(x, y, 0.28, 0.55, 0.72, 0.90, 0.07)
    if not (head or jaw):
        return False
    eyes = in_ellipse(x, y, 0.35, 0.47, 0.095, 0.105) or in_ellipse(x, y, 0.65, 0.47, 0.095, 0.105)
    nose = 0.58 <= y <= 0.69 and abs(x - 0.5) <= (y - 0.58) * 0.45 + 0.008
    teeth = 0.78 <= y <= 0.90 and any(abs(x - g) <= 0.012 for g in (0.40, 0.50, 0.60))
    mouth = 0.765 <= y <= 0.785 and 0.33 <= x <= 0.67
    return not (eyes or nose or teeth or mouth)


def render(shape):
    rows = []
    step = 1.0 / (SIZE * SAMPLES)
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    hits += shape(x, y)
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            # Fully transparent texels stay white too, so filtering never darkens the edge.
            row += bytes((255, 255, 255, alpha))
        rows.append(bytes(row))
    return b"".join(rows)


def main(argv):
    out_dir = argv[0] if argv else os.path.join(ROOT, "assets", "ui")
    os.makedirs(out_dir, exist_ok=True)
    for name, shape in (("star", star), ("skull", skull)):
        path = os.path.join(out_dir, name + ".png")
        Image.frombytes("RGBA", (SIZE, SIZE), render(shape)).save(path, format="PNG")
        print("ui icon: " + path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
