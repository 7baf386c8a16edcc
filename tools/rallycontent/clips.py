"""The clip library every candidate shares, written as keyframed poses.

A pose maps a bone to Euler angles in degrees (x, y, z) of its local rotation; "Body" may also take
a translation (key "Body@"). Angle conventions in the model's space (+z forward, +x right, +y up):
negative x on an arm or thigh swings it forward, positive x on a shin bends the knee, negative x
on a forearm bends the elbow, positive x on Spine/Chest leans forward, negative y on Chest turns the
right shoulder forward. Left-side poses are mirrors of right-side ones.
"""
import json

from . import figures
from . import fk
from . import mathx as m

BODY_POS = "Body@"


def mirror(pose):
    out = {}
    for k, v in pose.items():
        nk = k.replace("Left", "#").replace("Right", "Left").replace("#", "Right")
        if k == BODY_POS:
            out[nk] = [-v[0], v[1], v[2]]
        else:
            out[nk] = (v[0], -v[1], -v[2])
    return out


def pose(base, **over):
    p = dict(base)
    for k, v in over.items():
        p[BODY_POS if k == "Body" else k] = v
    return p


def add(base, **delta):
    """Adds angles (and a translation) to a pose."""
    p = dict(base)
    for k, v in delta.items():
        key = BODY_POS if k == "Body" else k
        old = p.get(key, (0, 0, 0))
        p[key] = [old[i] + v[i] for i in range(3)] if key == BODY_POS else tuple(old[i] + v[i] for i in range(3))
    return p


# ---------------------------------------------------------------- base poses
STAND = {
    "Spine": (2, 0, 0), "Neck": (-2, 0, 0),
    "RightArm": (-4, 0, 6), "RightForeArm": (-12, 0, 0), "LeftArm": (-4, 0, -6), "LeftForeArm": (-12, 0, 0),
    "RightUpLeg": (0, 0, 3), "LeftUpLeg": (0, 0, -3),
}

GUARD = {
    "Hips": (0, 12, 0), "Spine": (8, -6, 0), "Chest": (4, -6, 0), "Neck": (-6, 0, 0), "Head": (-4, 0, 0),
    "RightArm": (-38, -22, 14), "RightForeArm": (-118, 0, 0), "RightHand": (0, 0, 0),
    "LeftArm": (-52, 22, -12), "LeftForeArm": (-108, 0, 0), "LeftHand": (0, 0, 0),
    "LeftUpLeg": (-24, -8, -5), "LeftLeg": (26, 0, 0), "LeftFoot": (-2, 0, 0),
    "RightUpLeg": (14, -10, 7), "RightLeg": (22, 0, 0), "RightFoot": (-36, 0, 0),
}

LUNGE_LEGS = {"LeftUpLeg": (-42, -6, -5), "LeftLeg": (38, 0, 0), "LeftFoot": (4, 0, 0),
              "RightUpLeg": (28, -8, 7), "RightLeg": (8, 0, 0), "RightFoot": (-36, 0, 0)}


def guard_with(**over):
    return pose(GUARD, **over)


# ---------------------------------------------------------------- clip container

class Clip:
    def __init__(self, name, length, keys, loop=False, root=None, strike=None, ground=True):
        self.name, self.length, self.keys, self.loop = name, length, keys, loop
        self.root, self.strike, self.ground = root, strike, ground


def _ref_model():
    return json.loads(json.dumps(figures.build_model("Emmerich")))


_REF = None


def _sole_height(p):
    """Lowest point of both soles for the reference candidate in pose p."""
    global _REF
    if _REF is None:
        _REF = _ref_model()
    loc = _to_local(p)
    nodes = fk.world_nodes(_REF, pose=loc)
    h = _REF["height"]
    low = 1e9
    for side in ("Left", "Right"):
        _, x = fk.find(nodes, side + "Foot")
        for z in (-0.035 * h, 0.105 * h):
            low = min(low, x.point([0, -0.03 * h - 0.005 * h, z])[1])
    return low


