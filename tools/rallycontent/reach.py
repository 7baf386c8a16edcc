"""Geometry of the fighters' trigger colliders: does a strike's hand or foot reach the other's zones?

Fighters stand on z = 0 facing each other: the attacker at x = 0 turned 90 degrees (facing +x),
the defender at x = d turned 270 degrees and mirrored on its local x, as the arena places them.
"""
from . import fk
from . import mathx as m

LIMBS = ("LeftHand", "RightHand", "LeftFoot", "RightFoot")
ZONES = ("Neck", "Spine")
AXES = ([1, 0, 0], [0, 1, 0], [0, 0, 1])


def world_shapes(nodes, names):
    """{node name: [(a, b, radius)]}: each trigger as a segment with a radius (a sphere has a == b)."""
    out = {}
    for node, x in nodes:
        if node["name"] not in names:
            continue
        for c in node.get("colliders", []):
            if not c.get("trigger"):
                continue
            centre = x.point(c["center"])
            if c["shape"] == "sphere":
                out.setdefault(node["name"], []).append((centre, centre, c["radius"]))
            elif c["shape"] == "capsule":
                half = max(0.0, c["height"] / 2 - c["radius"])
                d = m.mul(m.normalize(x.vector(AXES[c["axis"]])), half)
                out.setdefault(node["name"], []).append((m.sub(centre, d), m.add(centre, d), c["radius"]))
    return out


def segment_distance(p1, q1, p2, q2):
    """Shortest distance between segments p1q1 and p2q2."""
    d1, d2, r = m.sub(q1, p1), m.sub(q2, p2), m.sub(p1, p2)
    a, e, f = m.dot(d1, d1), m.dot(d2, d2), m.dot(d2, r)
    eps = 1e-12
    if a <= eps and e <= eps:
        return m.length(r)
    if a <= eps:
        s, t = 0.0, min(1.0, max(0.0, f / e))
    else:
        c = m.dot(d1, r)
        if e <= eps:
            t, s = 0.0, min(1.0, max(0.0, -c / a))
        else:
            b = m.dot(d1, d2)
            den = a * e - b * b
            s = min(1.0, max(0.0, (b * f - c * e) / den)) if den > eps else 0.0
            t = (b * s + f) / e
            if t < 0:
                t, s = 0.0, min(1.0, max(0.0, -c / a))
            elif t > 1:
                t, s = 1.0, min(1.0, max(0.0, (b - c) / a))
    c1 = m.add(p1, m.mul(d1, s))
    c2 = m.add(p2, m.mul(d2, t))
    return m.length(m.sub(c1, c2))


def gap(shapes_a, shapes_b):
    """Smallest surface gap between two shape lists (<= 0 means they overlap)."""
    best = 1e9
    for a0, a1, ra in shapes_a:
        for b0, b1, rb in shapes_b:
            best = min(best, segment_distance(a0, a1, b0, b1) - ra - rb)
    return best


def attacker_shapes(model, clip, t):
    pose = fk.clip_pose(clip, t) if clip else {}
    rm = fk.root_motion(clip, t) if clip else [0, 0, 0]
    # local +z of the attacker is world +x
    nodes = fk.world_nodes(model, pose=pose, root_pos=(rm[2], rm[1], -rm[0]), root_yaw=90.0)
    return world_shapes(nodes, LIMBS)


def defender_shapes(model, pose_clip, distance):
    pose = fk.clip_pose(pose_clip, 0.0) if pose_clip else {}
    nodes = fk.world_nodes(model, pose=pose, root_pos=(distance, 0, 0), root_yaw=270.0, mirror_x=True)
    return world_shapes(nodes, ZONES)


def best_gap(attacker, clip, defender, defender_pose, distance, limb, zone, step=0.01):
    """(smallest gap over the clip, time of it) of `limb` against the defender's `zone`."""
    zone_shapes = defender_shapes(defender, defender_pose, distance)[zone]
    best, when = 1e9, 0.0
    n = int(clip["length"] / step) + 1
    for i in range(n):
        t = min(clip["length"], i * step)
        g = gap(attacker_shapes(attacker, clip, t)[limb], zone_shapes)
        if g < best:
            best, when = g, t
    return best, when
