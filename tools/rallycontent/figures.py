"""The four candidates: one shared bone tree, each with its own build, head, hair and clothes.

"Body" sits at the root's origin with no mesh: clips move it to lunge, hop, crouch and fall, so one
clip's translations suit every candidate whatever its height ("Hips" keeps its own rest height).

Every bone has the identity as rest rotation; a bone's rest position is its offset from its
parent. Meshes are rigid per bone (segmented figures). Models face +z with their feet at y = 0;
the figure's right side is +x.
"""
from . import mathx as m
from .mesh import Mesh

BONES = [  # name, parent
    ("Body", None), ("Hips", "Body"), ("Spine", "Hips"), ("Chest", "Spine"), ("Neck", "Chest"), ("Head", "Neck"),
    ("LeftShoulder", "Chest"), ("LeftArm", "LeftShoulder"), ("LeftForeArm", "LeftArm"), ("LeftHand", "LeftForeArm"),
    ("RightShoulder", "Chest"), ("RightArm", "RightShoulder"), ("RightForeArm", "RightArm"), ("RightHand", "RightForeArm"),
    ("LeftUpLeg", "Hips"), ("LeftLeg", "LeftUpLeg"), ("LeftFoot", "LeftLeg"),
    ("RightUpLeg", "Hips"), ("RightLeg", "RightUpLeg"), ("RightFoot", "RightLeg"),
]

FIGHTER_LAYER = 9
BODY_MASS_KG = 1.2


def hexc(s):
    s = s.lstrip("#")
    # authored in sRGB; files hold linear colours
    return [round(((int(s[i:i + 2], 16) / 255.0) ** 2.2), 4) for i in (0, 2, 4)]


RED = hexc("d62830")
BLUE = hexc("1f5fd6")

CANDIDATES = {
    "Emmerich": dict(
        height=1.83, shoulders=1.18, hips=1.0, belly=1.05, limbs=1.08, party="Republican", female=False,
        skin=hexc("e8b48f"), hair=hexc("8d8a86"), suit=hexc("3b3f47"), trousers=hexc("34373e"),
        shirt=hexc("f2f2ee"), shoes=hexc("2a1a12"), accent=RED, head="square", hair_style="crew",
        extras=("tie", "pocket", "moustache", "rosette")),
    "Marisol": dict(
        height=1.72, shoulders=0.92, hips=1.08, belly=0.88, limbs=0.86, party="Democratic", female=True,
        skin=hexc("c98d64"), hair=hexc("5a2a1a"), suit=hexc("1f5fd6"), trousers=hexc("e9e4da"),
        shirt=hexc("fbfbf7"), shoes=hexc("1c2a55"), accent=hexc("f4f4f4"), head="oval", hair_style="bun",
        extras=("peplum", "necklace", "earrings", "rosette_blue")),
    "Osgood": dict(
        height=1.76, shoulders=1.05, hips=1.12, belly=1.38, limbs=1.12, party="Democratic", female=False,
        skin=hexc("f0c7a6"), hair=hexc("d9d6cf"), suit=hexc("7a5a3a"), trousers=hexc("5b4a3a"),
        shirt=hexc("f3efe2"), shoes=hexc("3a2416"), accent=BLUE, head="round", hair_style="fringe_bald",
        extras=("bowtie", "glasses", "beard", "elbow_patches")),
    "Dunmere": dict(
        height=1.86, shoulders=1.0, hips=0.95, belly=0.9, limbs=0.92, party="Democratic", female=False,
        skin=hexc("8a5a3c"), hair=hexc("1b1512"), suit=hexc("22304f"), trousers=hexc("2b2f3a"),
        shirt=hexc("f5f5f0"), shoes=hexc("101010"), accent=BLUE, head="long", hair_style="tall",
        extras=("tie_loose", "waistcoat", "rolled_sleeves", "rosette_blue")),
}


def proportions(figure):
    h = figure["height"]
    return dict(
        H=h, hip_y=0.52 * h, spine=0.03 * h, chest=0.11 * h, neck=0.15 * h, head=0.045 * h, skull=0.14 * h,
        sh_y=0.125 * h, sh_x=0.08 * h * figure["shoulders"], arm_x=0.035 * h * figure["shoulders"],
        upper=0.18 * h, fore=0.16 * h, hand=0.07 * h,
        leg_x=0.055 * h * figure["hips"], leg_y=-0.015 * h, thigh=0.235 * h, shin=0.24 * h, ankle=0.03 * h,
        limb=0.033 * h * figure["limbs"], waist=0.08 * h * figure["belly"],
    )


