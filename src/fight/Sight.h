#pragma once
// What a player could see of a fighter on the screen: where it stands, the animation it is
// playing (read from its action flags and when its blow began), and its health and confidence
// bars. SightDelay keeps the last seconds of it, so that a computer or a scripted player acts on
// what it saw a reaction time ago.
#include <cstddef>
#include <vector>

#include "fight/FighterState.h"

struct FighterSight {
    float x = 0;
    bool fisting = false, kicking = false, blocking = false, jumping = false, spelling = false;
    bool dying = false, winning = false, reeling = false, steppingIn = false, steppingBack = false;
    float blowStart = 0;  // level time its punch or kick began; 0 while none is under way
    int health = 100, confidence = 0;

    bool attacking() const { return fisting || kicking; }
    bool down() const { return dying || winning; }
};

// A fighter standing at `x`.
FighterSight sightOf(const FighterState& fighter, float x);

class SightDelay {
public:
    explicit SightDelay(int steps);  // at least 1
    void record(const FighterSight& now);
    // What was seen `steps` records ago; null until that many have been made.
    const FighterSight* seen() const;

private:
    std::vector<FighterSight> ring_;
    std::size_t next_ = 0, count_ = 0;
};