def _to_local(p):
    out = {}
    for k, v in p.items():
        if k == BODY_POS:
            continue
        out[k] = (m.euler(*v), None)
    if BODY_POS in p:
        out["Body"] = (out.get("Body", ([0, 0, 0, 1], None))[0], list(p[BODY_POS]))
    return out


def grounded(p):
    p = dict(p)
    body = list(p.get(BODY_POS, [0, 0, 0]))
    p[BODY_POS] = body
    body[1] -= _sole_height(p)
    return p


_MODELS = None


def above_floor(p):
    """The pose lifted by its Body just enough that no candidate's part dips under the floor
    (falls and hops, whose feet are not planted)."""
    from . import clipcheck
    low = min(clipcheck.lowest_point(mdl, _to_local(p)) for mdl in _models())
    if low >= 0:
        return p
    p = dict(p)
    body = list(p.get(BODY_POS, [0, 0, 0]))
    body[1] -= low
    p[BODY_POS] = body
    return p


FLOOR_STEP = 1 / 30.0  # seconds between the poses the floor pass looks at


def _models():
    global _MODELS
    if _MODELS is None:
        _MODELS = [json.loads(json.dumps(figures.build_model(n))) for n in figures.CANDIDATES]
    return _MODELS


def _lift_body(out, t, lift):
    """Adds a key at time t to the Body's track only (every track keeps its own times): the pose
    there as sampled, raised by `lift`."""
    tracks = out["tracks"]
    body = tracks.setdefault("Body", {"times": [0.0, out["length"]]})
    times = body["times"]
    if "positions" not in body:
        body["positions"] = [[0.0, 0.0, 0.0] for _ in times]
    at = next((i for i, x in enumerate(times) if x > t), len(times))
    if "rotations" in body:
        body["rotations"].insert(at, m.canon(fk._sample(times, body["rotations"], t, m.slerp)))
    pos = fk._sample(times, body["positions"], t, m.lerp)
    body["positions"].insert(at, [pos[0], pos[1] + lift, pos[2]])
    times.insert(at, t)


def keep_above_floor(out):
    """Between keys the limbs turn while the Body moves in a line, so a fall or a kneel can pass
    through the floor although no key does. Adds a lifted Body key wherever a sampled pose dips under."""
    for _ in range(4):
        dipped = False
        n = int(out["length"] / FLOOR_STEP)
        for i in range(1, n + 1):
            t = round(min(out["length"], i * FLOOR_STEP), 4)
            pose = fk.clip_pose(out, t)
            from . import clipcheck
            low = min(clipcheck.lowest_point(mdl, pose) for mdl in _models())
            if low < -0.002:
                _lift_body(out, t, -low)
                dipped = True
        if not dipped:
            return out
    return out


def to_json(clip):
    keys = []
    for k in clip.keys:
        t, p = k[0], k[1]
        g = k[2] if len(k) > 2 else clip.ground
        keys.append((t, grounded(p) if g else above_floor(p)))
    bones = [b for b, _ in figures.BONES]
    tracks = {}
    for bone in bones:
        rots = [m.canon(m.euler(*p.get(bone, (0, 0, 0)))) for _, p in keys]
        track = {}
        if any(abs(r[3] - 1) > 1e-6 for r in rots):
            track["rotations"] = rots
        if bone == "Body":
            poss = [list(p.get(BODY_POS, [0, 0, 0])) for _, p in keys]
            if any(abs(c) > 1e-6 for q in poss for c in q):
                track["positions"] = poss
        if track:
            track = {"times": [t for t, _ in keys], **track}
            tracks[bone] = track
    out = {"format": "rallybrawl-clip", "version": 1, "name": clip.name, "length": clip.length,
           "loop": clip.loop, "tracks": tracks}
    if clip.root:
        out["rootMotion"] = {"times": [t for t, _ in clip.root], "positions": [p for _, p in clip.root]}
    if clip.strike:
        out["strike"] = clip.strike
    return keep_above_floor(out)