def rest_offsets(p):
    side = {"Left": -1.0, "Right": 1.0}
    off = {"Body": [0, 0, 0], "Hips": [0, p["hip_y"], 0], "Spine": [0, p["spine"], 0], "Chest": [0, p["chest"], 0],
           "Neck": [0, p["neck"], 0], "Head": [0, p["head"], 0]}
    for s, k in side.items():
        off[s + "Shoulder"] = [k * p["sh_x"], p["sh_y"], 0]
        off[s + "Arm"] = [k * p["arm_x"], 0, 0]
        off[s + "ForeArm"] = [0, -p["upper"], 0]
        off[s + "Hand"] = [0, -p["fore"], 0]
        off[s + "UpLeg"] = [k * p["leg_x"], p["leg_y"], 0]
        off[s + "Leg"] = [0, -p["thigh"], 0]
        off[s + "Foot"] = [0, -p["shin"], 0]
    return off


def colliders(p):
    """Hit zones on Spine and Neck, striking triggers on hands and feet."""
    h = p["H"]
    c = {
        "Spine": [{"shape": "capsule", "center": [0, 0.10 * h, 0.005 * h], "radius": 0.105 * h,
                   "height": 0.29 * h, "axis": 1, "trigger": True}],
        "Neck": [{"shape": "capsule", "center": [0, 0.08 * h, 0.012 * h], "radius": 0.075 * h,
                  "height": 0.22 * h, "axis": 1, "trigger": True}],
    }
    for s in ("Left", "Right"):
        c[s + "Hand"] = [{"shape": "sphere", "center": [0, -0.035 * h, 0], "radius": 0.056 * h, "trigger": True}]
        c[s + "Foot"] = [{"shape": "capsule", "center": [0, -0.012 * h, 0.04 * h], "radius": 0.04 * h,
                          "height": 0.16 * h, "axis": 2, "trigger": True}]
    return c


# ---------------------------------------------------------------- meshes per bone

