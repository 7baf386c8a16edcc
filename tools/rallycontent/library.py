"""Every animation state of the fighters. Strike clips carry a "strike" key: the limb that lands,
the zone it aims at and the time of full reach."""
from .clips import (Clip, GUARD, LUNGE_LEGS, STAND, add, mirror, pose)

# ---------------------------------------------------------------- idles and steps


def idles():
    out = []
    for i, (bob, sway, length) in enumerate([(0.025, 3, 1.6), (0.035, -4, 2.0), (0.02, 6, 1.2)]):
        a = pose(GUARD)
        b = add(GUARD, Body=[0, -bob, 0], Spine=(3, sway, 0), Chest=(2, 0, 0), Head=(0, -sway, 0),
                RightArm=(-4, 0, 0), LeftArm=(4, 0, 0), RightForeArm=(-6, 0, 0), LeftForeArm=(6, 0, 0))
        if i == 2:  # a bouncier, more eager guard
            b = add(b, LeftArm=(-10, 0, 0), Neck=(0, 8, 0))
        out.append(Clip("idle %d" % i, length, [(0, a), (length / 2, b), (length, a)], loop=True))
    r0 = pose(STAND)
    r1 = add(STAND, Spine=(1, 4, 0), Head=(3, -8, 0), RightArm=(0, 0, 2), LeftArm=(0, 0, -2), Body=[0.01, 0, 0])
    out.append(Clip("idle ready", 3.0, [(0, r0), (1.5, r1), (3.0, r0)], loop=True))
    return out


def steps():
    a = pose(GUARD)
    mid = add(GUARD, Body=[0, 0.03, 0], LeftUpLeg=(-22, 0, 0), LeftLeg=(20, 0, 0), RightUpLeg=(-10, 0, 0),
              RightLeg=(25, 0, 0), Spine=(4, 0, 0))
    fwd = Clip("forward", 0.5, [(0, a), (0.25, mid, False), (0.5, a)],
               root=[(0, [0, 0, 0]), (0.1, [0, 0, 0.05]), (0.4, [0, 0, 0.36]), (0.5, [0, 0, 0.4])])
    back = add(GUARD, Body=[0, 0.03, 0], RightUpLeg=(26, 0, 0), RightLeg=(30, 0, 0), LeftUpLeg=(8, 0, 0),
               LeftLeg=(10, 0, 0), Spine=(-4, 0, 0))
    bwd = Clip("backward", 0.5, [(0, a), (0.25, back, False), (0.5, a)],
               root=[(0, [0, 0, 0]), (0.1, [0, 0, -0.05]), (0.4, [0, 0, -0.32]), (0.5, [0, 0, -0.36])])
    crouch = add(GUARD, Body=[0, -0.12, 0], LeftUpLeg=(-30, 0, 0), LeftLeg=(45, 0, 0), RightUpLeg=(-10, 0, 0),
                 RightLeg=(40, 0, 0), Spine=(10, 0, 0))
    tuck = add(GUARD, Body=[0, 0.12, 0], LeftUpLeg=(-60, 0, 0), LeftLeg=(95, 0, 0), RightUpLeg=(-45, 0, 0),
               RightLeg=(100, 0, 0), RightFoot=(30, 0, 0), RightArm=(-40, 0, 20), LeftArm=(-30, 0, -30), Spine=(6, 0, 0))
    jump = Clip("jump", 0.7, [(0, a), (0.08, crouch), (0.2, tuck, False), (0.48, tuck, False), (0.6, crouch), (0.7, a)])
    return [fwd, bwd, jump]


# ---------------------------------------------------------------- punches

