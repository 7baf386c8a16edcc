#pragma once
// An engine for the game's tests: it carries a fresh game session from the start, as the game's
// runner hands one over, so the game's scenes and templates find theirs.
#include <memory>

#include "data/GameSession.h"
#include "platform/core/Engine.h"

namespace rbtest {

struct GameEngine : rb::Engine {
    GameEngine() { setSession(std::make_unique<GameSession>()); }
    GameSession& game() { return GameSession::of(*this); }
};

}  // namespace rbtest
