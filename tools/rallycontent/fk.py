"""Forward kinematics over the committed model and clip files (used by the builders, the checks and the tests)."""
import bisect
import json
import os

from . import mathx as m

ROOT_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT_DIR, "assets")


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_model(name):
    return load_json(os.path.join(ASSETS, "models", name + ".json"))


def load_clip(name):
    return load_json(os.path.join(ASSETS, "animations", name + ".json"))


def _sample(times, values, t, interp):
    if t <= times[0]:
        return values[0]
    if t >= times[-1]:
        return values[-1]
    i = bisect.bisect_right(times, t) - 1
    u = (t - times[i]) / (times[i + 1] - times[i])
    return interp(values[i], values[i + 1], u)


def clip_pose(clip, t):
    """Local rotations and positions the clip gives at time t: {bone: (rot or None, pos or None)}."""
    out = {}
    for bone, tr in clip["tracks"].items():
        rot = _sample(tr["times"], tr["rotations"], t, m.slerp) if "rotations" in tr else None
        pos = None
        if "positions" in tr:
            pos = _sample(tr.get("positionTimes", tr["times"]), tr["positions"], t, m.lerp)
        out[bone] = (rot, pos)
    return out


def root_motion(clip, t):
    rm = clip.get("rootMotion")
    if not rm:
        return [0.0, 0.0, 0.0]
    return _sample(rm["times"], rm["positions"], t, m.lerp)


def mat_from(q, s):
    """3x3 matrix (rows) of rotation q times scale s."""
    cols = [m.mul(m.rotate(q, e), s[i]) for i, e in enumerate(([1, 0, 0], [0, 1, 0], [0, 0, 1]))]
    return [[cols[0][r], cols[1][r], cols[2][r]] for r in range(3)]


def mat_mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def mat_vec(a, v):
    return [a[0][0] * v[0] + a[0][1] * v[1] + a[0][2] * v[2],
            a[1][0] * v[0] + a[1][1] * v[1] + a[1][2] * v[2],
            a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2]]


class Xform:
    def __init__(self, mat, pos):
        self.mat, self.pos = mat, pos

    def point(self, v):
        return m.add(mat_vec(self.mat, v), self.pos)

    def vector(self, v):
        return mat_vec(self.mat, v)


def world_nodes(model, pose=None, root_pos=(0, 0, 0), root_yaw=0.0, mirror_x=False):
    """[(node, Xform)] in hierarchy order for the model placed at root_pos turned root_yaw about y."""
    pose = pose or {}
    out = []

    def visit(node, parent, is_root):
        rot, pos = pose.get(node["name"], (None, None))
        if is_root:
            q = m.euler(0, root_yaw, 0)
            s = [(-1 if mirror_x else 1) * node.get("scale", [1, 1, 1])[0]] + list(node.get("scale", [1, 1, 1])[1:])
            local_pos = list(root_pos)
        else:
            q = rot if rot is not None else node.get("rotation", [0, 0, 0, 1])
            s = node.get("scale", [1, 1, 1])
            local_pos = pos if pos is not None else node.get("position", [0, 0, 0])
        lm = mat_from(q, s)
        if parent is None:
            x = Xform(lm, list(local_pos))
        else:
            x = Xform(mat_mul(parent.mat, lm), parent.point(local_pos))
        out.append((node, x))
        for ch in node.get("children", []):
            visit(ch, x, False)

    visit(model["root"], None, True)
    return out


def find(nodes, name):
    for node, x in nodes:
        if node["name"] == name:
            return node, x
    raise KeyError(name)