def straight(name, side="Right", length=0.55, zone="Neck", low=0.0, lunge=0.54):
    wind = add(GUARD, Chest=(0, 14, 0), RightArm=(6, 6, 6), Body=[0, -0.02, -0.04])
    peak = pose(GUARD, **LUNGE_LEGS)
    peak = pose(peak, Hips=(0, -8, 0), Spine=(12 + low * 10, -12, 0), Chest=(4 + low * 4, -18, 0),
                Neck=(-10 - low * 12, 10, 0), Head=(-6, 8, 0), Body=[0, -low * 0.06, lunge])
    peak = pose(peak, RightShoulder=(0, -20, 4), RightArm=(-124 + low * 26, 36, 4), RightForeArm=(-6, 0, 0),
                RightHand=(0, 0, 0), LeftArm=(-58, 40, -14), LeftForeArm=(-112, 0, 0))
    hold = add(peak, RightArm=(18, 0, 0), Body=[0, 0, -0.02])
    back = add(GUARD, Chest=(0, -6, 0), Body=[0, 0, 0.06])
    keys = [(0, pose(GUARD)), (0.1, wind), (0.22, peak), (0.3, hold), (0.42, back), (length, pose(GUARD))]
    c = Clip(name, length, keys, strike={"limb": "RightHand", "zone": zone, "peak": 0.22})
    return _side(c, side)


def hook(name, side="Right", length=0.62, lunge=0.82):
    wind = add(GUARD, Chest=(0, 24, 0), Spine=(0, 8, 0), RightArm=(0, 0, 30), Body=[0, -0.03, -0.02])
    peak = pose(GUARD, **LUNGE_LEGS)
    peak = pose(peak, Hips=(0, -10, 0), Spine=(12, -14, 0), Chest=(4, -22, 0), Neck=(-12, 14, 0), Head=(-6, 8, 0),
                Body=[0, -0.02, lunge])
    peak = pose(peak, RightShoulder=(0, -20, 6), RightArm=(-138, 50, 0), RightForeArm=(0, 0, -40), RightHand=(0, 0, 0),
                LeftArm=(-60, 40, -14), LeftForeArm=(-115, 0, 0))
    follow = add(peak, Chest=(0, -14, 0), RightArm=(16, 0, 0), RightForeArm=(0, 0, -14), Body=[0, 0, -0.02])
    keys = [(0, pose(GUARD)), (0.14, wind), (0.26, peak), (0.34, follow), (0.48, add(GUARD, Chest=(0, -8, 0))),
            (length, pose(GUARD))]
    return _side(Clip(name, length, keys, strike={"limb": "RightHand", "zone": "Neck", "peak": 0.26}), side)


def uppercut(name, side="Right", length=0.62, lunge=0.6):
    dip = add(GUARD, Body=[0, -0.1, 0.04], Spine=(14, 14, 0), Chest=(6, 10, 0), RightArm=(18, 0, 8), RightForeArm=(10, 0, 0))
    rise = pose(GUARD, **LUNGE_LEGS)
    rise = pose(rise, Hips=(0, -8, 0), Spine=(6, -12, 0), Chest=(0, -18, 0), Neck=(-8, 10, 0), Head=(-6, 6, 0),
                Body=[0, 0, lunge])
    rise = pose(rise, RightShoulder=(0, -20, 4), RightArm=(-96, 34, 4), RightForeArm=(-42, 0, 0), RightHand=(-10, 0, 0),
                LeftArm=(-58, 40, -14), LeftForeArm=(-112, 0, 0))
    top = add(rise, RightArm=(-20, 0, 0), RightForeArm=(-10, 0, 0), Spine=(-8, 0, 0), Body=[0, 0.03, -0.03])
    keys = [(0, pose(GUARD)), (0.14, dip), (0.26, rise), (0.36, top), (0.5, add(GUARD, Spine=(-3, 0, 0))),
            (length, pose(GUARD))]
    return _side(Clip(name, length, keys, strike={"limb": "RightHand", "zone": "Neck", "peak": 0.3}), side)


def one_two(name, length=0.85):
    jab = mirror_pose_of(straight("tmp", "Right").keys[2][1])
    jab = add(jab, Body=[0, 0, -0.02])
    cross = straight("tmp", "Right").keys[2][1]
    keys = [(0, pose(GUARD)), (0.16, jab), (0.28, add(jab, Body=[0, 0, -0.08])), (0.4, pose(GUARD, Body=[0, 0, 0.1])),
            (0.52, cross), (0.6, add(cross, RightArm=(4, 0, 0))), (0.72, add(GUARD, Body=[0, 0, 0.04])), (length, pose(GUARD))]
    return Clip(name, length, keys, strike={"limb": "RightHand", "zone": "Neck", "peak": 0.52})


