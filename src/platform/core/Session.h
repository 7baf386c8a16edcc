#pragma once
// Game-wide state that outlives every scene of one run: the game derives its own from this. The
// runner makes one per engine and hands it over; the engine keeps it for its whole life and gives
// it to every scene and template builder, which hand it on to the components that need it.
// Engines side by side (threads, tests) each have theirs.
#include <optional>
#include <string>

namespace rb {

class Engine;
class Scene;
class StateHash;

class Session {
public:
    Session() = default;
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Called once when the engine takes the session over, before any scene is built.
    virtual void attach(Engine& /*engine*/) {}

    // Adds the game's own part of the simulation's state in `scene` to a state hash (the trace,
    // a replay's check); the engine adds its rigid bodies itself.
    virtual void addToStateHash(StateHash&, Scene&) const {}

    // The bout a scene holds, as a replay keeps it: the two fighters' template names, the state's
    // key (empty for none), the computer's difficulty, and whether it is over (the result shows).
    struct Bout {
        std::string p1, p2, state, difficulty;
        bool over = false;
        // Something a replay does not keep drives a fighter (the computer on the player's side in
        // attract mode, an outside bot): the bout cannot be played again from its input.
        bool drivenFromOutside = false;
    };
    // Nothing for a scene that holds no bout. Asked as the scene loads (the names may still be
    // empty then) and after each step.
    virtual std::optional<Bout> boutIn(Scene&) const { return std::nullopt; }
    // This run watches a replay of `bout`: the arena starts with it, and it counts for nothing (no
    // point, no report, nothing saved). Empty when the game can play it, else why not.
    virtual std::string watch(const Bout&) { return "This game plays no bouts."; }
};

}  // namespace rb
