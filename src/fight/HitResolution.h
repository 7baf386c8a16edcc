#pragma once
// What a blow or a spell that reaches a fighter does to the two fighters' states: blocking, the
// changes of health, confidence and score, and the knock-down. Data in (the states, the names of
// the fighters for the log), data out (what happened, and the log lines in their order); the
// fighter's component recognises the contact by the struck object's name ("Neck" a head blow and
// "Spine" a body blow, resolved by the attacker; "MagicSpell..." a spell hit, resolved by the
// fighter it touches) and plays the reactions, the burst and the sound. The draws of a contact
// come from the game's generator in the order the rules make them.
#include <string>
#include <string_view>
#include <vector>

#include "fight/FighterState.h"

struct HitOutcome {
    enum class Kind {
        Blocked,  // the struck fighter was guarding: nothing changes
        Ignored,  // it was still reeling from a blow: nothing changes
        Landed,   // health, confidence and score changed
    };
    Kind kind = Kind::Ignored;
    bool knockOut = false;  // the struck fighter's health reached 0: it goes down, the other wins
    std::vector<std::string> log;
};

class HitResolution {
public:
    // A blow of `attacker` reaches the neck of `struck` (named `struckName`).
    static HitOutcome headBlow(FighterState& attacker, FighterState& struck, std::string_view struckName);
    // A blow of `attacker` reaches the spine of `struck`.
    static HitOutcome bodyBlow(FighterState& attacker, FighterState& struck);
    // The spell of `caster` reaches `struck`.
    static HitOutcome spellHit(FighterState& struck, FighterState& caster);
};
