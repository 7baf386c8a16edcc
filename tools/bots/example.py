#!/usr/bin/env python3
"""A small outside bot for Rallybrawl (docs/bots.md): it walks up to the other fighter, guards
while a blow it saw is under way, and otherwise punches from close by.

Run it as fighter 1:  build/rallybrawl --scene fightScene --bot1 "python3 tools/bots/example.py"

Each line on standard input describes one game step; the bot answers each with one line naming
the keys it holds in that step. It reads nothing else and keeps no clock of its own, so a bout
played headless with it is the same at every run.
"""
import json
import sys

PUNCH_REACH = 1.4  # metres between the roots from which a punch lands
PUNCH_EVERY = 20   # steps between its punches


def keys_for(line, last_punch):
    me, foe = line["me"], line["foe"]
    towards = "Right" if foe["x"] > me["x"] else "Left"
    if foe["action"] in ("fist", "kick"):
        return ["D"], last_punch
    if line["distance"] > PUNCH_REACH:
        return [towards], last_punch
    if line["step"] - last_punch >= PUNCH_EVERY:
        return ["A"], line["step"]
    return [], last_punch


def main():
    last_punch = -PUNCH_EVERY
    for text in sys.stdin:
        keys, last_punch = keys_for(json.loads(text), last_punch)
        sys.stdout.write(json.dumps({"keys": keys}) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
