"""The clip checks: every clip of the library passes them on every candidate, and each check
catches the fault it is for.

Run from the repository root:  python3 -m unittest discover -s tools/tests
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from rallycontent import clipcheck, fk  # noqa: E402
from rallycontent import mathx as m  # noqa: E402

PLACED = [(-clipcheck.FIGHTER_X, 90, False), (clipcheck.FIGHTER_X, 270, True)]


def still_clip(name, bones=None, body=None):
    """A one-second clip holding one pose: {bone: Euler degrees}, and a Body offset."""
    tracks = {b: {"times": [0.0, 1.0], "rotations": [m.euler(*r)] * 2} for b, r in (bones or {}).items()}
    if body:
        tracks.setdefault("Body", {"times": [0.0, 1.0]})["positions"] = [list(body)] * 2
    return {"name": name, "length": 1.0, "tracks": tracks}


class ClipCheckTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = fk.load_model("Emmerich")
        cls.boxes = clipcheck._boxes(cls.model)

    def kinds(self, clip):
        return {kind for kind, _, _ in clipcheck.check_clip(clip, self.model, self.boxes, PLACED)}

    def test_each_check_catches_its_fault_and_a_plain_stance_passes(self):
        cases = [
            ("standing", still_clip("stand"), set()),
            ("sunk into the lawn", still_clip("sunk", body=(0, -0.2, 0)), {"below the floor"}),
            ("arms flung over the head", still_clip("flung", {"RightArm": (-10, 0, 175), "LeftArm": (-10, 0, -175)}),
             {"out of frame"}),
            ("leapt off the ground", still_clip("leap", body=(0, 0.5, 0)), {"out of frame"}),
            ("fist through the chest", still_clip("through", {"RightArm": (0, -80, 0), "RightForeArm": (-150, 0, 0)}),
             {"limb through the body"}),
        ]
        for what, clip, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.kinds(clip), expected)

    def test_every_clip_of_the_library_passes_on_every_candidate(self):
        found = clipcheck.check_library()
        self.assertEqual(found, {}, "\n" + clipcheck.report(found))


if __name__ == "__main__":
    unittest.main()
