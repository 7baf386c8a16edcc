"""Checks on the committed sounds and the content budget: every sound is an OGG that decodes under
the peak ceiling, the crowd and the music sit under the effects, and no folder is over budget.

Run from the repository root:  python3 -m unittest discover -s tools/tests
"""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import content_budget  # noqa: E402
from rallycontent import sounds  # noqa: E402
from rallycontent.fk import ASSETS  # noqa: E402

SOUNDS = os.path.join(ASSETS, "sounds")


def manifest():
    with open(os.path.join(SOUNDS, "manifest.json"), encoding="utf-8") as f:
        return json.load(f)


class SoundTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.manifest = manifest()
        cls.levels = {name: sounds.decoded_levels(os.path.join(SOUNDS, name)) for name in cls.manifest["files"]}

    def test_every_sound_ships_as_ogg_and_nothing_else(self):
        on_disk = sorted(f for f in os.listdir(SOUNDS) if f != "manifest.json")
        self.assertEqual(on_disk, sorted(self.manifest["files"]))
        self.assertTrue(all(f.endswith(".ogg") for f in on_disk), on_disk)
        grouped = [f for sex in self.manifest["groups"].values() for files in sex.values() for f in files]
        for f in grouped + self.manifest["scene"]:
            self.assertIn(f, self.manifest["files"])

    def test_decoded_peaks_stay_under_the_ceiling_and_nothing_is_silent(self):
        for name, (peak, rms) in self.levels.items():
            with self.subTest(sound=name):
                self.assertLessEqual(peak, sounds.PEAK + 1e-3)
                self.assertGreater(rms, 0.01)

    def test_crowd_and_music_sit_under_the_effects(self):
        m = self.manifest
        effects = [f for sex in m["groups"].values() for group, files in sex.items() if group != "tauntsound"
                   for f in files] + [m["scene"][7]]
        typical_effect = sorted(self.levels[f][1] for f in effects)[len(effects) // 2]
        for bed in (m["scene"][8], m["music"]):
            with self.subTest(bed=bed):
                self.assertLess(self.levels[bed][1], 0.6 * typical_effect)


class BudgetTests(unittest.TestCase):
    def test_no_asset_folder_is_over_budget(self):
        self.assertEqual(content_budget.over_limit(content_budget.sizes_now()), [])


if __name__ == "__main__":
    unittest.main()
