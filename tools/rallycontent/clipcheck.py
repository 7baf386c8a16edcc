"""Checks every clip of the library on the four candidates, as the arena shows them:

- feet (or anything) below the floor: a part's mesh reaches under y = 0 by more than FLOOR_SLACK;
- limbs through the body: a hand or foot sinks into the torso (the Spine zone's capsule) by more
  than THROUGH_SLACK;
- out of frame: a part leaves the frame the arena camera keeps around the fighters: from the floor
  up to the candidate's standing height plus HEADROOM (the camera frames standing fighters with
  little room above them, so a pose must not reach far over the head), and across no further than
  the close-up shows on the game's 16:9 screen, with the fighters at their usual distance, nor
  further than DEPTH_LIMIT out of the fighters' plane, towards or away from the camera.

Each part is bounded by its mesh's box in the part's own space, carried through the pose, so the
checks are conservative and quick. Poses are sampled every SAMPLE seconds and at the end.
"""
import math

from . import fk
from . import reach

CANDIDATES = ("Emmerich", "Marisol", "Osgood", "Dunmere")
SAMPLE = 1 / 15.0
FLOOR_SLACK = 0.03     # metres: a shoe's sole may press into the lawn this much
THROUGH_SLACK = 0.06   # metres: a hand resting on the chest may sink into the zone this much
FRAME_MARGIN = 0.01    # of the frame's height: what a part may touch at the edge

HEADROOM = 0.12        # metres over the standing candidate's head
FRAME_HALF_WIDTH = 2.2  # metres either side of the centre: the close-up at 16:9 in the fighters' plane
FIGHTER_X = 0.8        # each fighter's distance from the centre at the usual fighting distance
# metres out of the fighters' plane: the camera looks across it, so a limb flung towards the lens
# (an arm raised to the fighter's side) fills the screen like a stretched body
DEPTH_LIMIT = 0.85

# Clips the arena camera's frame does not bind: the jump carries the fighter up by physics, the
# flying kick is a leap, and the opening taunts are shown by the taunt camera from the side.
# Everything else, victories and knock-downs included, stays in frame.
MAY_LEAVE_FRAME = {"jump", "farkick 0"} | {"taunt %d" % i for i in range(13)}
LIMBS = ("LeftHand", "RightHand", "LeftFoot", "RightFoot")


def _boxes(model):
    """{node name: the 8 corners of its mesh's box in the node's space}."""
    out = {}

    def visit(node):
        mesh = node.get("mesh")
        if mesh and mesh.get("positions"):
            p = mesh["positions"]
            lo = [min(p[i::3]) for i in range(3)]
            hi = [max(p[i::3]) for i in range(3)]
            out[node["name"]] = [[(hi if k & 1 else lo)[0], (hi if k & 2 else lo)[1], (hi if k & 4 else lo)[2]]
                                 for k in range(8)]
        for ch in node.get("children", []):
            visit(ch)

    visit(model["root"])
    return out


_BOXES = {}


def lowest_point(model, pose):
    """Lowest y of any part of `model` standing at the origin in `pose` (fk's form)."""
    boxes = _BOXES.setdefault(model["name"], _boxes(model))
    nodes = fk.world_nodes(model, pose=pose)
    return min(x.point(c)[1] for node, x in nodes if node["name"] in boxes for c in boxes[node["name"]])


def _beyond_frame(p, top):
    """How far the point lies outside the frame, in metres (0 inside)."""
    return max(p[1] - top, abs(p[0]) - FRAME_HALF_WIDTH, abs(p[2]) - DEPTH_LIMIT, 0.0)


def _sinking(a, b, radius, p, limb_radius):
    """How far a limb's ball at p reaches into the capsule a-b of the given radius."""
    return radius + limb_radius - reach.segment_distance(p, p, a, b)


def _times(length):
    n = max(1, int(math.ceil(length / SAMPLE)))
    return [min(length, i * SAMPLE) for i in range(n + 1)]


def check_clip(clip, model, boxes, placements):
    """Problems of one clip on one candidate: a list of (kind, time, detail)."""
    top = model.get("height", 1.8) + HEADROOM
    problems = []
    seen = set()
    for t in _times(clip["length"]):
        pose = fk.clip_pose(clip, t)
        rm = fk.root_motion(clip, t)
        for x0, yaw, mirrored in placements:
            forward = 1 if yaw == 90 else -1  # the fighter's local +z along world x
            root = [x0 + forward * rm[2], rm[1], 0.0]
            nodes = fk.world_nodes(model, pose=pose, root_pos=root, root_yaw=yaw, mirror_x=mirrored)
            pts = {node["name"]: [x.point(c) for c in boxes[node["name"]]] for node, x in nodes if node["name"] in boxes}
            low = min(p[1] for ps in pts.values() for p in ps)
            if low < -FLOOR_SLACK and "floor" not in seen:
                seen.add("floor")
                problems.append(("below the floor", t, "%.3f m" % low))
            if clip["name"] not in MAY_LEAVE_FRAME and "frame" not in seen:
                for name, ps in pts.items():
                    beyond = max(_beyond_frame(p, top) for p in ps)
                    if beyond > 0:
                        seen.add("frame")
                        problems.append(("out of frame", t, "%s %.3f m" % (name, beyond)))
                        break
            shapes = reach.world_shapes(nodes, ("Spine",) + LIMBS)
            a, b, r = shapes["Spine"][0]
            for limb in LIMBS:
                la, lb, lr = shapes[limb][0]
                depth = max(_sinking(a, b, r, la, lr), _sinking(a, b, r, lb, lr))
                if depth > THROUGH_SLACK and ("through", limb) not in seen:
                    seen.add(("through", limb))
                    problems.append(("limb through the body", t, "%s %.3f m" % (limb, depth)))
    return problems


def check_library(clip_names=None):
    """{(clip, candidate): problems} for every clip (or the named ones) that has any."""
    from . import library
    clips = {c.name: fk.load_clip(c.name) for c in library.all_clips()}
    if clip_names:
        clips = {n: clips[n] for n in clip_names}
    # Fighter 1 on the left facing +x; fighter 2 on the right facing -x and mirrored, as in the arena.
    placements = [(-FIGHTER_X, 90, False), (FIGHTER_X, 270, True)]
    out = {}
    for cand in CANDIDATES:
        model = fk.load_model(cand)
        boxes = _boxes(model)
        for name, clip in clips.items():
            problems = check_clip(clip, model, boxes, placements)
            if problems:
                out[(name, cand)] = problems
    return out


def report(found):
    lines = []
    for (clip, cand), problems in sorted(found.items()):
        for kind, t, detail in problems:
            lines.append("%-12s %-9s %-22s at %.2f s: %s" % (clip, cand, kind, t, detail))
    return "\n".join(lines)
