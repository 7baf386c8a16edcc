#!/usr/bin/env python3
"""Checks every clip of the library against the four candidates: parts below the floor, hands
and feet through the body, poses that leave the arena camera's frame. Prints what it finds and
exits 1 if anything.

usage: check_clips.py [CLIP ...]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from rallycontent import clipcheck  # noqa: E402


def main(argv):
    found = clipcheck.check_library(argv or None)
    if found:
        print(clipcheck.report(found))
        return 1
    print("clips: every clip stays on the floor, outside the body and in frame")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
