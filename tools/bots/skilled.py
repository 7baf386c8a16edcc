#!/usr/bin/env python3
"""The skilled reference player of Rallybrawl's balance report, as an outside bot (docs/bots.md).

It plays as a practised person would, from what the screen shows a quarter of a second late (the
other fighter as it was 15 steps before): it keeps its guard up while the other fighter is close
enough to strike, answers a blow it has guarded with a quick punch while the other recovers,
walks in when the other stands off, steps back out of punches, and casts when its spell is full.
It keeps no clock of its own and draws no random numbers, so a bout it plays headless is the same
at every run.

    build/rallybrawl --scene fightScene --difficulty champion --bot1 "python3 tools/bots/skilled.py"
    build/rallybrawl --tournament 40 --bot1 "python3 tools/bots/skilled.py"
"""
import json
import sys

SIGHT_DELAY = 15      # steps between what the line shows of the other fighter and now
PUNCH_REACH = 1.55    # metres between the roots from which a punch lands
KICK_REACH = 2.75     # ... and a kick
STRIKE_DANGER = 30    # steps after it begins that a blow can still land
ANSWER_STEPS = 33     # steps after a guarded blow that an answer is worth trying
STRIKES = ("fist", "kick")
BUSY = ("fist", "kick", "spell", "hit", "down")


class Player:
    def __init__(self):
        self.seen = []            # the other fighter's recent lines, newest last
        self.blow_seen_at = None  # step at which the other's current blow first showed
        self.answer_until = -1    # steps until which an answer to a guarded blow is worth trying
        self.last_foe_action = "idle"

    def track(self, line):
        foe = line["foe"]
        self.seen = (self.seen + [foe])[-6:]
        if foe["action"] in STRIKES and self.last_foe_action not in STRIKES:
            self.blow_seen_at = line["step"]
        if foe["action"] not in STRIKES:
            self.blow_seen_at = None
        self.last_foe_action = foe["action"]

    def foe_x_now(self, line):
        """Where the other fighter is likely to stand now: where it was, carried on at its pace."""
        xs = [f["x"] for f in self.seen]
        if len(xs) < 2:
            return xs[-1]
        pace = (xs[-1] - xs[0]) / (len(xs) - 1)
        return xs[-1] + pace * SIGHT_DELAY

    def blow_age(self, step):
        """Steps since the other's blow began, if one is under way as far as can be seen."""
        if self.blow_seen_at is None:
            return None
        return step - self.blow_seen_at + SIGHT_DELAY

    def keys(self, line):
        self.track(line)
        me, foe, step = line["me"], line["foe"], line["step"]
        foe_x = self.foe_x_now(line)
        gap = abs(foe_x - me["x"])
        towards = "Right" if foe_x > me["x"] else "Left"
        away = "Left" if towards == "Right" else "Right"
        if me["action"] in BUSY or foe["action"] == "down":
            return []
        age = self.blow_age(step)
        # A blow that can still land on it is guarded; the guarded blow earns an answer.
        if age is not None and age < STRIKE_DANGER and gap < KICK_REACH + 0.2:
            self.answer_until = step + ANSWER_STEPS
            return ["D"]
        # The spell goes through any guard.
        if me["confidence"] >= 100 and foe["action"] not in ("spell", "jump"):
            return ["F"]
        # The other is in a blow it cannot land any more, or has just had one guarded: strike now.
        recovering = age is not None and age >= STRIKE_DANGER
        if (recovering or step <= self.answer_until) and foe["action"] not in ("block", "hit"):
            if gap <= PUNCH_REACH:
                self.answer_until = -1
                return ["A"]
            if gap <= KICK_REACH:
                self.answer_until = -1
                return ["S"]
        # Close enough to be struck: keep the guard up.
        if gap < KICK_REACH:
            if gap < PUNCH_REACH - 0.3 and foe["action"] == "block":
                return [away]
            return ["D"]
        return [towards]


def main():
    player = Player()
    for text in sys.stdin:
        keys = player.keys(json.loads(text))
        sys.stdout.write(json.dumps({"keys": keys}) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
