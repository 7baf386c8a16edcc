#pragma once
// The state picker of the scene "map", on the object "3DTouchHandler". A touch on the map writes
// the touched state into the title "StateTitle" and, inside the zoom rectangle, glides the map
// camera down onto the touched point; the zoom button glides it back up. It shows the banner
// while the map is open and leads on to the fighter selection.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

class TouchHandlerStateSelect : public rb::Component {
public:
    // Ray cast from a camera through a screen point; the physics world's unless replaced.
    using RayCaster = std::function<std::optional<rb::RaycastHit>(const rb::Camera&, rb::Vec2 screenPoint)>;

    // The world rectangle (x-z) within which a touch zooms; its border lies outside.
    static constexpr float kZoomMinX = -4.5f, kZoomMaxX = 5.5f;
    static constexpr float kZoomMinZ = -3.0f, kZoomMaxZ = 3.5f;
    static constexpr float kZoomedInHeight = 3.0f;
    static constexpr rb::Vec3 kOverviewPosition{0, 7.7f, 0};
    static constexpr float kCameraSpeed = 5.0f;  // world units per second
    static constexpr float kLeaveDelay = 0.5f;   // seconds until the fighter selection loads
    static constexpr std::string_view kSeaName = "blue";

    rb::GameObject* camera = nullptr;
    rb::Vec3 targetPosition{0, 0, 0};
    bool zoomedIn = false;
    rb::Button* zoombutton = nullptr;       // scene data
    rb::Text* bigmessage = nullptr;         // scene data
    rb::GameObject* soundsObject = nullptr;  // scene data
    std::vector<rb::AudioSource*> sounds;    // 0 menu music, 1 button, 2 touch on the map

    RayCaster rayCaster = [](const rb::Camera& cam, rb::Vec2 p) { return rb::Physics::raycastFromScreen(cam, p); };

    void awake() override;
    void start() override;
    void update() override;

    void zoomToogle();
    void showSelectFighterScreen();
    static std::string alphaOnly(std::string_view input);

    static bool insideZoomRectangle(const rb::Vec3& point);

private:
    // The screen point of a primary pointer press in this frame, if there was one.
    std::optional<rb::Vec2> primaryPress() const;
    // False when an interface element took the press, which then is no map touch.
    bool handleTouch(rb::Vec2 screenPoint);
    void showZoomButton(bool shown);
    rb::Task loadSelectionLater();
};