def mirror_pose_of(p):
    return mirror(p)


def _side(clip, side):
    if side == "Right":
        return clip
    clip.keys = [(k[0], mirror(k[1])) + tuple(k[2:]) for k in clip.keys]
    clip.strike = dict(clip.strike, limb=clip.strike["limb"].replace("Right", "Left"))
    return clip


def punches():
    return [
        straight("fist 0", "Right"),
        straight("fist 1", "Left", length=0.48),
        hook("fist 2", "Right"),
        hook("fist 3", "Left"),
        uppercut("fist 4", "Right"),
        uppercut("fist 5", "Left"),
        straight("fist 6", "Right", length=0.6, zone="Spine", low=1.0, lunge=0.6),
        _body_hook("fist 7"),
        one_two("fist 8"),
    ]


def _body_hook(name, length=0.62):
    c = hook(name, "Right", length=length, lunge=0.68)
    c.keys = [(k[0], add(k[1], Spine=(16, 0, 0), Body=[0, -0.1, 0], RightArm=(40, 0, 0), Neck=(-14, 0, 0))) if 0.2 < k[0] < 0.4 else k
              for k in c.keys]
    c.strike = dict(c.strike, zone="Spine")
    return _side(c, "Left")


# ---------------------------------------------------------------- kicks

SUPPORT_L = {"LeftUpLeg": (-8, 0, -4), "LeftLeg": (18, 0, 0), "LeftFoot": (-10, 0, 0)}


def front_kick(name, side="Right", length=0.62, lunge=0.74, hop=False, zone="Spine", aim=-108):
    chamber = pose(GUARD, **SUPPORT_L)
    chamber = pose(chamber, Hips=(0, 4, 0), Spine=(-4, 0, 0), RightUpLeg=(-88, 0, 4), RightLeg=(104, 0, 0),
                   RightFoot=(20, 0, 0), Body=[0, 0, lunge * 0.3])
    ext = pose(chamber, Spine=(-18, 0, 0), Chest=(-4, 0, 0), Neck=(14, 0, 0), RightUpLeg=(aim, 0, 4), RightLeg=(4, 0, 0),
               RightFoot=(-28, 0, 0), RightArm=(-20, 0, 30), LeftArm=(-70, 20, -20),
               Body=[0, 0.04 if hop else 0, lunge * 0.55])
    hold = add(ext, RightUpLeg=(6, 0, 0), Body=[0, -0.02, lunge * 0.45])
    back = add(chamber, Body=[0, 0, -lunge * 0.2])
    air = not hop
    keys = [(0, pose(GUARD)), (0.14, chamber), (0.26, ext, air), (0.36, hold, air), (0.48, back), (length, pose(GUARD))]
    return _side(Clip(name, length, keys, strike={"limb": "RightFoot", "zone": zone, "peak": 0.26}), side)


def round_kick(name, side="Right", length=0.7, lunge=0.74, hop=False, zone="Spine", lift=14):
    wind = pose(GUARD, **SUPPORT_L)
    wind = pose(wind, Hips=(0, -30, 0), Spine=(4, 20, 0), RightUpLeg=(-60, 0, 40), RightLeg=(95, 0, 0), Body=[0, 0, lunge * 0.3])
    ext = pose(wind, Hips=(0, -84, 0), Spine=(0, 56, 22), Chest=(0, 14, 0), Neck=(0, 12, -10),
               RightUpLeg=(-4, 0, 84 + lift), RightLeg=(6, 0, 0), RightFoot=(-30, 0, 0),
               RightArm=(-10, 0, 40), LeftArm=(-80, 40, -30), Body=[0, 0.04 if hop else 0, lunge * 0.55])
    follow = add(ext, Hips=(0, -22, 0), Spine=(0, 10, 0), RightUpLeg=(0, 0, -4), Body=[0, -0.02, lunge * 0.45])
    back = add(wind, Hips=(0, -20, 0))
    air = not hop
    keys = [(0, pose(GUARD)), (0.16, wind), (0.3, ext, air), (0.38, follow, air), (0.52, back), (length, pose(GUARD))]
    return _side(Clip(name, length, keys, strike={"limb": "RightFoot", "zone": zone, "peak": 0.3}), side)


