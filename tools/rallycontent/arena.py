"""The arena's models: the mansion backdrop, the lawn with its props, the spell orb and the hit burst."""
import math
import random

from . import mathx as m
from .figures import hexc
from .mesh import Mesh

WHITE = hexc("f4f3ee")
SHADE = hexc("d9d8d2")
GLASS = hexc("2b3440")
ROOF = hexc("8a8f96")
GREEN = hexc("4f8a3a")
RED, BLUE = hexc("d62830"), hexc("1f5fd6")


def node(name, mesh=None, position=(0, 0, 0), colliders=None, children=None, **extra):
    n = {"name": name, "position": list(position), "rotation": [0, 0, 0, 1], "scale": [1, 1, 1]}
    if mesh is not None:
        n["mesh"] = mesh.to_json()
    if colliders:
        n["colliders"] = colliders
    n.update(extra)
    n["children"] = children or []
    return n


def model(name, root, **extra):
    out = {"format": "rallybrawl-model", "version": 1, "name": name}
    out.update(extra)
    out["root"] = root
    return out


def tri_count(n):
    c = len(n.get("mesh", {}).get("indices", [])) // 3
    return c + sum(tri_count(ch) for ch in n.get("children", []))


# ---------------------------------------------------------------- the mansion
def white_house():
    """Facade (portico) faces local +x: placed at (-70, 0.8, 79.3) turned 51.288 degrees it looks at the arena."""
    ms = Mesh()
    L, D, H = 56.0, 22.0, 15.0  # along z, along x, height
    ms.box([0, -1.0, 0], [D + 6, 2.4, L + 6], SHADE)                      # plinth
    ms.box([0, H / 2, 0], [D, H, L], WHITE)                               # main block
    ms.box([0, H + 0.5, 0], [D + 1.0, 1.0, L + 1.0], SHADE)               # cornice
    ms.box([0, H + 1.6, 0], [D - 1, 1.2, L - 1], WHITE)                   # balustrade band
    ms.box([0, H + 2.8, 0], [D - 5, 2.2, L - 8], ROOF)                    # low roof
    for wz in (-1, 1):                                                    # wings
        ms.box([-1.5, H * 0.35, wz * (L / 2 + 13)], [D - 5, H * 0.7, 26], WHITE)
        ms.box([-1.5, H * 0.7 + 0.4, wz * (L / 2 + 13)], [D - 4.4, 0.8, 26.6], SHADE)
    fx = D / 2 + 0.05
    for row in range(2):                                                  # windows on the facade
        y = 3.5 + row * 6.2
        for k in range(-9, 10):
            z = k * 2.9
            if abs(z) < 9.5 and row == 0:
                continue
            ms.box([fx, y, z], [0.3, 3.0 if row == 0 else 2.6, 1.4], GLASS)
            ms.box([fx + 0.1, y + 1.9, z], [0.4, 0.4, 1.9], SHADE)
    for wz in (-1, 1):
        for k in range(6):
            ms.box([-1.5 + (D - 5) / 2 + 0.05, 4.5, wz * (L / 2 + 3 + k * 4.2)], [0.3, 3.2, 1.6], GLASS)
    # portico: a semicircle of columns before the centre
    px = D / 2
    ms.box([px + 5.5, 0.6, 0], [11, 1.2, 20], SHADE)                     # steps/terrace
    for i in range(8):
        a = math.pi * (i / 7.0 - 0.5) * 0.9
        cx, cz = px + 1.5 + 7.0 * math.cos(a), 8.0 * math.sin(a)
        ms.tube([cx, 1.2, cz], [cx, H - 0.4, cz], 0.75, 0.62, WHITE, sides=10)
        ms.box([cx, H - 0.2, cz], [1.8, 0.5, 1.8], SHADE)
        ms.box([cx, 1.4, cz], [1.8, 0.5, 1.8], SHADE)
    ms.tube([px + 1.5, H, 0], [px + 1.5, H + 1.2, 0], 8.6, 8.6, SHADE, sides=16)  # entablature drum
    ms.tube([px + 1.5, H + 1.2, 0], [px + 1.5, H + 2.0, 0], 8.2, 7.6, WHITE, sides=16)
    ms.box([px - 0.5, 3.0, 0], [0.4, 5.0, 2.6], hexc("5a4634"))           # door
    # pediment over the centre of the garden side
    ms.wedge([[fx + 0.4, H + 1.0, -7], [fx + 0.4, H + 1.0, 7], [fx + 0.4, H + 1.0, 7], [fx + 0.4, H + 1.0, -7],
              [fx - 1.0, H + 1.0, -7], [fx - 1.0, H + 5.0, 0], [fx - 1.0, H + 5.0, 0.01], [fx - 1.0, H + 1.0, 7]], WHITE)
    # flag on the roof
    ms.tube([0, H + 3.9, 0], [0, H + 11, 0], 0.15, 0.1, SHADE, sides=6)
    for s in range(7):
        ms.box([0, H + 10.4 - s * 0.4, 1.9], [0.1, 0.4, 3.6], RED if s % 2 == 0 else WHITE)
    ms.box([0, H + 9.6, 0.9], [0.12, 1.6, 1.6], BLUE)
    # a lawn patch and a fountain in front
    ms.box([px + 30, -0.05, 0], [40, 0.1, 60], GREEN)
    ms.tube([px + 22, 0, 0], [px + 22, 0.8, 0], 4.5, 4.5, SHADE, sides=14)
    ms.tube([px + 22, 0.8, 0], [px + 22, 3.2, 0], 0.5, 0.3, WHITE, sides=8)
    root = node("WhiteHouseBig", ms)
    return model("WhiteHouseBig", root, facing="+x")


