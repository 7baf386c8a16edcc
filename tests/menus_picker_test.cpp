// State picker: taps ray-cast onto the map at the lift, drags that turn the view instead, pinches
// that zoom, the zoom rectangle (its border outside), presses taken by the interface or the
// banner, the camera glide, the zoom button and leaving for the selection.
#include <gtest/gtest.h>

#include <set>

#include "MenusFixture.h"
#include "data/MenuServices.h"
#include "data/StateTable.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"

using rbtest::MenusTest;

namespace {

// Start and end of the zoom glide: 7.7 above the map's origin. Zooming out must bring the camera
// back to exactly this point, so the tests measure both the way down and the way up from it.
const rb::Vec3 kOverview{0, 7.7f, 0};
// Deliberately below the zoom height of 3, so that a test can tell a glide that aims at the
// handler's height from one that aims at the target's height.
const rb::Vec3 kHandlerPosition{0, 1.5f, 0};

// Fixture for one map scene with a picker in it. Input goes in through the pointer helpers, which
// also run the frames, and results are read from the title, the sounds, the zoom button and the
// camera. Hits come either from the real ray cast against the two boxes or from fakeHit, which
// names the object and point directly, so a test can choose a hit that no collider in the scene
// would give.
class PickerTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        rb::Registry::addScene("charSelect", [](rb::Scene& s) { s.createObject("selectionLoaded"); });
        rbtest::loadScene(engine, "pickerTest", [this](rb::Scene& s) {
            rb::GameObject& cam = s.createObject("Main Camera");
            cam.transform().setPosition(kOverview);
            // Pitched by 90 degrees the camera looks straight down, forward being (0, -1, 0), with
            // positive z up the screen.
            cam.transform().setEulerAngles({90, 0, 0});
            camera = &cam.addComponent<rb::Camera>();
            // The box covers x 1.5 to 2.5 and z 0.5 to 1.5, with its top at y 0.05. A tap at (2.2,
            // 0.05, 1.3) therefore lands on its top face, away from its centre.
            addBox(s, "OHIO", {2, 0, 1});
            addBox(s, "HAWAII3", {-6, 0, -2});  // west of the zoom rectangle
            rb::GameObject& sound = s.createObject("sounds");
            // The order counts, because the tests fetch the sources by index: 0 is the music, 1
            // the button click, 2 the touch on the map.
            for (const char* clip : {"menu_music", "button", "map_touch"})
                sound.addComponent<rb::AudioSource>().clipName = clip;
            rb::GameObject& ui = s.createObject("Canvas");
            ui.addComponent<rb::Canvas>();
            title = &s.createObject("StateTitle", &ui).addComponent<rb::Text>();
            title->text = "Select a state!";
            rb::GameObject& handler = s.createObject("3DTouchHandler");
            handler.transform().setPosition(kHandlerPosition);
            // The component's fields are filled in after it is added, so its start step must not
            // run until the builder is done.
            picker = &handler.addComponent<TouchHandlerStateSelect>(session);
            picker->soundsObject = &sound;
            rb::GameObject& zoom = s.createObject("ZoomButton", &ui);
            zoom.addComponent<rb::RectTransform>().sizeDelta = {10, 10};
            picker->zoombutton = &zoom.addComponent<rb::Button>();
            // Begins disabled so that the start test can prove the picker enables the button while
            // hiding its object.
            picker->zoombutton->setEnabled(false);
            // Bound by name, so the string has to match the method's spelling exactly. The zoom
            // button test clicks through this binding.
            picker->zoombutton->bind(handler, "zoomToogle");
            rb::GameObject& big = s.createObject("BigMessage", &ui);
            picker->bigmessage = &big.addComponent<rb::Text>();
            // Any text that isn't empty will do: it lets the start test see that the message gets
            // cleared.
            picker->bigmessage->text = "scene text";
        });
    }
    static void addBox(rb::Scene& s, const std::string& name, rb::Vec3 at) {
        rb::GameObject& o = s.createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<rb::Collider>();
        c.shape = rb::Collider::Shape::Box;
        c.size = {1, 0.1f, 1};
    }
    // A tap of the primary pointer at a world point, as seen by the map camera.
    void tapWorld(rb::Vec3 world) {
        // The z of the result is dropped, since a tap needs just the two screen coordinates.
        const rb::Vec3 p = camera->worldToScreenPoint(world, engine.screenSize());
        tapScreen({p.x, p.y});
    }
    // Down on one frame, up on the next: the pick happens on the frame of the lift.
    void tapScreen(rb::Vec2 p) { drag(p, p); }
    // Down at `from`, moved to each of `path` a frame at a time, lifted at the last.
    void drag(rb::Vec2 from, std::vector<rb::Vec2> path) {
        engine.input().setMousePosition(from);
        engine.input().setMouseButton(0, true);
        engine.frame(rbtest::kFrame);
        // A tap also passes through here once, with its own starting point, so it lasts three
        // frames: press, hold, lift.
        for (const rb::Vec2 p : path) {
            engine.input().setMousePosition(p);
            engine.frame(rbtest::kFrame);
        }
        // The pointer stays at the last point of the path while the button goes up, and this last
        // frame is the one on which a pick happens. Its glide step is thus the only one done when
        // the helper returns.
        engine.input().setMouseButton(0, false);
        engine.frame(rbtest::kFrame);
    }
    void drag(rb::Vec2 from, rb::Vec2 to) { drag(from, std::vector<rb::Vec2>{to}); }
    // Replaces the ray cast by one that hits `name` at `point` (or nothing), and notes where it
    // was cast.
    void fakeHit(std::optional<std::pair<std::string, rb::Vec3>> hit) {
        // The hit is captured by value because the picker keeps calling this function long after
        // fakeHit has returned.
        picker->rayCaster = [this, hit](const rb::Camera&, rb::Vec2 at) -> std::optional<rb::RaycastHit> {
            castAt = at;
            if (!hit) return std::nullopt;
            // Reuses an object of that name if the scene has one and creates it otherwise, so
            // names such as "blue" or "IOWA" work although the scene builder never made them, and
            // repeated taps add no duplicates.
            rb::GameObject* o = engine.scene()->find(hit->first);
            if (!o) o = &engine.scene()->createObject(hit->first);
            return rb::RaycastHit{nullptr, o, hit->second, 1.0f};
        };
    }
    rb::AudioSource& sound(std::size_t i) const { return *picker->sounds.at(i); }
    rb::Vec3 cameraPosition() const { return picker->camera->transform().position(); }
    // Asks whether the object is active, which is separate from whether the button component is
    // enabled: after the start the component is enabled while the object is hidden.
    bool zoomButtonShown() const { return picker->zoombutton->gameObject().activeSelf(); }

    // The point of the map (y 0) the camera looks at through the middle of the screen.
    rb::Vec3 groundUnderView() const {
        // Follows the view direction until y reaches 0. From (0, 7.7, 0) looking straight down the
        // factor is -7.7 / -1 = 7.7, which gives the origin. It needs a view that is not
        // horizontal, or the division is by zero.
        const rb::Transform& t = picker->camera->transform();
        return t.position() + t.forward() * (-t.position().y / t.forward().y);
    }

    // These pointers are set by the scene builder and belong to the scene, so they hold only until
    // the next load, which sets them anew.
    rb::Camera* camera = nullptr;
    rb::Text* title = nullptr;
    TouchHandlerStateSelect* picker = nullptr;
    // Stays empty until the faked ray cast runs, so it tells both where a ray was cast and whether
    // one was cast at all. It means nothing in tests that use the real ray cast.
    std::optional<rb::Vec2> castAt;
};

}  // namespace

