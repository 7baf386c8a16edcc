#pragma once
// A fighter's badge on the fight overlay: its portrait beside its bars and its name on its health
// bar, from the match context when the scene starts (fighter 1 the player's choice, fighter 2 the
// opponent's). Lives on the portrait's object for the length of the fight.
#include <cstdint>

#include "platform/core/Component.h"

class GameSession;

namespace rb {
class Image;
class Text;
}  // namespace rb

class FighterBadgeScript : public rb::Component {
public:
    explicit FighterBadgeScript(GameSession& session) : session_(session) {}

    std::int32_t playernumber = 1;
    rb::Image* portrait = nullptr;
    rb::Text* name = nullptr;

    void start() override;

private:
    GameSession& session_;  // outlives the scene
};