# ---------------------------------------------------------------- the arena around the fight
def tree(ms, x, z, rnd):
    h = rnd.uniform(4.0, 7.0)
    ms.tube([x, 0, z], [x, h * 0.45, z], 0.25, 0.18, hexc("6b4a2e"), sides=6)
    col = hexc(rnd.choice(["3f7a32", "4c8a3b", "35692b"]))
    ms.tube([x, h * 0.3, z], [x, h, z], h * 0.32, 0.0, col, sides=8)
    ms.ellipsoid([x, h * 0.45, z], [h * 0.3, h * 0.22, h * 0.3], col, seg=8, rings=4)


def person(ms, x, z, rnd):
    shirt = hexc(rnd.choice(["d62830", "1f5fd6", "f4f4f4", "e2c044", "3b3f47", "8a5a3c", "7aa35a"]))
    skin = hexc(rnd.choice(["e8b48f", "c98d64", "8a5a3c", "f0c7a6", "5e3a24"]))
    h = rnd.uniform(1.55, 1.9)
    ms.box([x, h * 0.25, z], [0.36, h * 0.5, 0.24], hexc(rnd.choice(["2b2f3a", "5b4a3a", "34373e"])))
    ms.box([x, h * 0.64, z], [0.46, h * 0.3, 0.28], shirt)
    ms.box([x, h * 0.88, z], [0.22, 0.24, 0.22], skin)
    if rnd.random() < 0.45:  # a sign held up
        col = RED if rnd.random() < 0.5 else BLUE
        ms.box([x + 0.2, h + 0.25, z - 0.05], [0.04, 0.8, 0.04], hexc("9a7b55"))
        ms.box([x + 0.2, h + 0.55, z - 0.1], [0.7, 0.45, 0.04], col)
        ms.box([x + 0.2, h + 0.55, z - 0.125], [0.5, 0.08, 0.01], WHITE)


def flag(ms, x, z, colour):
    ms.tube([x, 0, z], [x, 4.2, z], 0.05, 0.04, SHADE, sides=6)
    for s in range(5):
        ms.box([x + 0.65, 3.9 - s * 0.16, z], [1.2, 0.16, 0.03], colour if s % 2 == 0 else WHITE)


def banner(ms, x, z, colour, width=3.0):
    for k in (-1, 1):
        ms.box([x + k * width / 2, 1.0, z], [0.08, 2.0, 0.08], hexc("9a7b55"))
    ms.box([x, 1.55, z], [width, 0.8, 0.05], colour)
    ms.box([x, 1.55, z - 0.03], [width * 0.8, 0.12, 0.02], WHITE)
    for k in range(5):
        ms.box([x - width * 0.4 + k * width * 0.2, 1.8, z - 0.03], [0.1, 0.1, 0.02], WHITE)