// No frame is run here: loading the scene alone must have produced this state.
TEST_F(PickerTest, StartHidesTheZoomButtonAndTheMessageAndShowsABanner) {
    EXPECT_TRUE(picker->zoombutton->enabled());
    EXPECT_FALSE(zoomButtonShown());
    EXPECT_EQ(picker->bigmessage->text, "");
    EXPECT_FALSE(picker->bigmessage->gameObject().activeSelf());
    ASSERT_NE(session.ads().bannerView, nullptr);
    EXPECT_EQ(session.ads().bannerView->adUnitId(), session.ads().adsAndroidBannerId);
    EXPECT_EQ(session.ads().bannerView->position(), rb::AdPosition::Bottom);
}

TEST_F(PickerTest, TouchOnAStateInsideTheRectanglePicksAndZooms) {
    tapWorld({2.2f, 0.05f, 1.3f});
    EXPECT_EQ(title->text, "OHIO");
    EXPECT_TRUE(sound(2).isPlaying());
    EXPECT_TRUE(picker->zoomedIn);
    EXPECT_TRUE(zoomButtonShown());
    // The target takes x and z from the point that was hit, not from the state's centre at (2, 1),
    // and its height is the fixed zoom height.
    EXPECT_NEAR(picker->targetPosition.x, 2.2f, 1e-3f);
    EXPECT_NEAR(picker->targetPosition.z, 1.3f, 1e-3f);
    EXPECT_FLOAT_EQ(picker->targetPosition.y, 3.0f);
    // On the touch's own frame the glide aims at the handler's height.
    const rb::Vec3 aim{picker->targetPosition.x, kHandlerPosition.y, picker->targetPosition.z};
    // The glide covers 5 units a second, so a single frame of 1/60 s moves the camera by about
    // 0.083.
    EXPECT_NEAR(glm::distance(cameraPosition(), kOverview), 5 * rbtest::kFrame, 1e-4f);
    // Two unit vectors have a dot product of 1 only when they point the same way, so this checks
    // the direction of the step apart from its length.
    EXPECT_NEAR(glm::dot(glm::normalize(cameraPosition() - kOverview), glm::normalize(aim - kOverview)), 1.0f, 1e-4f);
}

