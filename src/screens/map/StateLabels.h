#pragma once
// The names of the states over the campaign map: one screen-space text per state, placed every
// frame where the map camera sees the state's label point. Postal codes while the whole map is in
// view, full names when the camera is down near a state; a name that would cover a larger state's
// name, sit under the map's buttons and texts, or leave the screen is left out. Drawn beneath the
// map's own interface.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

class StateLabels : public rb::Component {
public:
    std::string model;                      // scene data: the model file whose labels are shown
    rb::GameObject* mapRoot = nullptr;      // scene data: the map's root, whose state sizes rank the names
    std::vector<rb::GameObject*> keepClear;  // scene data: interface pieces no name may sit under
    std::string cameraName = "Main Camera";
    float shortSize = 15;                   // reference pixels
    float titleSize = 20;
    rb::Color color{1, 1, 1, 1};
    rb::Color shadowColor{0, 0, 0, 0.75f};

    void start() override;
    void lateUpdate() override;

    // The label objects, most important first (for tests).
    struct Label {
        std::string state, shortName, title;
        rb::Vec3 position{0};
        float area = 0;  // of the state's largest piece, seen from above
        rb::GameObject* object = nullptr;
        rb::Text* text = nullptr;
        rb::Text* shadow = nullptr;
    };
    const std::vector<Label>& labels() const { return labels_; }

private:
    void buildCanvas();
    float areaOf(const std::string& state) const;
    std::vector<rb::Rect> coveredByInterface(rb::Vec2 screen) const;
    void show(Label& l, const rb::Rect& box, const std::string& text, float fontSize, float scale) const;

    std::vector<Label> labels_;
    rb::Canvas* canvas_ = nullptr;
};