def side_kick(name, side="Right", length=0.66, lunge=0.72, hop=False):
    chamber = pose(GUARD, **SUPPORT_L)
    chamber = pose(chamber, Hips=(0, -70, 0), Spine=(0, 50, 12), RightUpLeg=(-10, 0, 70), RightLeg=(0, 0, -110),
                   Body=[0, 0, lunge * 0.3])
    ext = pose(chamber, Spine=(0, 62, 30), Neck=(0, 14, -18), RightUpLeg=(0, 0, 102), RightLeg=(0, 0, 0),
               RightFoot=(-40, 0, 0), RightArm=(-10, 0, 50), LeftArm=(-90, 30, -20),
               Body=[0, 0.04 if hop else 0, lunge * 0.55])
    hold = add(ext, RightUpLeg=(0, 0, -6), Body=[0, 0, lunge * 0.45])
    air = not hop
    keys = [(0, pose(GUARD)), (0.16, chamber), (0.28, ext, air), (0.38, hold, air), (0.5, chamber), (length, pose(GUARD))]
    return _side(Clip(name, length, keys, strike={"limb": "RightFoot", "zone": "Spine", "peak": 0.28}), side)


def nearkicks():
    return [front_kick("nearkick 0", "Right"), front_kick("nearkick 1", "Left", length=0.58),
            round_kick("nearkick 2", "Right"), round_kick("nearkick 3", "Left"),
            side_kick("nearkick 4", "Right"), side_kick("nearkick 5", "Left")]


def medkicks():
    step_in = [(0, [0, 0, 0]), (0.12, [0, 0, 0.05]), (0.3, [0, 0, 0.42]), (0.5, [0, 0, 0.5])]
    out = [front_kick("medkick 0", "Right", length=0.75, lunge=0.9, hop=True),
           side_kick("medkick 1", "Left", length=0.8, lunge=0.9, hop=True),
           round_kick("medkick 2", "Right", length=0.85, lunge=0.9, hop=True),
           round_kick("medkick 3", "Left", length=0.85, lunge=1.0, hop=True, lift=6)]
    for c in out:
        c.root = step_in  # a skip in: the kicker gains half a metre
    return out


def farkicks():
    c = front_kick("farkick 0", "Right", length=0.9, lunge=1.0, hop=True, aim=-102)
    # a flying kick: the fighter itself travels too
    c.keys = [(k[0] * 0.9 / 0.62 if k[0] < 0.62 else 0.9,) + tuple(k[1:]) for k in c.keys]
    c.keys[-1] = (0.9, c.keys[-1][1])
    c.root = [(0, [0, 0, 0]), (0.2, [0, 0, 0.2]), (0.38, [0, 0, 0.8]), (0.6, [0, 0, 0.95]), (0.9, [0, 0, 1.0])]
    c.strike = dict(c.strike, peak=0.38)
    return [c]


# ---------------------------------------------------------------- blocks, spells, reactions

HIGH_BLOCK = pose(GUARD, RightArm=(-70, -30, 20), RightForeArm=(-130, 0, 0), LeftArm=(-75, 30, -20),
                  LeftForeArm=(-128, 0, 0), Neck=(8, 0, 0), Spine=(4, 0, 0), Body=[0, -0.05, -0.05])
LOW_BLOCK = pose(GUARD, RightArm=(-30, -30, 10), RightForeArm=(-70, 0, -50), LeftArm=(-30, 30, -10),
                 LeftForeArm=(-70, 0, 50), Spine=(16, 0, 0), Body=[0, -0.1, -0.04])
CROSS_BLOCK = pose(GUARD, RightArm=(-80, -45, 10), RightForeArm=(-60, 0, -40), LeftArm=(-80, 45, -10),
                   LeftForeArm=(-60, 0, 40), Spine=(-4, 0, 0), Body=[0, -0.03, -0.08])
LEAN_BLOCK = pose(GUARD, Spine=(-18, 20, 0), Chest=(-6, 10, 0), Body=[0, -0.06, -0.12], LeftArm=(-95, 20, -20),
                  LeftForeArm=(-30, 0, 0), RightArm=(-60, -30, 20), RightForeArm=(-130, 0, 0))


