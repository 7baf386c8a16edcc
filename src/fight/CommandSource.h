#pragma once
// Where a fighter's commands come from: the player's input, the computer of one difficulty, an
// outside bot, or a replay. Once a tick, while the fighter plays, the control step hands its
// source what it may know of the bout (a BoutView) and the source returns a command: the orders
// of this tick, carried out in their turn, and how the fighter's run-outs go. A command is data
// only, so every source goes through the same rules. A source belongs to its fighter and lives as
// long as it.
#include <optional>
#include <vector>

#include "fight/FighterActions.h"
#include "fight/FighterState.h"
#include "platform/core/Math.h"

// A fighter as a command source sees it at one tick.
struct FighterView {
    FighterState state;
    rb::Vec3 position{0, 0, 0};
    int facing = 1;  // 1: towards +x, -1: towards -x
};

struct BoutView {
    FighterView self, other;
    float distance = 0;   // between the fighters' roots, in three dimensions
    float now = 0;        // level time
    float frameTime = 0;  // the previous frame's duration
    long step = 0;        // ticks this source has been asked, from 1
};

// One thing a command asks of its fighter, in its turn. An order goes ahead when, at its turn,
// the cool-down (if any) is over, it is allowed, and none of its `unless` flags is set; a fighter
// that is going down takes no order at all.
struct Order {
    enum class Kind { Act, Push };
    Kind kind = Kind::Act;
    Action action = Action::Idle;
    rb::Vec3 force{0, 0, 0};
    ActionFlag::Mask unless = 0;
    // Over when the action's stamp is 0, or when more level time has passed since it than a
    // threshold drawn (whole seconds, from the game's generator) at the order's turn, before the
    // flags are looked at.
    std::optional<FightRules::Cooldown> cooldown;
    bool allowed = true;              // looked at after the cool-down's draw
    const char* announce = nullptr;   // logged as the order goes ahead

    static Order act(Action a, ActionFlag::Mask unlessAny = 0) {
        Order o;
        o.action = a;
        o.unless = unlessAny;
        return o;
    }
    static Order push(const rb::Vec3& f) {
        Order o;
        o.kind = Kind::Push;
        o.force = f;
        return o;
    }
    Order& after(FightRules::Cooldown c) {
        cooldown = c;
        return *this;
    }
    Order& onlyIf(bool ok) {
        allowed = ok;
        return *this;
    }
    Order& announcing(const char* line) {
        announce = line;
        return *this;
    }
    bool operator==(const Order&) const = default;
};

// How the run-outs that end a tick go: the player's (a step runs on while the stick still points
// its way) or the computer's (every run-out ends in idle; its jump ends after a fixed time).
enum class RunOutRules { Player, Computer };

struct FighterCommand {
    std::vector<Order> orders;
    RunOutRules runOuts = RunOutRules::Player;
    float stick = 0;         // the player's rules: "Horizontal" as the run-outs read it
    bool holdGuard = false;  // a guard that runs out starts again in the same tick

    bool operator==(const FighterCommand&) const = default;
};

class CommandSource {
public:
    virtual ~CommandSource() = default;
    virtual FighterCommand decide(const BoutView& view) = 0;
};
