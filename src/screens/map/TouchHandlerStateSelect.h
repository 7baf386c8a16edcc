#pragma once
// The state picker of the scene "map", on the object "3DTouchHandler". A tap on the map writes
// the tapped state into the title "StateTitle" and, inside the zoom rectangle, glides the map
// camera down onto the tapped point; the zoom button glides it back up. It shows the banner
// while the map is open and leads on to the fighter selection.
//
// A tap is a press that lifts within kTapSlopPoints of where it landed; it picks at the lift, so
// that a finger can look around first. A press that moves further is a drag: it turns the view
// about the point of the map under the camera (tilts it up to kMaxTiltDegrees, spins it freely)
// and picks nothing. Two fingers pinch: spreading them brings the camera closer, within the
// heights the zoom button glides between; so does the scroll wheel. The glide itself works on an
// untilted, unpinched camera position, so while the view is neither turned nor pinched the camera
// stands and looks exactly as the glide leaves it. Zooming out turns the view back level.
//
// Keys and pads move a focus over the states: a step goes to the nearest of the focused state's
// neighbours (those it shares a border with, from the map's labels) whose centre (its label point)
// the camera sees within rb::kFocusConeDegrees of that direction, and stays where it is when no
// neighbour lies that way; Enter or the pad's
// south button picks the focused state exactly as a tap on its centre would, and a second press
// fights as the fight button does. The focus starts on the state fought for last (this run, else
// the one the settings keep from the last), else on the state nearest the middle of the map, follows every tap on a state, and while zoomed in the
// camera glides after it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/Widgets.h"

class GameSession;

class TouchHandlerStateSelect : public rb::Component {
public:
    explicit TouchHandlerStateSelect(GameSession& session) : session_(session) {}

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
    static constexpr float kTapSlopPoints = 12.0f;      // a press that moves further is a drag
    static constexpr float kTurnDegreesPerPoint = 0.3f;  // of a drag, about either axis
    static constexpr float kMaxTiltDegrees = 45.0f;     // from looking straight down
    static constexpr float kTurnBackDegreesPerSecond = 120.0f;
    static constexpr float kWheelZoomPerUnit = 1.0f;    // e-fold of the height per scroll unit
    static constexpr float kGroundHeight = 0.0f;        // the map's surface the view turns about

    rb::GameObject* camera = nullptr;
    rb::Vec3 targetPosition{0, 0, 0};
    bool zoomedIn = false;
    rb::Button* zoombutton = nullptr;       // scene data
    rb::Text* bigmessage = nullptr;         // scene data
    rb::GameObject* soundsObject = nullptr;  // scene data
    std::vector<rb::AudioSource*> sounds;    // 0 menu music, 1 button, 2 touch on the map
    std::string labelModel;                  // scene data: the map's model, whose labels mark the states' centres

    RayCaster rayCaster = [](const rb::Camera& cam, rb::Vec2 p) { return rb::Physics::raycastFromScreen(cam, p); };

    void awake() override;
    void start() override;
    void update() override;

    // The state the key focus is on (its key in the state table), empty when the map has none.
    const std::string& focusedState() const { return focused_; }
    // Moves the key focus to `state` when the map names it.
    void focusOn(std::string_view state);
    // A state's centre on the map (world coordinates), if the map names it.
    std::optional<rb::Vec3> stateCentre(std::string_view state) const;

    void zoomToogle();
    void showSelectFighterScreen();
    static std::string alphaOnly(std::string_view input);

    static bool insideZoomRectangle(const rb::Vec3& point);

    // The view's turn, degrees: spin about the vertical, tilt from looking straight down.
    float yaw() const { return yaw_; }
    float tilt() const { return tilt_; }
    // The pinch's factor on the camera's height over the map (1: as the glide has it).
    float zoom() const { return zoom_; }

private:
    // One press of the primary pointer, from landing to lift.
    struct Gesture {
        bool active = false;    // down, and not taken by the interface
        bool tap = false;       // one finger that stayed within the tap slop so far
        rb::Vec2 landed{0, 0};  // screen pixels
        rb::Vec2 last{0, 0};    // where the drag was turned to last
        float pinchGap = 0;     // points between the two pinching fingers last frame; 0: no pinch
    };

    // The press was taken by the interface (a selected button, or a captured pointer).
    bool pressTakenByInterface() const;
    void followGesture(const rb::Input& in);
    void pinch(const rb::Input& in);
    void zoomBy(float factor);
    void turnBack(float dt);
    // A tap at the screen point: the title, the sound and the zoom of a map touch.
    void handleTouch(rb::Vec2 screenPoint);
    // What a touch that hit the object named `hitName` at `point` does.
    void touchHit(const std::string& hitName, const rb::Vec3& point);
    void followKeys();
    void stepFocus(rb::NavDirection d);
    void pressFocus();
    std::string firstFocus() const;
    void glide(float dt);
    float viewDistance() const;
    void settlePinch();
    void placeCamera() const;
    rb::Quat turnRotation() const;
    void showZoomButton(bool shown);
    rb::Task loadSelectionLater();

    struct Centre {
        std::string state;
        rb::Vec3 position;
        std::vector<std::string> neighbours;  // empty for a map that names none: every state is near
    };
    // The states a step from `state` may reach.
    bool nextTo(const Centre& from, const Centre& to) const;
    std::vector<Centre> centres_;
    std::string focused_;
    std::string foughtLast_;  // the state of the bout before this map, taken before the map clears it
    Gesture gesture_;
    rb::Vec3 glidePosition_{0, 0, 0};  // the camera's place before the turn and the pinch
    rb::Quat baseRotation_{1, 0, 0, 0};  // the camera's orientation in the scene data
    float yaw_ = 0;
    float tilt_ = 0;
    float zoom_ = 1;
    bool turningBack_ = false;
    GameSession& session_;  // outlives the scene
};
