"""Checks on the committed content: models, clip library and the reach of every strike.

Run from the repository root:  python3 -m unittest discover -s tools/tests
"""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from rallycontent import fk, reach  # noqa: E402
from rallycontent import mathx as m  # noqa: E402

CANDIDATES = ("Emmerich", "Marisol", "Osgood", "Dunmere")


def variants(prefix, top):
    return [prefix + " %d" % i for i in range(top + 1)]


# state names the fighter plays, with the length range (seconds) each kind should have
STATE_LENGTHS = (
    [(s, 0.8, 3.5) for s in variants("idle", 2) + ["idle ready"]]
    + [("forward", 0.3, 0.8), ("backward", 0.3, 0.8), ("jump", 0.6, 0.9)]
    + [(s, 0.4, 0.9) for s in variants("fist", 8) + variants("nearkick", 5) + variants("medkick", 3)
       + variants("farkick", 0)]
    + [(s, 0.4, 1.0) for s in variants("block", 3)]
    + [(s, 0.6, 1.5) for s in variants("spell", 3)]
    + [(s, 1.5, 3.0) for s in variants("taunt", 12)]
    + [(s, 2.0, 3.0) for s in variants("victory", 1)]
    + [(s, 1.5, 2.5) for s in variants("die", 4)]
    + [(s, 0.4, 0.6) for s in variants("hithead", 0) + variants("hitbody", 4)]
)

# root distances at which each kind of strike must land, as the fighters choose them
REACH = {"fist": (1.3, 1.5), "nearkick": (1.3, 1.5, 1.65), "medkick": (1.75, 2.0, 2.25), "farkick": (2.35, 2.7)}


def names(node):
    yield node["name"]
    for ch in node.get("children", []):
        yield from names(ch)


def walk(node):
    yield node
    for ch in node.get("children", []):
        yield from walk(ch)


class Library:
    models = {n: fk.load_model(n) for n in CANDIDATES}
    guard = fk.load_clip("idle 0")


class ModelTests(unittest.TestCase):
    def test_candidates_share_one_bone_tree_with_single_hit_zones(self):
        trees = {n: list(names(Library.models[n]["root"]))[1:] for n in CANDIDATES}
        first = trees[CANDIDATES[0]]
        for n, bones in trees.items():
            with self.subTest(candidate=n):
                self.assertEqual(bones, first)
                self.assertEqual([b for b in bones if "Spine" in b], ["Spine"])
                self.assertEqual([b for b in bones if "Neck" in b], ["Neck"])
                self.assertTrue(any("RightHand" in b for b in bones))
                self.assertGreaterEqual(len(bones), 18)

    def test_colliders_rigidbody_and_layer(self):
        for n in CANDIDATES:
            root = Library.models[n]["root"]
            with self.subTest(candidate=n):
                self.assertEqual(root["name"], n)
                self.assertEqual(root["layer"], 9)
                self.assertAlmostEqual(root["rigidbody"]["mass"], 1.2)
                self.assertEqual(root["rigidbody"]["freezeRotation"], [True, True, True])
                self.assertEqual([c["trigger"] for c in root["colliders"]], [False])
                triggers = {nd["name"] for nd in walk(root) for c in nd.get("colliders", []) if c.get("trigger")}
                self.assertEqual(triggers, {"Neck", "Spine", "LeftHand", "RightHand", "LeftFoot", "RightFoot"})

    def test_size_facing_and_budget(self):
        for n in CANDIDATES:
            mdl = Library.models[n]
            pts, tris = [], 0
            for node, x in fk.world_nodes(mdl):
                mesh = node.get("mesh")
                if not mesh:
                    continue
                p = mesh["positions"]
                tris += len(mesh["indices"]) // 3
                pts += [x.point(p[i:i + 3]) for i in range(0, len(p), 3)]
            ys = [p[1] for p in pts]
            nose_side = [p[2] for p in pts if p[1] > max(ys) - 0.3]
            with self.subTest(candidate=n):
                self.assertLessEqual(tris, 5000)
                self.assertAlmostEqual(min(ys), 0.0, delta=0.01)
                self.assertTrue(1.6 <= max(ys) <= 1.95, max(ys))
                self.assertGreater(max(nose_side), -min(nose_side))  # the face is on +z

    def test_stored_winding_matches_normals(self):
        for n in CANDIDATES + ("WhiteHouseBig", "Arena", "MagicSpell", "dhamaka"):
            mdl = fk.load_model(n)
            for node in walk(mdl["root"]):
                mesh = node.get("mesh")
                if not mesh:
                    continue
                p, nr, idx = mesh["positions"], mesh["normals"], mesh["indices"]
                for k in range(0, len(idx), 3):
                    a, b, c = (p[3 * i:3 * i + 3] for i in idx[k:k + 3])
                    cr = m.cross(m.sub(b, a), m.sub(c, a))
                    self.assertGreater(m.dot(cr, nr[3 * idx[k]:3 * idx[k] + 3]), 0, (n, node["name"], k))


