#pragma once
// Game-wide state that outlives every scene of one run: the game derives its own from this. The
// runner makes one per engine and hands it over; the engine keeps it for its whole life and gives
// it to every scene and template builder, which hand it on to the components that need it.
// Engines side by side (threads, tests) each have theirs.
namespace rb {

class Engine;

class Session {
public:
    Session() = default;
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Called once when the engine takes the session over, before any scene is built.
    virtual void attach(Engine& /*engine*/) {}
};

}  // namespace rb
