#pragma once
// Game-wide state that outlives every scene of one run: the game derives its own from this. The
// runner makes one per engine and hands it over; the engine keeps it for its whole life, so each
// scene reaches it through its engine, and engines side by side (threads, tests) each have theirs.
namespace rb {

class Session {
public:
    Session() = default;
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace rb