def blocks():
    out = []
    for i, (p, length) in enumerate([(HIGH_BLOCK, 0.6), (LOW_BLOCK, 0.55), (CROSS_BLOCK, 0.65), (LEAN_BLOCK, 0.7)]):
        out.append(Clip("block %d" % i, length, [(0, pose(GUARD)), (0.08, p), (length - 0.18, add(p, Body=[0, 0.01, 0])),
                                                  (length, pose(GUARD))]))
    return out


def spells():
    gather = pose(GUARD, Spine=(-6, 20, 0), RightArm=(20, 0, 30), RightForeArm=(-90, 0, 0), LeftArm=(-40, 0, -30),
                  LeftForeArm=(-90, 0, 0), Body=[0, -0.05, -0.05])
    thrust = pose(GUARD, **LUNGE_LEGS)
    thrust = pose(thrust, Spine=(10, -20, 0), RightArm=(-95, 20, 0), RightForeArm=(-5, 0, 0), RightHand=(-60, 0, 0),
                  LeftArm=(-30, 0, -30), Body=[0, -0.02, 0.2])
    both = pose(thrust, LeftArm=(-95, -20, 0), LeftForeArm=(-5, 0, 0), LeftHand=(-60, 0, 0), Spine=(10, 0, 0))
    # Hands gathered just over the head: higher would leave the arena camera's frame.
    overhead = pose(GUARD, Spine=(-14, 0, 0), RightArm=(-110, 0, 10), RightForeArm=(-30, 0, 0), LeftArm=(-110, 0, -10),
                    LeftForeArm=(-30, 0, 0), Body=[0, 0.02, -0.04], Neck=(-14, 0, 0))
    circle = pose(GUARD, RightArm=(-60, 0, 35), RightForeArm=(-20, 0, 0), LeftArm=(-60, 0, -35), LeftForeArm=(-20, 0, 0))
    g = pose(GUARD)
    return [
        Clip("spell 0", 0.9, [(0, g), (0.2, gather), (0.38, thrust), (0.6, thrust), (0.9, g)]),
        Clip("spell 1", 1.0, [(0, g), (0.25, gather), (0.45, both), (0.7, both), (1.0, g)]),
        Clip("spell 2", 1.1, [(0, g), (0.3, overhead), (0.5, thrust), (0.8, thrust), (1.1, g)]),
        Clip("spell 3", 1.2, [(0, g), (0.2, circle), (0.4, overhead), (0.6, circle), (0.78, both), (0.95, both), (1.2, g)]),
    ]


def recoil(length, distance):
    """A landed blow knocks the fighter back along its facing, which reopens the distance."""
    return [(0, [0, 0, 0]), (0.12, [0, 0, -distance * 0.6]), (length * 0.6, [0, 0, -distance]), (length, [0, 0, -distance])]


def hits():
    g = pose(GUARD)
    snap = add(GUARD, Neck=(-30, 10, 0), Head=(-20, 15, 0), Spine=(-14, 0, 0), Body=[0, 0, -0.1],
               RightArm=(30, 0, 20), LeftArm=(30, 0, -20))
    out = [Clip("hithead 0", 0.5, [(0, g), (0.08, snap), (0.22, add(snap, Neck=(10, 0, 0))), (0.5, g)],
                root=recoil(0.5, 0.25))]
    bend = add(GUARD, Spine=(34, 0, 0), Chest=(10, 0, 0), Neck=(-20, 0, 0), Body=[0, -0.08, -0.12],
               RightArm=(20, -20, 0), LeftArm=(20, 20, 0))
    back = add(GUARD, Spine=(-20, 0, 0), Body=[0, 0, -0.2], RightArm=(20, 0, 30), LeftArm=(20, 0, -30))
    twist = add(GUARD, Spine=(14, 40, 10), Chest=(0, 20, 0), Body=[0, -0.04, -0.1], Neck=(0, 20, 0))
    crumple = add(GUARD, Body=[0, -0.2, -0.08], Spine=(28, 0, 0), LeftUpLeg=(-30, 0, 0), LeftLeg=(60, 0, 0),
                  RightUpLeg=(-20, 0, 0), RightLeg=(60, 0, 0), RightArm=(20, 0, 0), LeftArm=(20, 0, 0))
    for i, (p, length) in enumerate([(bend, 0.5), (back, 0.45), (twist, 0.5), (mirror(twist), 0.5), (crumple, 0.6)]):
        out.append(Clip("hitbody %d" % i, length, [(0, g), (0.08, p), (length * 0.5, add(p, Spine=(-4, 0, 0))), (length, g)],
                        root=recoil(length, 0.3)))
    return out


