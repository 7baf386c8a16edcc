#pragma once
// Shows on the campaign map where the key focus is: while the player steers by keys or pad, the
// focused state's name stands in a dark pill ringed in gold just above the state's centre, where
// it leaves the state's colour and its own small label in view. Hidden while the player points, and while the centre is off screen.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace rb
class TouchHandlerStateSelect;

class StateFocusMark : public rb::Component {
public:
    static constexpr float kNameSize = 26;        // reference pixels
    static constexpr float kPillHeight = 44;
    static constexpr float kPillPadding = 22;     // either side of the name
    static constexpr float kTitleEm = 0.46f;      // the title face's mean advance, of its size
    static constexpr float kRingWidth = 3;
    static constexpr float kLift = 8;             // from the state's centre to the pill's lower edge

    TouchHandlerStateSelect* picker = nullptr;  // scene data
    std::string cameraName = "Main Camera";

    void start() override;
    void lateUpdate() override;

    bool shown() const;
    // The name in the pill (the state's proper name).
    std::string shownName() const;

private:
    void build();
    void place(rb::Vec2 centre, float scale, const std::string& name);

    rb::Canvas* canvas_ = nullptr;
    rb::GameObject* pill_ = nullptr;
    rb::RectTransform* pillRect_ = nullptr;
    rb::RectTransform* ringRect_ = nullptr;
    rb::Text* name_ = nullptr;
};