TEST_F(PickerTest, TouchOutsideTheRectangleOnlyChangesTheTitle) {
    tapWorld({-6, 0.05f, -2});
    // The object is called HAWAII3, but the title shows the name without its digit.
    EXPECT_EQ(title->text, "HAWAII");
    EXPECT_FALSE(picker->zoomedIn);
    EXPECT_FALSE(zoomButtonShown());
    EXPECT_EQ(cameraPosition(), kOverview);
}

TEST_F(PickerTest, TouchThatHitsNothingChangesNothing) {
    // This point lies inside the zoom rectangle, so it is the missing hit that prevents the zoom
    // and not the position.
    tapWorld({0, 0, -2});  // no collider there
    EXPECT_EQ(title->text, "Select a state!");
    EXPECT_FALSE(sound(2).isPlaying());
    EXPECT_FALSE(picker->zoomedIn);
}

TEST_F(PickerTest, TheSeaInsideTheRectangleZoomsButKeepsTheTitle) {
    // The sea is the object named "blue". It counts as a touch on the map, with sound and zoom,
    // but is no state to put in the title.
    fakeHit({{"blue", {0.5f, -0.02f, 0.5f}}});
    tapScreen({640, 360});
    EXPECT_EQ(title->text, "Select a state!");
    EXPECT_TRUE(sound(2).isPlaying());
    EXPECT_TRUE(picker->zoomedIn);
}