def dies():
    g = pose(GUARD)
    out = []
    # lying on the back, face up
    on_back = pose({}, Body=[0, -0.78, -0.38], Hips=(-90, 0, 0), Spine=(-4, 0, 0), Neck=(-4, 0, 0),
                   RightArm=(-10, 0, 35), LeftArm=(-10, 0, -35), RightForeArm=(-20, 0, 0), LeftForeArm=(-20, 0, 0),
                   RightUpLeg=(-6, 0, 8), LeftUpLeg=(-10, 0, -10), LeftLeg=(20, 0, 0), RightFoot=(-70, 0, 0),
                   LeftFoot=(-70, 0, 0))
    face_down = pose({}, Body=[0, -0.8, 0.6], Hips=(90, 0, 0), Neck=(-30, 30, 0), RightArm=(-160, 0, 20),
                     LeftArm=(-30, 0, -40), RightUpLeg=(0, 0, 6), LeftUpLeg=(0, 0, -6), RightFoot=(60, 0, 0),
                     LeftFoot=(60, 0, 0))
    # on the right side, across the arena camera's view rather than towards it; the lower arm
    # reaches forward along the lawn instead of into it
    side = pose({}, Body=[0, -0.8, 0], Hips=(0, 90, -88), Spine=(10, 0, 0), Neck=(0, 0, 10), RightArm=(-80, 0, -40),
                LeftArm=(-90, 0, -5), LeftUpLeg=(-40, 0, 0), LeftLeg=(60, 0, 0), RightUpLeg=(-20, 0, 0), RightLeg=(30, 0, 0))
    stagger = add(GUARD, Spine=(-20, 0, 0), Neck=(-20, 0, 0), Body=[0, 0, -0.25], RightArm=(40, 0, 20), LeftArm=(40, 0, -20))
    knees = pose(GUARD, Body=[0, -0.45, 0.1], Spine=(20, 0, 0), LeftUpLeg=(-90, 0, 0), LeftLeg=(90, 0, 0),
                 RightUpLeg=(-90, 0, 0), RightLeg=(90, 0, 0), RightArm=(10, 0, 10), LeftArm=(10, 0, -10))
    falling_back = pose(on_back, Body=[0, -0.45, -0.08], Hips=(-50, 0, 0), RightArm=(-90, 0, 25), LeftArm=(-90, 0, -25))
    out.append(Clip("die 0", 1.8, [(0, g), (0.2, stagger), (0.55, falling_back, False), (0.85, on_back, False),
                                   (1.0, add(on_back, Body=[0, 0.03, 0], Spine=(-4, 0, 0)), False), (1.8, on_back, False)]))
    out.append(Clip("die 1", 2.0, [(0, g), (0.3, knees, False), (0.8, add(knees, Spine=(20, 0, 0)), False),
                                   (1.2, pose(face_down, Body=[0, -0.6, 0.5], Hips=(60, 0, 0)), False), (1.45, face_down, False),
                                   (2.0, face_down, False)]))
    spin = add(stagger, Hips=(0, 60, 0), Body=[0, -0.2, 0])
    out.append(Clip("die 2", 2.2, [(0, g), (0.3, spin), (0.7, pose(side, Body=[0, -0.5, 0], Hips=(0, 90, -50)), False),
                                   (1.0, side, False), (1.2, add(side, Body=[0, 0.03, 0]), False), (2.2, side, False)]))
    out.append(Clip("die 3", 2.4, [(0, g), (0.25, add(stagger, Body=[0, 0, -0.15])), (0.6, add(stagger, Body=[0, 0, -0.4])),
                                   (0.9, falling_back, False), (1.2, on_back, False), (2.4, add(on_back, Neck=(0, 40, 0)), False)]))
    out.append(Clip("die 4", 1.6, [(0, g), (0.2, knees, False), (0.6, add(knees, Spine=(30, 0, 0), Neck=(20, 0, 0)), False),
                                   (1.0, face_down, False), (1.6, add(face_down, Neck=(0, -40, 0)), False)]))
    return out


