#include "fight/ScriptedPlayers.h"

#include <random>

#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "fight/Sight.h"
#include "fight/Tactics.h"
#include "platform/input/Input.h"

namespace {

constexpr int kMashEvery = 5;     // steps between presses of the masher and the kicker
constexpr int kJumpEvery = 45;    // steps between the jumper's jumps
constexpr int kKickAfterJump = 8;  // steps after the jump its kick follows
constexpr int kMixEvery = 6;      // steps between the random mix's choices

// Keys pressed for one step: down now, up at the next step.
class Taps {
public:
    void tap(rb::Input& in, rb::Key k) {
        in.setKey(k, true);
        down_.push_back(k);
    }
    void releaseLast(rb::Input& in) {
        for (rb::Key k : down_) in.setKey(k, false);
        down_.clear();
    }

private:
    std::vector<rb::Key> down_;
};

class Idle : public ScriptedPlayer {
public:
    void play(rb::Input&, const PlayerScript&, const PlayerScript&, int) override {}
};

// Presses one key every few steps.
class Presser : public ScriptedPlayer {
public:
    explicit Presser(rb::Key key) : key_(key) {}
    void play(rb::Input& in, const PlayerScript&, const PlayerScript&, int step) override {
        taps_.releaseLast(in);
        if (step % kMashEvery == 0) taps_.tap(in, key_);
    }

private:
    rb::Key key_;
    Taps taps_;
};

// Holds an on-screen button down for the whole bout.
class Holder : public ScriptedPlayer {
public:
    explicit Holder(const char* button) : button_(button) {}
    void play(rb::Input& in, const PlayerScript&, const PlayerScript&, int) override { in.setButton(button_, true); }

private:
    const char* button_;
};

class Jumper : public ScriptedPlayer {
public:
    void play(rb::Input& in, const PlayerScript&, const PlayerScript&, int step) override {
        taps_.releaseLast(in);
        if (step % kJumpEvery == 0) taps_.tap(in, rb::Key::UpArrow);
        if (step % kJumpEvery == kKickAfterJump) taps_.tap(in, rb::Key::S);
    }

private:
    Taps taps_;
};

class RandomMix : public ScriptedPlayer {
public:
    explicit RandomMix(std::uint32_t seed) : rng_(seed) {}
    void play(rb::Input& in, const PlayerScript&, const PlayerScript&, int step) override {
        taps_.releaseLast(in);
        if (step % kMixEvery != 0) return;
        in.setKey(rb::Key::LeftArrow, false);
        in.setKey(rb::Key::RightArrow, false);
        static const rb::Key kChoices[] = {rb::Key::A, rb::Key::S, rb::Key::D, rb::Key::UpArrow,
                                           rb::Key::LeftArrow, rb::Key::RightArrow};
        const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, std::size(kChoices))(rng_);
        if (pick == std::size(kChoices)) return;  // now and then nothing
        if (kChoices[pick] == rb::Key::LeftArrow || kChoices[pick] == rb::Key::RightArrow) in.setKey(kChoices[pick], true);
        else taps_.tap(in, kChoices[pick]);
    }

private:
    std::mt19937 rng_;
    Taps taps_;
};

// Tactics on what is on the screen, 12 steps late, played on the keyboard.
class Skilled : public ScriptedPlayer {
public:
    explicit Skilled(std::uint32_t seed)
        : tactics_(TacticsStyle::skilledPlayer(), seed), sight_(TacticsStyle::skilledPlayer().reactionSteps) {}

    void play(rb::Input& in, const PlayerScript& self, const PlayerScript& foe, int) override {
        taps_.releaseLast(in);
        sight_.record(sightOf(foe.state(), foe.transform().position().x));
        const FighterSight* seen = sight_.seen();
        const Intent intent = seen ? tactics_.decide(sightOf(self.state(), self.transform().position().x), *seen, self.levelTime()) : Intent::Wait;
        const bool foeOnTheRight = foe.transform().position().x > self.transform().position().x;
        const rb::Key towards = foeOnTheRight ? rb::Key::RightArrow : rb::Key::LeftArrow;
        const rb::Key away = foeOnTheRight ? rb::Key::LeftArrow : rb::Key::RightArrow;
        in.setKey(rb::Key::D, intent == Intent::Guard);
        in.setKey(towards, intent == Intent::Approach);
        in.setKey(away, intent == Intent::Retreat);
        if (intent == Intent::Punch) taps_.tap(in, rb::Key::A);
        if (intent == Intent::Kick) taps_.tap(in, rb::Key::S);
        if (intent == Intent::Cast && self.confidence >= FightRules::kFullConfidence) taps_.tap(in, rb::Key::F);
    }

private:
    Tactics tactics_;
    SightDelay sight_;
    Taps taps_;
};

}  // namespace

const char* scriptedName(ScriptedKind kind) {
    switch (kind) {
        case ScriptedKind::Idle: return "idle";
        case ScriptedKind::Masher: return "masher";
        case ScriptedKind::HoldFist: return "hold fist";
        case ScriptedKind::Jumper: return "jumper";
        case ScriptedKind::Kicker: return "kicker";
        case ScriptedKind::HoldBlock: return "hold block";
        case ScriptedKind::RandomMix: return "random mix";
        case ScriptedKind::Skilled: return "skilled";
    }
    return "?";
}

std::unique_ptr<ScriptedPlayer> makeScriptedPlayer(ScriptedKind kind, std::uint32_t seed) {
    switch (kind) {
        case ScriptedKind::Idle: return std::make_unique<Idle>();
        case ScriptedKind::Masher: return std::make_unique<Presser>(rb::Key::A);
        case ScriptedKind::HoldFist: return std::make_unique<Holder>("fist");
        case ScriptedKind::Jumper: return std::make_unique<Jumper>();
        case ScriptedKind::Kicker: return std::make_unique<Presser>(rb::Key::S);
        case ScriptedKind::HoldBlock: return std::make_unique<Holder>("block");
        case ScriptedKind::RandomMix: return std::make_unique<RandomMix>(seed);
        case ScriptedKind::Skilled: return std::make_unique<Skilled>(seed);
    }
    return std::make_unique<Idle>();
}