def arena():
    rnd = random.Random(1776)
    lawn = Mesh()
    lawn.box([0, -0.05, 40], [240, 0.1, 200], GREEN)
    for i in range(40):  # darker mown stripes
        lawn.box([-60 + i * 3, -0.045, 40], [1.5, 0.1, 200], hexc("4a8235"))
    path = Mesh()
    path.box([0, -0.03, 0], [18, 0.08, 3.2], hexc("cfc5ad"))
    path.box([0, -0.02, 0], [18, 0.08, 0.12], hexc("e8e0cc"))
    props = Mesh()
    for x in range(-13, 14):                      # white picket fence behind the fight
        props.box([x, 0.5, 4.2], [0.08, 1.0, 0.08], WHITE)
    for y in (0.35, 0.8):
        props.box([0, y, 4.2], [26, 0.07, 0.05], WHITE)
    for k in (-1, 1):
        props.box([k * 13, 0.5, 0.0], [0.05, 1.0, 8.4], WHITE)
        for z in range(-4, 5):
            props.box([k * 13, 0.5, z], [0.08, 1.0, 0.08], WHITE)
    for i, x in enumerate(range(-11, 12, 2)):
        flag(props, x, 4.8, RED if i % 2 == 0 else BLUE)
    for x, col in ((-7.5, RED), (-2.5, BLUE), (2.5, RED), (7.5, BLUE)):
        banner(props, x, 3.6, col)
    crowd = Mesh()
    for row in range(3):
        for i in range(26):
            crowd_x = -12.5 + i + rnd.uniform(-0.3, 0.3)
            person(crowd, crowd_x, 5.6 + row * 0.9 + rnd.uniform(-0.2, 0.2), rnd)
    for k in (-1, 1):
        for i in range(10):
            person(crowd, k * rnd.uniform(13.8, 15.5), -3 + i * 0.8, rnd)
    trees = Mesh()
    for i in range(26):
        tree(trees, rnd.uniform(-45, 45), rnd.uniform(12, 45), rnd)
    for k in (-1, 1):
        for i in range(5):
            tree(trees, k * rnd.uniform(18, 26), rnd.uniform(-8, 10), rnd)
    bunting = Mesh()
    for i in range(48):  # pennants strung along the fence top
        x = -12 + i * 0.5
        col = (RED, WHITE, BLUE)[i % 3]
        bunting.wedge([[x - 0.2, 1.9, 4.25], [x + 0.2, 1.9, 4.25], [x + 0.2, 1.9, 4.27], [x - 0.2, 1.9, 4.27],
                       [x, 1.55, 4.25], [x, 1.55, 4.25], [x, 1.55, 4.27], [x, 1.55, 4.27]], col)
    props.box([0, 1.95, 4.26], [26, 0.02, 0.02], SHADE)
    ground = node("Ground", None, colliders=[{"shape": "box", "center": [0, -0.5, 0], "size": [60, 1, 30],
                                              "trigger": False}])
    root = node("Arena", None, children=[node("Lawn", lawn), node("Path", path), node("Fence", props),
                                         node("Crowd", crowd), node("Trees", trees), node("Bunting", bunting), ground])
    return model("Arena", root, sky={"top": hexc("5a8fd8"), "horizon": hexc("cfe3f5")},
                 sun={"direction": m.normalize([0.45, -0.8, 0.55]), "color": [1.0, 0.95, 0.85], "intensity": 1.1,
                      "shadows": True})


# ---------------------------------------------------------------- effects
def magic_spell():
    orb = Mesh()
    orb.ellipsoid([0, 0, 0], [0.16, 0.16, 0.16], hexc("fff3a0"), seg=10, rings=7)
    halo = Mesh()
    halo.ellipsoid([0, 0, 0], [0.26, 0.26, 0.26], hexc("6fb8ff"), seg=8, rings=5)
    sparks = Mesh()
    rnd = random.Random(7)
    for i in range(10):
        a = 2 * math.pi * i / 10
        r = 0.32 + rnd.uniform(-0.04, 0.04)
        sparks.box([r * math.cos(a), r * math.sin(a) * 0.6, r * math.sin(a)], [0.05, 0.05, 0.05], hexc("bfe3ff"))
    trail = Mesh()
    for i in range(5):  # a fading trail of beads, spun by the orb's own motion
        trail.ellipsoid([-(0.3 + i * 0.17), 0, 0], [0.11 - i * 0.018] * 3, hexc("8fd0ff"), seg=6, rings=4)
        trail.ellipsoid([(0.3 + i * 0.17), 0, 0], [0.11 - i * 0.018] * 3, hexc("8fd0ff"), seg=6, rings=4)
    root = node("MagicSpell", orb, colliders=[{"shape": "sphere", "center": [0, 0, 0], "radius": 0.25, "trigger": True}],
                rigidbody={"mass": 1.0, "useGravity": False, "drag": 0, "angularDrag": 0,
                           "freezeRotation": [True, True, True]},
                material={"emissive": True},
                children=[node("Halo", halo, material={"emissive": True, "opacity": 0.45}),
                          node("Sparks", sparks, material={"emissive": True}),
                          node("Trail", trail, material={"emissive": True, "opacity": 0.35})])
    return model("MagicSpell", root, lifetime=4.0)


def dhamaka():
    flash = Mesh()
    flash.ellipsoid([0, 0, 0], [0.22, 0.22, 0.22], hexc("fff6c8"), seg=8, rings=5)
    shards = Mesh()
    rnd = random.Random(99)
    for i in range(14):
        d = m.normalize([rnd.uniform(-1, 1), rnd.uniform(-0.6, 1), rnd.uniform(-1, 1)])
        col = hexc(rnd.choice(["ffb020", "ff6a10", "ffe060", "ffffff"]))
        shards.tube(m.mul(d, 0.12), m.mul(d, 0.12 + rnd.uniform(0.18, 0.35)), 0.035, 0.0, col, sides=4)
    root = node("dhamaka", flash, material={"emissive": True},
                children=[node("Shards", shards, material={"emissive": True})])
    particles = {"seed": 4242, "count": 28, "lifetime": [0.25, 0.6], "speed": [1.5, 4.0], "gravity": -6.0,
                 "size": [0.03, 0.08], "colors": [hexc("ffe060"), hexc("ff8a20"), hexc("ffffff")],
                 "flash": {"duration": 0.07, "radius": 0.28}}
    return model("dhamaka", root, lifetime=0.8, particles=particles)


def physics_settings():
    return {"format": "rallybrawl-physics", "version": 1, "fixedStep": 0.02,
            "layers": {"9": "Fighter"}, "ignoreLayerCollisions": []}
