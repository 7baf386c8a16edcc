#pragma once
// The winner's face on the result screen: when the result canvas comes up, the portrait beside the
// title shows the candidate who won the bout, with the roster name under it.
#include "platform/core/Component.h"

class GameSession;

class ControllerScript;

namespace rb {
class Canvas;
class Image;
class Text;
}  // namespace rb

class ResultPortrait : public rb::Component {
public:
    explicit ResultPortrait(GameSession& session) : session_(session) {}

    ControllerScript* director = nullptr;
    rb::Canvas* resultCanvas = nullptr;
    rb::Image* portrait = nullptr;
    rb::Text* name = nullptr;

    void update() override;

private:
    bool shown_ = false;
    GameSession& session_;  // outlives the scene
};