# ---------------------------------------------------------------- taunts and victories

def _cycle(name, length, a, b, reps=2, rest=None):
    rest = rest or pose(GUARD)
    keys = [(0, rest)]
    seg = (length - 0.5) / (2 * reps)
    t = 0.25
    for _ in range(reps):
        keys.append((t, a))
        keys.append((t + seg, b))
        t += 2 * seg
    keys.append((length, rest))
    return Clip(name, length, keys)


def taunts():
    s = pose(STAND)
    # Raised arms stop about a hand over the head, where the cameras' frames end.
    fist_pump_up = pose(STAND, RightArm=(-100, 0, 20), RightForeArm=(-100, 0, 0), Spine=(-6, 0, 0), Neck=(-16, 0, 0))
    fist_pump_down = pose(STAND, RightArm=(-120, 0, 20), RightForeArm=(-100, 0, 0), Spine=(2, 0, 0))
    wave_a = pose(STAND, RightArm=(-10, 0, 122), RightForeArm=(0, 0, 12), Head=(0, -20, 0))
    wave_b = pose(STAND, RightArm=(-10, 0, 115), RightForeArm=(0, 0, -20), Head=(0, -20, 0))
    point = pose(GUARD, RightArm=(-95, 30, 0), RightForeArm=(-4, 0, 0), Spine=(6, -20, 0), Neck=(-10, 10, 0))
    point2 = add(point, RightArm=(-10, 0, 0), Body=[0, 0, 0.05])
    come_a = pose(STAND, RightArm=(-60, 0, 60), LeftArm=(-60, 0, -60), RightForeArm=(-60, 0, 0), LeftForeArm=(-60, 0, 0), Spine=(-10, 0, 0))
    come_b = pose(STAND, RightArm=(-80, 0, 40), LeftArm=(-80, 0, -40), RightForeArm=(-110, 0, 0), LeftForeArm=(-110, 0, 0), Spine=(4, 0, 0))
    flex_a = pose(STAND, RightArm=(0, 0, 90), RightForeArm=(0, 0, 100), LeftArm=(0, 0, -90), LeftForeArm=(0, 0, -100), Spine=(-6, 0, 0))
    flex_b = pose(STAND, RightArm=(-20, 0, 80), RightForeArm=(0, 0, 120), LeftArm=(-20, 0, -80), LeftForeArm=(0, 0, -120), Body=[0, -0.06, 0])
    shrug = pose(STAND, RightArm=(-30, 0, 40), RightForeArm=(-80, -60, 0), LeftArm=(-30, 0, -40), LeftForeArm=(-80, 60, 0),
                 Neck=(0, 0, 14), Body=[0, 0.03, 0])
    clap_a = pose(STAND, RightArm=(-70, -30, 10), RightForeArm=(-60, 0, 0), LeftArm=(-70, 30, -10), LeftForeArm=(-60, 0, 0))
    clap_b = pose(STAND, RightArm=(-70, 0, 30), RightForeArm=(-60, 0, 0), LeftArm=(-70, 0, -30), LeftForeArm=(-60, 0, 0))
    speech_a = pose(STAND, RightArm=(-110, 10, 10), RightForeArm=(-70, 0, 0), Spine=(6, 0, 0), Neck=(10, 0, 0))
    speech_b = pose(STAND, RightArm=(-110, 10, 10), RightForeArm=(-30, 0, 0), Spine=(-4, 0, 0), Neck=(-10, 0, 0))
    hips_a = pose(STAND, RightArm=(10, 0, 40), RightForeArm=(-110, 0, 0), LeftArm=(10, 0, -40), LeftForeArm=(-110, 0, 0),
                  Spine=(-10, 0, 0), Neck=(-20, 0, 0))
    hips_b = add(hips_a, Spine=(12, 0, 0), Neck=(24, 0, 0), Body=[0, -0.03, 0])
    beckon_a = pose(GUARD, RightArm=(-80, 10, 0), RightForeArm=(-10, 0, 0), RightHand=(-60, 0, 0))
    beckon_b = pose(GUARD, RightArm=(-80, 10, 0), RightForeArm=(-90, 0, 0), RightHand=(40, 0, 0))
    salute = pose(STAND, RightArm=(-90, -40, 60), RightForeArm=(-120, 0, 0), Neck=(-6, 0, 0))
    thump_a = pose(STAND, RightArm=(-40, -40, 10), RightForeArm=(-120, 0, 0), LeftArm=(-40, 40, -10), LeftForeArm=(-120, 0, 0))
    thump_b = add(thump_a, RightArm=(-30, 0, 20), LeftArm=(-30, 0, -20), Spine=(-10, 0, 0), Neck=(-20, 0, 0))
    victory_v = pose(STAND, RightArm=(-10, 0, 128), LeftArm=(-10, 0, -128), Neck=(-20, 0, 0), Spine=(-8, 0, 0))
    return [
        _cycle("taunt 0", 2.0, fist_pump_up, fist_pump_down, 2, s),
        _cycle("taunt 1", 2.2, wave_a, wave_b, 3, s),
        _cycle("taunt 2", 1.6, point, point2, 2),
        _cycle("taunt 3", 2.0, come_a, come_b, 2, s),
        _cycle("taunt 4", 2.4, flex_a, flex_b, 2, s),
        _cycle("taunt 5", 1.6, shrug, s, 1, s),
        _cycle("taunt 6", 2.0, clap_a, clap_b, 3, s),
        _cycle("taunt 7", 2.8, speech_a, speech_b, 3, s),
        _cycle("taunt 8", 2.2, hips_a, hips_b, 2, s),
        _cycle("taunt 9", 1.8, beckon_a, beckon_b, 2),
        _cycle("taunt 10", 1.8, salute, add(salute, RightArm=(0, 0, -6)), 1, s),
        _cycle("taunt 11", 2.0, thump_a, thump_b, 2, s),
        _cycle("taunt 12", 3.0, victory_v, mirror(fist_pump_up), 2, s),
    ]


