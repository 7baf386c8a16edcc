"""Flat-shaded low-poly mesh builder: convex primitives with vertex colours.

Every primitive is convex, so each triangle is turned to face away from the primitive's centre;
that keeps the stored winding outward by the cross-product rule of docs/formats.md.
"""
import math

from . import mathx as m


class Mesh:
    def __init__(self):
        self.tris = []  # (a, b, c, colour)

    def triangle_count(self):
        return len(self.tris)

    def _add_convex(self, tris, centre):
        for a, b, c, col in tris:
            n = m.cross(m.sub(b, a), m.sub(c, a))
            if m.length(n) < 1e-12:
                continue
            mid = m.mul(m.add(m.add(a, b), c), 1.0 / 3.0)
            if m.dot(n, m.sub(mid, centre)) < 0:
                b, c = c, b
            self.tris.append((a, b, c, col))

    def box(self, centre, size, colour, rot=None, top_colour=None):
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = [[sx * hx, sy * hy, sz * hz] for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        if rot is not None:
            corners = [m.rotate(rot, p) for p in corners]
        corners = [m.add(p, centre) for p in corners]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        tris = []
        for i, f in enumerate(faces):
            col = top_colour if (top_colour is not None and i == 3) else colour
            p = [corners[k] for k in f]
            tris.append((p[0], p[1], p[2], col))
            tris.append((p[0], p[2], p[3], col))
        self._add_convex(tris, centre)

    def tube(self, p0, p1, r0, r1, colour, sides=8, squash=(1.0, 1.0), cap_colour=None, twist=0.0):
        """Frustum from p0 (radius r0) to p1 (radius r1); squash scales the two cross axes."""
        axis = m.normalize(m.sub(p1, p0))
        ref = [1, 0, 0] if abs(axis[0]) < 0.9 else [0, 0, 1]
        u = m.normalize(m.cross(ref, axis))
        u = m.normalize(m.cross(axis, u))  # cross axis nearest to ref
        w = m.cross(u, axis)
        ring0, ring1 = [], []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides + math.radians(twist)
            du = m.mul(u, math.cos(a) * squash[0])
            dw = m.mul(w, math.sin(a) * squash[1])
            d = m.add(du, dw)
            ring0.append(m.add(p0, m.mul(d, r0)))
            ring1.append(m.add(p1, m.mul(d, r1)))
        cc = cap_colour if cap_colour is not None else colour
        tris = []
        for i in range(sides):
            j = (i + 1) % sides
            tris.append((ring0[i], ring0[j], ring1[j], colour))
            tris.append((ring0[i], ring1[j], ring1[i], colour))
        for i in range(1, sides - 1):
            if r0 > 1e-6:
                tris.append((ring0[0], ring0[i], ring0[i + 1], cc))
            if r1 > 1e-6:
                tris.append((ring1[0], ring1[i], ring1[i + 1], cc))
        self._add_convex(tris, m.mul(m.add(p0, p1), 0.5))

    def ellipsoid(self, centre, radii, colour, seg=8, rings=5, rot=None, lower_colour=None, split=None):
        """Low-poly ellipsoid; lower_colour paints the faces below `split` (a local y, -1..1)."""
        pts = []
        for r in range(rings + 1):
            phi = math.pi * r / rings
            row = []
            for s in range(seg):
                th = 2 * math.pi * s / seg
                p = [math.sin(phi) * math.cos(th) * radii[0], math.cos(phi) * radii[1],
                     math.sin(phi) * math.sin(th) * radii[2]]
                if rot is not None:
                    p = m.rotate(rot, p)
                row.append(m.add(p, centre))
            pts.append(row)
        tris = []
        for r in range(rings):
            ymid = math.cos(math.pi * (r + 0.5) / rings)
            col = lower_colour if (lower_colour is not None and split is not None and ymid < split) else colour
            for s in range(seg):
                t = (s + 1) % seg
                a, b = pts[r][s], pts[r][t]
                c, d = pts[r + 1][s], pts[r + 1][t]
                tris.append((a, b, d, col))  # degenerate at the poles; dropped by _add_convex
                tris.append((a, d, c, col))
        self._add_convex(tris, centre)

    def wedge(self, pts, colour):
        """Convex hull given as a small explicit point list of a prism: top quad pts[0:4], bottom pts[4:8]."""
        faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
        centre = m.mul([sum(p[i] for p in pts) for i in range(3)], 1.0 / len(pts))
        tris = []
        for f in faces:
            p = [pts[k] for k in f]
            tris.append((p[0], p[1], p[2], colour))
            tris.append((p[0], p[2], p[3], colour))
        self._add_convex(tris, centre)

    def extend(self, other):
        self.tris.extend(other.tris)

    def to_json(self):
        pos, nor, col, idx = [], [], [], []
        for a, b, c, colour in self.tris:
            n = m.normalize(m.cross(m.sub(b, a), m.sub(c, a)))
            for p in (a, b, c):
                idx.append(len(pos) // 3)
                pos.extend(p)
                nor.extend(n)
                col.extend(colour)
        return {"positions": pos, "normals": nor, "colors": col, "indices": idx}