def _head(mesh, figure, p):
    h = p["H"]
    skin, hair = figure["skin"], figure["hair"]
    s = p["skull"]
    cy = 0.48 * s
    shape = figure["head"]
    if shape == "square":
        mesh.box([0, cy, 0.005 * h], [0.105 * h, s * 0.92, 0.11 * h], skin)
        mesh.box([0, 0.14 * s, 0.012 * h], [0.1 * h, 0.28 * s, 0.1 * h], skin)  # heavy jaw
    elif shape == "oval":
        mesh.ellipsoid([0, cy, 0.004 * h], [0.05 * h, 0.5 * s, 0.056 * h], skin, seg=10, rings=6)
    elif shape == "round":
        mesh.ellipsoid([0, cy, 0.004 * h], [0.06 * h, 0.47 * s, 0.06 * h], skin, seg=10, rings=6)
    else:  # long
        mesh.ellipsoid([0, cy + 0.02 * s, 0.004 * h], [0.046 * h, 0.56 * s, 0.052 * h], skin, seg=10, rings=6)
        mesh.box([0, 0.1 * s, 0.03 * h], [0.05 * h, 0.14 * s, 0.04 * h], skin)  # chin
    front = 0.058 * h if shape != "round" else 0.062 * h
    # face: eyes, brows, nose, mouth, ears
    dark = [0.02, 0.02, 0.03]
    for k in (-1, 1):
        mesh.box([k * 0.021 * h, 0.56 * s, front - 0.002 * h], [0.012 * h, 0.012 * h, 0.006 * h], dark)
        mesh.box([k * 0.021 * h, 0.66 * s, front - 0.003 * h], [0.02 * h, 0.006 * h, 0.006 * h], hair)
        mesh.box([k * (0.052 * h if shape != "long" else 0.047 * h), 0.5 * s, 0], [0.01 * h, 0.05 * h, 0.025 * h], skin)
    mesh.tube([0, 0.5 * s, front - 0.004 * h], [0, 0.42 * s, front + 0.012 * h], 0.009 * h, 0.006 * h, skin, sides=4)
    lip = m.lerp(skin, [0.55, 0.08, 0.1] if figure["female"] else [0.35, 0.12, 0.1], 0.6)
    mesh.box([0, 0.3 * s, front - 0.004 * h], [0.026 * h, 0.007 * h, 0.006 * h], lip)
    style = figure["hair_style"]
    top = 0.96 * s if shape != "long" else 1.05 * s
    if style == "crew":
        mesh.box([0, top - 0.02 * h, -0.004 * h], [0.112 * h, 0.06 * h, 0.118 * h], hair)
        mesh.box([0, 0.55 * s, -0.045 * h], [0.108 * h, 0.5 * s, 0.03 * h], hair)
        mesh.box([0.035 * h, top + 0.012 * h, 0.03 * h], [0.05 * h, 0.02 * h, 0.06 * h], hair)  # side-parted front
    elif style == "bun":
        mesh.ellipsoid([0, 0.72 * s, -0.006 * h], [0.056 * h, 0.36 * s, 0.06 * h], hair, seg=10, rings=5,
                       lower_colour=None)
        mesh.ellipsoid([0, top + 0.03 * h, -0.035 * h], [0.032 * h, 0.03 * h, 0.032 * h], hair, seg=8, rings=4)
        for k in (-1, 1):
            mesh.box([k * 0.045 * h, 0.45 * s, -0.012 * h], [0.018 * h, 0.4 * s, 0.07 * h], hair)
    elif style == "fringe_bald":
        for k in (-1, 1):
            mesh.box([k * 0.056 * h, 0.55 * s, -0.012 * h], [0.02 * h, 0.3 * s, 0.075 * h], hair)
        mesh.box([0, 0.52 * s, -0.058 * h], [0.09 * h, 0.3 * s, 0.02 * h], hair)
    else:  # tall
        mesh.box([0, top + 0.012 * h, -0.006 * h], [0.1 * h, 0.05 * h, 0.11 * h], hair)
        mesh.box([0, 0.6 * s, -0.048 * h], [0.096 * h, 0.6 * s, 0.03 * h], hair)
    ex = figure["extras"]
    if "moustache" in ex:
        mesh.box([0, 0.37 * s, front - 0.001 * h], [0.05 * h, 0.012 * h, 0.01 * h], hair)
    if "beard" in ex:
        mesh.ellipsoid([0, 0.16 * s, 0.028 * h], [0.058 * h, 0.2 * s, 0.04 * h], hair, seg=8, rings=4)
    if "glasses" in ex:
        frame = [0.08, 0.08, 0.09]
        for k in (-1, 1):
            mesh.tube([k * 0.022 * h, 0.56 * s, front], [k * 0.022 * h, 0.56 * s, front + 0.004 * h],
                      0.016 * h, 0.016 * h, frame, sides=6)
        mesh.box([0, 0.57 * s, front + 0.002 * h], [0.014 * h, 0.004 * h, 0.004 * h], frame)
    if "earrings" in ex:
        for k in (-1, 1):
            mesh.ellipsoid([k * 0.052 * h, 0.36 * s, 0.004 * h], [0.007 * h] * 3, hexc("e8c25a"), seg=5, rings=3)


