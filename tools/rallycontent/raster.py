"""A tiny z-buffered software rasteriser with flat shading, writing PNG through zlib."""
import math
import struct
import zlib

from . import mathx as m
from .fk import world_nodes

LIGHT = m.normalize([-0.45, 0.8, -0.55])


def to_srgb(c):
    c = max(0.0, min(1.0, c))
    return int(round(255 * (c ** (1 / 2.2))))


class Canvas:
    def __init__(self, w, h, bg=(0.8, 0.85, 0.9)):
        self.w, self.h = w, h
        self.rgb = bytearray(w * h * 3)
        for i in range(w * h):
            self.rgb[3 * i:3 * i + 3] = bytes(to_srgb(c) for c in bg)

    def fill_rect(self, x0, y0, x1, y1, col):
        px = bytes(to_srgb(c) for c in col)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.rgb[3 * (y * self.w + x):3 * (y * self.w + x) + 3] = px

    def save_png(self, path):
        raw = bytearray()
        stride = self.w * 3
        for y in range(self.h):
            raw.append(0)
            raw.extend(self.rgb[y * stride:(y + 1) * stride])

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def model_triangles(model, **placement):
    """World-space (a, b, c, colour, normal) of every mesh triangle of a posed model."""
    tris = []
    for node, x in world_nodes(model, **placement):
        mesh = node.get("mesh")
        if not mesh:
            continue
        p, c, idx = mesh["positions"], mesh["colors"], mesh["indices"]
        for k in range(0, len(idx), 3):
            vs = [x.point(p[3 * i:3 * i + 3]) for i in idx[k:k + 3]]
            n = m.normalize(m.cross(m.sub(vs[1], vs[0]), m.sub(vs[2], vs[0])))
            if placement.get("mirror_x"):
                n = m.mul(n, -1)  # mirroring flips the winding
            col = c[3 * idx[k]:3 * idx[k] + 3]
            tris.append((vs[0], vs[1], vs[2], col, n))
    return tris


def render(canvas, tris, rect, view_yaw, centre, scale, pitch=0.0, zbuf=None):
    """Orthographic view: camera looks along +z after turning the scene by -view_yaw about y."""
    x0, y0, w, h = rect
    qv = m.quat_mul(m.euler(-pitch, 0, 0), m.euler(0, -view_yaw, 0))
    zb = zbuf if zbuf is not None else {}
    for a, b, c, col, n in tris:
        nv = m.rotate(qv, n)
        if nv[2] > 0.02:  # back face (camera looks towards +z)
            continue
        shade = 0.42 + 0.62 * max(0.0, m.dot(n, LIGHT)) + 0.1 * max(0.0, n[1])
        colour = [to_srgb(ch * shade) for ch in col]
        pts = []
        for v in (a, b, c):
            r = m.rotate(qv, m.sub(v, centre))
            pts.append((x0 + w / 2 + r[0] * scale, y0 + h / 2 - r[1] * scale, r[2]))
        _fill(canvas, pts, colour, zb, rect)
    return zb


def _fill(canvas, pts, colour, zb, rect):
    (ax, ay, az), (bx, by, bz), (cx, cy, cz) = pts
    area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    if abs(area) < 1e-9:
        return
    rx0, ry0, rw, rh = rect
    minx = max(int(math.floor(min(ax, bx, cx))), rx0)
    maxx = min(int(math.ceil(max(ax, bx, cx))), rx0 + rw - 1)
    miny = max(int(math.floor(min(ay, by, cy))), ry0)
    maxy = min(int(math.ceil(max(ay, by, cy))), ry0 + rh - 1)
    inv = 1.0 / area
    px = bytes(colour)
    W = canvas.w
    rgb = canvas.rgb
    for y in range(miny, maxy + 1):
        fy = y + 0.5
        for x in range(minx, maxx + 1):
            fx = x + 0.5
            w0 = ((bx - fx) * (cy - fy) - (by - fy) * (cx - fx)) * inv
            w1 = ((cx - fx) * (ay - fy) - (cy - fy) * (ax - fx)) * inv
            w2 = 1.0 - w0 - w1
            if w0 < 0 or w1 < 0 or w2 < 0:
                continue
            z = w0 * az + w1 * bz + w2 * cz
            key = y * W + x
            if z < zb.get(key, 1e9):
                zb[key] = z
                rgb[3 * key:3 * key + 3] = px