TEST_F(PickerTest, TheRectanglesBorderLiesOutside) {
    struct Case {
        rb::Vec3 point;
        bool zooms;
    };
    // The rectangle runs from -4.5 to 5.5 in x and from -3 to 3.5 in z, with strict comparisons.
    // All four limits are exact as floats, so the border cases need no tolerance.
    const std::vector<Case> cases = {
        {{5.5f, 0, 0}, false},  {{-4.5f, 0, 0}, false},   {{0, 0, -3.0f}, false}, {{0, 0, 3.5f}, false},
        {{5.49f, 0, 0}, true}, {{-4.49f, 0, 3.49f}, true}, {{0, 0, -2.99f}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(TouchHandlerStateSelect::insideZoomRectangle(c.point), c.zooms) << c.point.x << "," << c.point.z;
    }
    // The same border through a whole tap: a hit at exactly x 5.5 names the state but leaves the
    // camera where it is.
    fakeHit({{"OHIO", {5.5f, 0.1f, 0}}});
    tapScreen({640, 360});
    EXPECT_EQ(title->text, "OHIO");
    EXPECT_FALSE(picker->zoomedIn);
}

TEST_F(PickerTest, APressTakenByTheInterfaceIsNoMapTouch) {
    rb::GameObject& blocker = engine.scene()->createObject("FightButton", engine.scene()->find("Canvas"));
    auto& rect = blocker.addComponent<rb::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the button over the whole canvas, so
    // wherever the tap lands it lands on the button. The tapped point is the one that picks OHIO
    // when nothing covers it.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    blocker.addComponent<rb::Button>();
    tapWorld({2.2f, 0.05f, 1.3f});
    EXPECT_EQ(title->text, "Select a state!");
    EXPECT_FALSE(sound(2).isPlaying());
    EXPECT_EQ(cameraPosition(), kOverview);  // no glide on that frame either
}

TEST_F(PickerTest, ATapPicksAtItsLiftAndAPressThatMovesFurtherTurnsTheViewInstead) {
    struct Case {
        float movedPixels;
        float pixelsPerPoint;
        bool picks;
    };
    const rb::Vec2 landed{640, 360};
    // The limit lies between 11.5 and 12.5 points and is measured in points, not pixels: at two
    // pixels a point, 22 pixels are 11 points and still a tap, while 26 are 13 points and a drag.
    for (const Case c : {Case{0, 1, true}, Case{11.5f, 1, true}, Case{12.5f, 1, false}, Case{60, 1, false},
                         Case{22, 2, true}, Case{26, 2, false}}) {
        // A fresh scene undoes the tilt, zoom and title of the previous case. The ray cast must be
        // faked after this, because it is stored in the picker, which the load replaces; castAt
        // lives in the fixture and has to be reset by hand.
        engine.loadSceneNow("pickerTest");
        castAt.reset();
        engine.setPixelsPerPoint(c.pixelsPerPoint);
        fakeHit({{"OHIO", {2, 0.1f, 1}}});
        const rb::Vec2 lifted = landed + rb::Vec2(0, c.movedPixels);
        engine.input().setMousePosition(landed);
        engine.input().setMouseButton(0, true);
        engine.frame(rbtest::kFrame);
        EXPECT_FALSE(castAt) << "nothing is picked on the press";
        // The button is already down at this point, so the helper's press only adds another held
        // frame before the move and the lift.
        drag(landed, lifted);
        EXPECT_EQ(title->text, c.picks ? "OHIO" : "Select a state!") << c.movedPixels << " px at " << c.pixelsPerPoint;
        EXPECT_EQ(picker->zoomedIn, c.picks);
        if (c.picks) {
            EXPECT_EQ(castAt, lifted) << "the tap picks where it lifted";
        }
        // Each case must do exactly one of the two things: pick and leave the view level, or tilt
        // it and pick nothing.
        EXPECT_EQ(picker->tilt() > 0, !c.picks) << "a drag tilts the view";
    }
}

TEST_F(PickerTest, ADragThatComesBackToWhereItLandedIsStillADrag) {
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    // The pointer goes 40 pixels away and returns, so the distance between landing and lift is
    // zero. Having once gone beyond the limit is what makes it a drag.
    drag({640, 360}, std::vector<rb::Vec2>{{640, 400}, {640, 360}});
    EXPECT_EQ(title->text, "Select a state!");
    EXPECT_FALSE(castAt);
}

TEST_F(PickerTest, ADragTurnsTheViewAboutThePointOfTheMapUnderIt) {
    const rb::Vec2 from{640, 300};
    drag(from, from + rb::Vec2(0, 100));  // up the screen: tilted by 30 degrees
    EXPECT_FLOAT_EQ(picker->tilt(), 30);
    // The camera swings on a circle about the point it looks at: that point stays at the origin
    // and the distance stays 7.7. At 30 degrees this puts the camera at about y 6.67 and z -3.85.
    EXPECT_NEAR(glm::distance(groundUnderView(), rb::Vec3(0, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(cameraPosition()), kOverview.y, 1e-4f);
    EXPECT_LT(cameraPosition().z, 0) << "the camera moved down the screen, looking up it";
    // The sideways part spins the view and the upward part tilts it. A thousand pixels are far
    // more than the tilt allows, so it must stop at the limit.
    drag(from, from + rb::Vec2(-1000, 1000));  // spun, and tilted no further than the limit
    EXPECT_FLOAT_EQ(picker->tilt(), TouchHandlerStateSelect::kMaxTiltDegrees);
    EXPECT_NE(picker->yaw(), 0);
    EXPECT_NEAR(glm::distance(groundUnderView(), rb::Vec3(0, 0, 0)), 0, 1e-4f);
    // A tap glides the turned view onto the state, which then lies in the middle of the view.
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    // With the hit faked, the screen position doesn't decide what is picked, so a corner serves as
    // well as the state itself.
    tapScreen({1, 1});
    rbtest::runFrames(engine, 120);
    EXPECT_NEAR(glm::distance(groundUnderView(), rb::Vec3(2, 0, 1)), 0, 1e-3f);
    // Zooming out turns the view back level as it glides up.
    picker->zoomToogle();
    rbtest::runFrames(engine, 120);
    // Compared exactly: the turn has to end at zero and not merely come close to it.
    EXPECT_EQ(picker->tilt(), 0);
    EXPECT_EQ(picker->yaw(), 0);
    EXPECT_NEAR(glm::distance(cameraPosition(), kOverview), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(picker->camera->transform().forward(), rb::Vec3(0, -1, 0)), 1, 1e-6f);
}

TEST_F(PickerTest, APinchZoomsBetweenTheZoomButtonsHeightsAndPicksNothing) {
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    rb::Input& in = engine.input();
    // Two fingers `gap` pixels apart about the middle of the screen, a frame at each gap.
    const auto pinchThrough = [&](std::vector<float> gaps) {
        for (const float gap : gaps) {
            in.setTouch(1, {640 - gap / 2, 360}, true);
            in.setTouch(2, {640 + gap / 2, 360}, true);
            engine.frame(rbtest::kFrame);
        }
    };
    pinchThrough({100, 150, 200});
    // The height changes by the old gap over the new one: 7.7 * 100 / 200 = 3.85.
    EXPECT_NEAR(cameraPosition().y, kOverview.y / 2, 1e-3f) << "fingers twice as far apart: half the height";
    pinchThrough({400, 1200});
    // Another doubling of the gap would already give about 1.9, so the lower limit has to hold the
    // camera.
    EXPECT_FLOAT_EQ(cameraPosition().y, TouchHandlerStateSelect::kZoomedInHeight);
    pinchThrough({1100, 300, 20});
    EXPECT_FLOAT_EQ(cameraPosition().y, kOverview.y);
    pinchThrough({40});
    in.setTouch(2, {660, 360}, false);
    in.setTouch(1, {620, 360}, false);
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(title->text, "Select a state!");
    EXPECT_FALSE(picker->zoomedIn);
    // The scroll wheel zooms the same way.
    in.addScroll(0.5f);
    engine.frame(rbtest::kFrame);
    EXPECT_LT(cameraPosition().y, kOverview.y);
}

TEST_F(PickerTest, ATapAfterAPinchGlidesOnFromWhereTheCameraIsSeen) {
    rb::Input& in = engine.input();
    for (const float gap : {100.0f, 200.0f}) {
        in.setTouch(1, {640 - gap / 2, 360}, true);
        in.setTouch(2, {640 + gap / 2, 360}, true);
        engine.frame(rbtest::kFrame);
    }
    // The fingers lift where they last were, 200 pixels apart, so the lift itself adds no pinch.
    in.setTouch(2, {740, 360}, false);
    in.setTouch(1, {540, 360}, false);
    engine.frame(rbtest::kFrame);
    const rb::Vec3 pinched = cameraPosition();
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    tapScreen({640, 360});
    // The pinch left the camera at about 3.85. A glide that started again from the overview would
    // show up here as a jump of nearly 4 units, against the 0.083 allowed.
    EXPECT_LE(glm::distance(cameraPosition(), pinched), 5 * rbtest::kFrame + 1e-4f) << "no jump back up";
    rbtest::runFrames(engine, 120);
    EXPECT_NEAR(glm::distance(cameraPosition(), rb::Vec3(2, 3, 1)), 0, 1e-4f);
}

TEST_F(PickerTest, ATapOnTheBannerIsNoMapTouch) {
    auto& ads = engine.addSystem(std::make_unique<rb::Ads>());
    session.menuServices().requestBanner();  // again, now that there are ads to show it
    rbtest::runFrames(engine, 40);  // it loads in half a second
    ASSERT_EQ(ads.visibleBanners().size(), 1u);
    // The banner sits at the bottom and y grows upwards, so max.y is its top edge. The two taps
    // fall one pixel on either side of it.
    const rb::Rect banner = ads.bannerRect(*GameSession::of(engine).ads().bannerView, engine.screenSize());
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    tapScreen({640, banner.max.y - 1});
    EXPECT_EQ(title->text, "Select a state!");
    tapScreen({640, banner.max.y + 1});
    EXPECT_EQ(title->text, "OHIO");
}

TEST_F(PickerTest, ASecondTouchGlidesStraightOnAtZoomHeight) {
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    tapScreen({1, 1});
    rbtest::runFrames(engine, 120);  // 2 s: well past the 4.7 units down
    EXPECT_NEAR(glm::distance(cameraPosition(), rb::Vec3(2, 3, 1)), 0.0f, 1e-4f);
    // The map scene keeps the handler at the zoom height, so the touch's own frame stays level too.
    picker->transform().setPosition({0, 3, 0});
    fakeHit({{"IOWA", {-1, 0.1f, 2}}});
    tapScreen({1, 1});
    EXPECT_EQ(title->text, "IOWA");
    // The way from (2, 3, 1) to (-1, 3, 2) is about 3.2 units and these frames cover less than
    // one, so the camera is still at full speed throughout and each step can be compared with the
    // same length.
    for (int i = 0; i < 10; ++i) {
        const rb::Vec3 before = cameraPosition();
        engine.frame(rbtest::kFrame);
        EXPECT_NEAR(cameraPosition().y, 3.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(before, cameraPosition()), 5 * rbtest::kFrame, 1e-4f);
    }
}

TEST_F(PickerTest, TheZoomButtonGlidesBackUp) {
    fakeHit({{"OHIO", {2, 0.1f, 1}}});
    tapScreen({1, 1});
    rbtest::runFrames(engine, 120);
    rbtest::LogCapture cap;
    // Clicking the button, not calling the method, also tests the binding by name.
    picker->zoombutton->click();
    EXPECT_EQ(cap.lines, (std::vector<std::string>{std::string(38, '*')}));
    EXPECT_FALSE(picker->zoomedIn);
    EXPECT_FALSE(zoomButtonShown());
    EXPECT_TRUE(sound(1).isPlaying());
    // The new target is checked only after a frame has run, whereas the flag, the button and the
    // sound change within the click itself.
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(picker->targetPosition, kOverview);
    rbtest::runFrames(engine, 120);
    EXPECT_NEAR(glm::distance(cameraPosition(), kOverview), 0.0f, 1e-4f);
}

TEST_F(PickerTest, LeavingAnnouncesThePickedStateAndLoadsTheSelectionHalfASecondLater) {
    session.campaign().currentState = state("NEW-YORK");  // as the map sets it from the title
    sound(0).setTime(21.25f);
    picker->showSelectFighterScreen();
    EXPECT_EQ(picker->bigmessage->text, "Clash in NEW-YORK");
    EXPECT_TRUE(picker->bigmessage->gameObject().activeSelf());
    EXPECT_TRUE(sound(1).isPlaying());
    // The selection screen resumes its music from this value, so the tune carries on across the
    // change of scene.
    EXPECT_FLOAT_EQ(session.campaign().lastMenuMusicTime, 21.25f);
    EXPECT_TRUE(session.ads().bannerView->isDestroyed());
    EXPECT_EQ(analyticsLines().back(), "event State Played NEW-YORK");
    // The frame counts leave a margin of one on each side of the half second: 29 frames are too
    // few, 31 are enough.
    rbtest::runFrames(engine, 29);  // 0.483 s
    EXPECT_EQ(engine.scene()->name(), "pickerTest");
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(engine.scene()->name(), "charSelect");
}

TEST_F(PickerTest, LeavingWithoutAPickAnnouncesARandomState) {
    picker->showSelectFighterScreen();
    ASSERT_NE(session.campaign().currentState, nullptr);
    EXPECT_EQ(picker->bigmessage->text, "Clash in " + session.campaign().currentState->name);
    // Looking the name up again must give the same pointer, which shows that the random state is
    // an entry of the table and not a copy.
    EXPECT_EQ(state(session.campaign().currentState->name), session.campaign().currentState);
}

TEST(PickerRandomState, EveryStateOfTheTableIsPossible) {
    GameSession session;
    // Fills the table that randomState draws from, so it has to come first.
    session.campaign().setupStates();
    // A fixed seed makes the draws the same in each run. With even odds, 2000 draws would miss a
    // given state with a chance of 0.98 to the power 2000, which is practically nil.
    rb::Random::seed(11);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(session.campaign().randomState()->name);
    EXPECT_EQ(seen.size(), 50u);
}