def _torso(mesh_spine, mesh_chest, mesh_hips, figure, p):
    h = p["H"]
    suit, shirt, acc = figure["suit"], figure["shirt"], figure["accent"]
    ex = figure["extras"]
    w = p["waist"]
    sh = p["sh_x"] + p["arm_x"] * 0.5
    # pelvis
    mesh_hips.tube([0, -0.05 * h, 0], [0, p["spine"] + 0.01 * h, 0], 0.92 * w * figure["hips"], w, figure["trousers"],
                   sides=8, squash=(1.0, 0.72))
    mesh_hips.box([0, p["spine"] - 0.004 * h, 0], [2.0 * w, 0.018 * h, 1.5 * w], [0.06, 0.05, 0.05])  # belt
    if "peplum" in ex:
        mesh_hips.tube([0, p["spine"] + 0.015 * h, 0], [0, -0.04 * h, 0], w * 1.02, w * 1.35, suit, sides=10,
                       squash=(1.0, 0.8))
    # abdomen (with the belly of the build)
    jacket_low = suit if "waistcoat" not in ex else figure["suit"]
    if figure["belly"] > 1.2:
        mesh_spine.ellipsoid([0, 0.05 * h, 0.02 * h], [1.12 * w, 0.08 * h, 0.95 * w], jacket_low, seg=10, rings=6)
    mesh_spine.tube([0, 0, 0], [0, p["chest"] + 0.01 * h, 0], w, w * 1.05, jacket_low, sides=8, squash=(1.0, 0.75))
    # chest: a wedge widening to the shoulders
    top = p["sh_y"] + 0.015 * h
    mesh_chest.tube([0, 0, 0], [0, top, 0], w * 1.05, sh * 0.98, suit, sides=8, squash=(1.0, 0.55 * (w / sh) + 0.3))
    front_z = 0.75 * w * 1.02
    # shirt V and tie
    mesh_chest.wedge([[-0.03 * h, top, front_z * 0.8], [0.03 * h, top, front_z * 0.8], [0.008 * h, 0.04 * h, front_z * 1.02],
                      [-0.008 * h, 0.04 * h, front_z * 1.02],
                      [-0.03 * h, top, front_z * 0.6], [0.03 * h, top, front_z * 0.6], [0.008 * h, 0.04 * h, front_z * 0.8],
                      [-0.008 * h, 0.04 * h, front_z * 0.8]], shirt)
    if "tie" in ex or "tie_loose" in ex:
        tilt = 0.006 * h if "tie_loose" in ex else 0
        mesh_chest.box([tilt, top - 0.045 * h, front_z * 1.06], [0.02 * h, 0.06 * h, 0.01 * h], acc)
        mesh_chest.box([tilt * 1.5, top - 0.1 * h, front_z * 1.05], [0.026 * h, 0.07 * h, 0.01 * h], acc)
        mesh_chest.box([0, top - 0.01 * h, front_z * 1.04], [0.024 * h, 0.018 * h, 0.012 * h], acc)
    if "bowtie" in ex:
        for k in (-1, 1):
            mesh_chest.tube([0, top - 0.012 * h, front_z * 1.02], [k * 0.03 * h, top - 0.012 * h, front_z * 1.04],
                            0.004 * h, 0.016 * h, acc, sides=4)
    if "necklace" in ex:
        mesh_chest.tube([0, top - 0.02 * h, front_z * 0.8], [0, top - 0.03 * h, front_z * 0.98], 0.03 * h, 0.032 * h,
                        hexc("e8c25a"), sides=8, squash=(1.0, 0.3))
    if "waistcoat" in ex:
        mesh_chest.box([0, 0.045 * h, front_z * 0.98], [0.12 * h, 0.09 * h, 0.01 * h], suit)
    if "pocket" in ex:
        mesh_chest.box([-0.05 * h, top - 0.06 * h, front_z * 0.93], [0.024 * h, 0.012 * h, 0.01 * h], acc)
    rosette = "rosette" in ex or "rosette_blue" in ex
    if rosette:
        col = RED if "rosette" in ex else BLUE
        if "peplum" in ex:
            col = [0.95, 0.95, 0.95]
            mesh_chest.tube([-0.05 * h, top - 0.05 * h, front_z * 0.9], [-0.05 * h, top - 0.05 * h, front_z * 1.02],
                            0.016 * h, 0.016 * h, RED if figure["party"] == "Republican" else BLUE, sides=6)
        mesh_chest.tube([-0.05 * h, top - 0.05 * h, front_z * 0.92], [-0.05 * h, top - 0.05 * h, front_z * 1.04],
                        0.011 * h, 0.011 * h, col, sides=6)
    # party sash stripe on the back for readability from behind
    mesh_chest.box([0, top * 0.55, -front_z * 0.98], [0.12 * h, 0.018 * h, 0.01 * h],
                   RED if figure["party"] == "Republican" else BLUE)