class ClipTests(unittest.TestCase):
    def test_every_state_exists_with_a_playable_length(self):
        for name, lo, hi in STATE_LENGTHS:
            with self.subTest(state=name):
                clip = fk.load_clip(name)
                self.assertEqual(clip["name"], name)
                self.assertTrue(lo <= clip["length"] <= hi, clip["length"])
                for bone, tr in clip["tracks"].items():
                    self.assertEqual(tr["times"], sorted(tr["times"]))
                    self.assertLessEqual(tr["times"][-1], clip["length"] + 1e-6)
                    for q in tr.get("rotations", []):
                        self.assertAlmostEqual(sum(c * c for c in q), 1.0, places=3)

    def test_animators_list_every_state(self):
        wanted = [s for s, _, _ in STATE_LENGTHS]
        for n in CANDIDATES:
            anim = fk.load_json(os.path.join(fk.ASSETS, "animators", n + ".json"))
            with self.subTest(candidate=n):
                self.assertEqual(sorted(s["name"] for s in anim["states"]), sorted(wanted))
                self.assertTrue(all(s["speed"] == 1.0 and s["clip"] == s["name"] for s in anim["states"]))

    def test_steps_move_along_the_facing(self):
        for name, sign in (("forward", 1), ("backward", -1)):
            clip = fk.load_clip(name)
            end = fk.root_motion(clip, clip["length"])
            with self.subTest(state=name):
                self.assertTrue(0.3 <= sign * end[2] <= 0.5, end)
                self.assertAlmostEqual(end[0], 0.0)

    def test_dying_ends_on_the_floor(self):
        for name in variants("die", 4):
            clip = fk.load_clip(name)
            for n in CANDIDATES:
                nodes = fk.world_nodes(Library.models[n], pose=fk.clip_pose(clip, clip["length"]))
                _, head = fk.find(nodes, "Head")
                _, hips = fk.find(nodes, "Hips")
                with self.subTest(state=name, candidate=n):
                    self.assertLess(head.pos[1], 0.45)
                    self.assertLess(hips.pos[1], 0.45)
                    self.assertGreater(head.pos[1], -0.05)


class ReachTests(unittest.TestCase):
    """A strike must bring its hand or foot into the other fighter's zone at the distances it is used."""

    def strikes(self):
        for kind, top in (("fist", 8), ("nearkick", 5), ("medkick", 3), ("farkick", 0)):
            for name in variants(kind, top):
                yield kind, name, fk.load_clip(name)

    def test_each_strike_lands_on_every_opponent(self):
        for kind, name, clip in self.strikes():
            limb, zone = clip["strike"]["limb"], clip["strike"]["zone"]
            self.assertIn(zone, reach.ZONES)
            for a in CANDIDATES:
                for b in CANDIDATES:
                    for d in REACH[kind]:
                        g, _ = reach.best_gap(Library.models[a], clip, Library.models[b], Library.guard, d, limb, zone,
                                              step=0.02)
                        with self.subTest(state=name, attacker=a, defender=b, distance=d):
                            self.assertLessEqual(g, 0.0)

    def test_guard_does_not_touch_at_the_closest_distance(self):
        # contact must begin during the blow: a trigger already inside the zone reports nothing new
        for kind, name, clip in self.strikes():
            d = REACH[kind][0]
            for a in CANDIDATES:
                limbs = reach.attacker_shapes(Library.models[a], clip, 0.0)
                for b in CANDIDATES:
                    zones = reach.defender_shapes(Library.models[b], Library.guard, d)
                    for limb in reach.LIMBS:
                        for zone in reach.ZONES:
                            with self.subTest(state=name, attacker=a, defender=b, limb=limb, zone=zone):
                                self.assertGreater(reach.gap(limbs[limb], zones[zone]), 0.0)

    def test_both_zones_are_targeted(self):
        zones = {clip["strike"]["zone"] for _, _, clip in self.strikes()}
        self.assertEqual(zones, {"Neck", "Spine"})


if __name__ == "__main__":
    unittest.main()
