#include "fight/ScriptedPlayers.h"

#include <random>
#include <vector>

#include "platform/input/Input.h"

namespace {

constexpr int kMashEvery = 5;      // steps between presses of the masher and the kicker
constexpr int kJumpEvery = 45;     // steps between the jumper's jumps
constexpr int kKickAfterJump = 8;  // steps after the jump its kick follows
constexpr int kMixEvery = 6;       // steps between the random mix's choices
constexpr int kAlternateFrom = 4, kAlternateTo = 8;   // steps between the alternating presses
constexpr int kGuardFrom = 40, kGuardTo = 60;         // steps the block rhythm guards
constexpr int kRhythmKickAfter = 24;                  // steps from its punch to its kick
constexpr int kRhythmGuardAfter = 30;                 // steps from its kick to the next guard

// Keys pressed for one step: down now, up at the next step.
class Taps {
public:
    void tap(rb::Input& in, rb::Key k) {
        in.setKey(k, true);
        down_.push_back(k);
    }
    // Must run before the step's own taps: called after them, it would lift the key that was just
    // pressed.
    void releaseLast(rb::Input& in) {
        for (rb::Key k : down_) in.setKey(k, false);
        down_.clear();
    }

private:
    std::vector<rb::Key> down_;
};

class Idle : public ScriptedPlayer {
public:
    void play(rb::Input&, int) override {}
};

// Presses one key every few steps.
class Presser : public ScriptedPlayer {
public:
    explicit Presser(rb::Key key) : key_(key) {}
    void play(rb::Input& in, int step) override {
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
    void play(rb::Input& in, int) override { in.setButton(button_, true); }

private:
    const char* button_;
};

// Fist, then kick, then fist, each 4 to 8 steps after the last.
class FistKick : public ScriptedPlayer {
public:
    explicit FistKick(std::uint32_t seed) : rng_(seed) {}
    void play(rb::Input& in, int step) override {
        taps_.releaseLast(in);
        if (step < next_) return;
        taps_.tap(in, kick_ ? rb::Key::S : rb::Key::A);
        kick_ = !kick_;
        next_ = step + std::uniform_int_distribution<int>(kAlternateFrom, kAlternateTo)(rng_);
    }

private:
    std::mt19937 rng_;
    Taps taps_;
    int next_ = 0;
    bool kick_ = false;
};

class Jumper : public ScriptedPlayer {
public:
    void play(rb::Input& in, int step) override {
        taps_.releaseLast(in);
        if (step % kJumpEvery == 0) taps_.tap(in, rb::Key::UpArrow);
        if (step % kJumpEvery == kKickAfterJump) taps_.tap(in, rb::Key::S);
    }

private:
    Taps taps_;
};

// Holds the block key 40 to 60 steps, lets go to punch, kicks, and guards again.
class BlockRhythm : public ScriptedPlayer {
public:
    explicit BlockRhythm(std::uint32_t seed) : rng_(seed) {}
    void play(rb::Input& in, int step) override {
        taps_.releaseLast(in);
        if (step == 0) guard(in, step);
        if (step == punchAt_) {
            in.setKey(rb::Key::D, false);
            taps_.tap(in, rb::Key::A);
        }
        if (step == punchAt_ + kRhythmKickAfter) taps_.tap(in, rb::Key::S);
        if (step == punchAt_ + kRhythmKickAfter + kRhythmGuardAfter) guard(in, step);
    }

private:
    void guard(rb::Input& in, int step) {
        in.setKey(rb::Key::D, true);
        punchAt_ = step + std::uniform_int_distribution<int>(kGuardFrom, kGuardTo)(rng_);
    }

    std::mt19937 rng_;
    Taps taps_;
    int punchAt_ = -1;
};

class RandomMix : public ScriptedPlayer {
public:
    explicit RandomMix(std::uint32_t seed) : rng_(seed) {}
    void play(rb::Input& in, int step) override {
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

}  // namespace

const char* scriptedName(ScriptedKind kind) {
    switch (kind) {
        case ScriptedKind::Idle: return "idle";
        case ScriptedKind::Masher: return "masher";
        case ScriptedKind::HoldFist: return "hold fist";
        case ScriptedKind::FistKick: return "fist-kick";
        case ScriptedKind::Jumper: return "jumper";
        case ScriptedKind::Kicker: return "kicker";
        case ScriptedKind::HoldBlock: return "hold block";
        case ScriptedKind::BlockRhythm: return "block rhythm";
        case ScriptedKind::RandomMix: return "random mix";
    }
    return "?";
}

std::unique_ptr<ScriptedPlayer> makeScriptedPlayer(ScriptedKind kind, std::uint32_t seed) {
    switch (kind) {
        case ScriptedKind::Idle: return std::make_unique<Idle>();
        case ScriptedKind::Masher: return std::make_unique<Presser>(rb::Key::A);
        case ScriptedKind::HoldFist: return std::make_unique<Holder>("fist");
        case ScriptedKind::FistKick: return std::make_unique<FistKick>(seed);
        case ScriptedKind::Jumper: return std::make_unique<Jumper>();
        case ScriptedKind::Kicker: return std::make_unique<Presser>(rb::Key::S);
        case ScriptedKind::HoldBlock: return std::make_unique<Holder>("block");
        case ScriptedKind::BlockRhythm: return std::make_unique<BlockRhythm>(seed);
        case ScriptedKind::RandomMix: return std::make_unique<RandomMix>(seed);
    }
    return std::make_unique<Idle>();
}