def _arm(meshes, s, figure, p):
    h = p["H"]
    r = p["limb"]
    suit, skin = figure["suit"], figure["skin"]
    ex = figure["extras"]
    meshes[s + "Shoulder"].ellipsoid([0.5 * (1 if s == "Right" else -1) * p["arm_x"], -0.005 * h, 0],
                                     [1.35 * r, 1.1 * r, 1.2 * r], suit, seg=8, rings=4)
    meshes[s + "Arm"].tube([0, 0.01 * h, 0], [0, -p["upper"], 0], r * 1.1, r * 0.92, suit, sides=7)
    fore_col = skin if "rolled_sleeves" in ex else suit
    sleeve_col = figure["shirt"] if "rolled_sleeves" in ex else suit
    if "rolled_sleeves" in ex:
        meshes[s + "Arm"].tube([0, -p["upper"] * 0.8, 0], [0, -p["upper"] - 0.01 * h, 0], r * 1.08, r * 1.08, sleeve_col,
                               sides=7)
        meshes[s + "ForeArm"].tube([0, 0, 0], [0, -p["fore"], 0], r * 0.82, r * 0.62, fore_col, sides=7)
    else:
        meshes[s + "ForeArm"].tube([0, 0, 0], [0, -p["fore"] * 0.92, 0], r * 0.92, r * 0.8, suit, sides=7)
        meshes[s + "ForeArm"].tube([0, -p["fore"] * 0.88, 0], [0, -p["fore"] - 0.004 * h, 0], r * 0.72, r * 0.7,
                                   figure["shirt"], sides=7)
    if "elbow_patches" in ex:
        meshes[s + "ForeArm"].box([0, -0.01 * h, -r * 0.8], [r * 1.2, 0.04 * h, r * 0.4], hexc("4a3524"))
    hand = meshes[s + "Hand"]
    hand.box([0, -0.032 * h, 0.004 * h], [0.036 * h, 0.05 * h, 0.04 * h], skin)
    hand.box([(-0.016 if s == "Right" else 0.016) * h, -0.022 * h, 0.018 * h], [0.012 * h, 0.03 * h, 0.014 * h], skin)


def _leg(meshes, s, figure, p):
    h = p["H"]
    r = p["limb"] * 1.28 * (0.92 + 0.1 * figure["hips"])
    tr = figure["trousers"]
    meshes[s + "UpLeg"].tube([0, 0.01 * h, 0], [0, -p["thigh"], 0], r * 1.1, r * 0.82, tr, sides=7)
    meshes[s + "Leg"].tube([0, 0, 0], [0, -p["shin"] + 0.01 * h, 0], r * 0.82, r * 0.62, tr, sides=7)
    foot = meshes[s + "Foot"]
    foot.box([0, -p["ankle"] * 0.5, 0.035 * h], [0.05 * h, p["ankle"] + 0.004 * h, 0.15 * h], figure["shoes"])
    foot.box([0, -p["ankle"] - 0.002 * h, 0.035 * h], [0.052 * h, 0.006 * h, 0.152 * h], [0.03, 0.03, 0.03])
    if figure["female"]:
        foot.box([0, -p["ankle"] * 0.6, -0.03 * h], [0.015 * h, p["ankle"] * 0.8, 0.015 * h], [0.03, 0.03, 0.03])


def build_meshes(figure, p):
    meshes = {name: Mesh() for name, _ in BONES}
    _torso(meshes["Spine"], meshes["Chest"], meshes["Hips"], figure, p)
    meshes["Neck"].tube([0, -0.01 * p["H"], 0], [0, p["head"] + 0.01 * p["H"], 0], 0.032 * p["H"], 0.03 * p["H"],
                        figure["skin"], sides=7)
    meshes["Neck"].tube([0, -0.005 * p["H"], 0.002 * p["H"]], [0, 0.018 * p["H"], 0.003 * p["H"]],
                        0.036 * p["H"], 0.036 * p["H"], figure["shirt"], sides=8)  # collar
    _head(meshes["Head"], figure, p)
    for s in ("Left", "Right"):
        _arm(meshes, s, figure, p)
        _leg(meshes, s, figure, p)
    return meshes


def build_model(name):
    figure = CANDIDATES[name]
    p = proportions(figure)
    off = rest_offsets(p)
    meshes = build_meshes(figure, p)
    cols = colliders(p)
    nodes = {}
    for bone, parent in BONES:
        node = {"name": bone, "position": off[bone], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1]}
        if meshes[bone].triangle_count():
            node["mesh"] = meshes[bone].to_json()
        if bone in cols:
            node["colliders"] = cols[bone]
        node["children"] = []
        nodes[bone] = node
        if parent:
            nodes[parent]["children"].append(node)
    root = {
        "name": name, "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1],
        "colliders": [{"shape": "capsule", "center": [0, p["H"] / 2, 0], "radius": 0.13 * p["H"],
                       "height": p["H"], "axis": 1, "trigger": False}],
        "rigidbody": {"mass": BODY_MASS_KG, "useGravity": True, "drag": 0, "angularDrag": 0.05,
                      "freezeRotation": [True, True, True]},
        "layer": FIGHTER_LAYER,
        "children": [nodes["Body"]],
    }
    tris = sum(ms.triangle_count() for ms in meshes.values())
    return {"format": "rallybrawl-model", "version": 1, "name": name,
            "party": figure["party"], "height": p["H"], "triangles": tris, "root": root}