def victories():
    # The winner stays on the ground and in the arena camera's frame: fists pumped at head height
    # in front of the body, where the camera sees them side-on, never flung to the side (towards
    # the lens) or over the head.
    pump = pose(STAND, RightArm=(-100, 0, 12), RightForeArm=(-100, 0, 0), LeftArm=(-100, 0, -12),
                LeftForeArm=(-100, 0, 0), Neck=(-12, 0, 0), Spine=(-6, 0, 0))
    pump_low = add(pump, Body=[0, -0.04, 0], RightArm=(40, 0, 0), LeftArm=(40, 0, 0), Spine=(8, 0, 0))
    one = pose(STAND, RightArm=(-100, 0, 12), RightForeArm=(-100, 0, 0), LeftArm=(-20, 0, -8), LeftForeArm=(-60, 0, 0),
               Neck=(-8, 0, 0), Spine=(-4, 0, 0), Chest=(0, -10, 0))
    one_low = add(one, RightArm=(45, 0, 0), Chest=(0, 10, 0))
    bounce = add(one, LeftUpLeg=(-25, 0, 0), LeftLeg=(45, 0, 0), RightUpLeg=(-25, 0, 0), RightLeg=(45, 0, 0),
                 LeftFoot=(-20, 0, 0), RightFoot=(-20, 0, 0), Spine=(8, 0, 0))
    return [
        Clip("victory 0", 2.4, [(0, pose(GUARD)), (0.4, pump), (0.9, pump_low), (1.4, pump), (1.9, pump_low), (2.4, pump)]),
        Clip("victory 1", 2.8, [(0, pose(GUARD)), (0.3, one), (0.6, one_low), (0.9, bounce), (1.2, one_low), (1.5, one),
                                (1.8, one_low), (2.2, bounce), (2.8, one)]),
    ]


def all_clips():
    return (idles() + steps() + punches() + nearkicks() + medkicks() + farkicks() + blocks() + spells() + taunts()
            + victories() + dies() + hits())
