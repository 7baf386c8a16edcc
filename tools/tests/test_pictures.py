"""Checks on the committed pictures: a portrait of every candidate in every size the game uses,
and the contact sheet, all as PNG files of the right shape.

Run from the repository root:  python3 -m unittest discover -s tools/tests
"""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from rallycontent.fk import ASSETS, ROOT_DIR  # noqa: E402

CANDIDATES = ("Emmerich", "Marisol", "Osgood", "Dunmere")
PORTRAIT_SIZES = (64, 128, 256)
SHEET_SIZE = (6 * 180, 4 * 250)  # six views of four candidates


def png_size(path):
    """(width, height) from a PNG's header, or None when the file is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class PictureTests(unittest.TestCase):
    def test_every_candidate_has_a_square_portrait_in_every_size(self):
        for name in CANDIDATES:
            for size in PORTRAIT_SIZES:
                path = os.path.join(ASSETS, "ui", "portrait_%s_%d.png" % (name, size))
                with self.subTest(portrait=os.path.basename(path)):
                    self.assertTrue(os.path.exists(path))
                    self.assertEqual(png_size(path), (size, size))

    def test_contact_sheet_holds_every_view_of_every_candidate(self):
        self.assertEqual(png_size(os.path.join(ROOT_DIR, "docs", "content.png")), SHEET_SIZE)


if __name__ == "__main__":
    unittest.main()
