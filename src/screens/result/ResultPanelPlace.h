#pragma once
// Where the result panel stands: when the result screen comes up it moves to the side of the
// screen away from the winner, so that the winner's celebration stays in view beside it.
#include <string>

#include "platform/core/Component.h"

class ControllerScript;

namespace rb {
class Canvas;
class RectTransform;
}  // namespace rb

class ResultPanelPlace : public rb::Component {
public:
    static constexpr float kMargin = 36;  // reference pixels from the screen's side

    ControllerScript* director = nullptr;  // scene data
    rb::Canvas* resultCanvas = nullptr;
    rb::RectTransform* panel = nullptr;
    std::string cameraName = "StupidCamera";

    void update() override;
    // The panel went left of the winner (true) or right of it.
    bool onTheLeft() const { return left_; }

private:
    bool placed_ = false;
    bool left_ = false;
};
