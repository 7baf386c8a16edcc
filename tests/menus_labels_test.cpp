// The states' names over the map: the model's labels, which form shows at which height, names that
// would cover a larger state's name or leave the screen, and where the map camera puts them.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "screens/map/StateLabelLayout.h"
#include "screens/map/StateLabels.h"
#include "platform/assets/ModelLabels.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace {

// The scene's model and its labels are both loaded from this one path, so the names and the map
// under them belong together.
constexpr const char* kMap = "../map/usmap";
// At this size one canvas unit is one pixel, which lets the tests compare label positions directly
// with projected screen points.
const rb::Vec2 kScreen{1280, 720};

// Left, bottom, right and top in pixels, with y growing upwards.
rb::Rect box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y1}}; }

}  // namespace

TEST(StateLabelLayout, ShowsOnlyLabelsInFrontOnScreenAndClearOfBetterOnes) {
    struct Case {
        const char* what;
        // Earlier entries claim their room first. A candidate counts as in front of the camera
        // unless its second value says false.
        std::vector<menus::LabelCandidate> byPriority;
        std::vector<bool> shown;
    };
    // In the third case the boxes share x 40 to 50 and y 20 to 30, so the second is dropped. In
    // the fourth the first box starts at x -20 and is hidden, so the second may use the same spot,
    // even though it touches the screen's left edge. The last two pass the 1280 by 720 screen by
    // 10 pixels and by 1.
    const std::vector<Case> cases = {
        {"apart", {{box(10, 10, 50, 30)}, {box(60, 10, 100, 30)}}, {true, true}},
        {"edge to edge is not covering", {{box(10, 10, 50, 30)}, {box(50, 10, 90, 30)}}, {true, true}},
        {"the later one gives way", {{box(10, 10, 50, 30)}, {box(40, 20, 80, 40)}}, {true, false}},
        {"a hidden one takes no room", {{box(-20, 10, 30, 30)}, {box(0, 10, 40, 30)}}, {false, true}},
        {"behind the camera", {{box(10, 10, 50, 30), false}}, {false}},
        {"past the right edge", {{box(1250, 10, 1290, 30)}}, {false}},
        {"past the top", {{box(10, 700, 50, 721)}}, {false}},
    };
    for (const Case& c : cases) EXPECT_EQ(menus::placeLabels(c.byPriority, kScreen), c.shown) << c.what;
    // Under a button: left out, and the next one may take the spot's neighbourhood.
    EXPECT_EQ(menus::placeLabels({{box(10, 10, 50, 30)}, {box(60, 10, 100, 30)}}, kScreen, {box(0, 0, 55, 40)}),
              (std::vector<bool>{false, true}));
}

TEST(StateLabelLayout, PostalCodesFromAfarFullNamesUpClose) {
    // These are the two camera heights used by the scene tests below: 7.7 zoomed out and 3.0
    // zoomed in. The change of form lies somewhere between them.
    EXPECT_EQ(menus::labelFormAt(7.7f), menus::LabelForm::Short);
    EXPECT_EQ(menus::labelFormAt(3.0f), menus::LabelForm::Title);
    const rb::Rect wide = menus::labelBox({100, 50}, "Kansas", 20), narrow = menus::labelBox({100, 50}, "KS", 20);
    EXPECT_GT(wide.size().x, narrow.size().x);
    // The point given is the middle of the box, so a longer name spreads equally to both sides of
    // its state.
    EXPECT_EQ((wide.min + wide.max) * 0.5f, rb::Vec2(100, 50));
}

TEST(ModelLabels, TheMapNamesEveryStateInTableOrder) {
    const auto labels = rb::loadModelLabels(kMap);
    // The size is asserted first because the next checks read entry 0.
    ASSERT_EQ(labels.size(), 50u);
    EXPECT_EQ(labels[0].state, "ALABAMA");
    EXPECT_EQ(labels[0].shortName, "AL");
    EXPECT_EQ(labels[0].title, "Alabama");
    for (const auto& l : labels) {  // inside the zoom rectangle, just above the map
        EXPECT_GT(l.position.x, -4.5f) << l.state;
        EXPECT_LT(l.position.x, 5.5f) << l.state;
        EXPECT_GT(l.position.y, 0.08f) << l.state;
    }
}

TEST(ModelLabels, AMissingModelHasNone) {
    // The capture has to exist before the load, or the message would be missed.
    rbtest::LogCapture log;
    EXPECT_TRUE(rb::loadModelLabels("no-such-model").empty());
    EXPECT_TRUE(log.contains("Model not found: no-such-model"));
}

class StateLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rbtest::loadScene(engine, "labelsTest", [this](rb::Scene& s) {
            camera = &s.createObject("Main Camera");
            camera->transform().setPosition({0, 7.7f, 0});
            // Turned 90 degrees about x, the camera looks straight down, so a label's x and z
            // decide where it falls on the screen.
            camera->transform().setEulerAngles({90, 0, 0});
            camera->addComponent<rb::Camera>();
            rb::GameObject& root = s.createObject("USMap");
            rb::loadModelInto(root, kMap);
            labels = &s.createObject("StateLabels").addComponent<StateLabels>();
            labels->model = kMap;
            labels->mapRoot = &root;
        });
        // The labels are placed during a frame, so one runs before any test reads them.
        rbtest::runFrames(engine, 1);
    }
    const StateLabels::Label& label(const std::string& state) const {
        for (const auto& l : labels->labels())
            if (l.state == state) return l;
        // With no label to return a reference to, throwing makes the test fail and names the state
        // that was asked for.
        throw std::runtime_error("no label " + state);
    }
    // The label's centre on screen, in pixels (the canvas scale is 1 at 1280 x 720).
    static rb::Vec2 centreOf(const StateLabels::Label& l) {
        return l.object->getComponent<rb::RectTransform>()->anchoredPosition;
    }

    // The engine owns the scene, and the pointers below lead into that scene.
    rb::Engine engine;
    rb::GameObject* camera = nullptr;
    StateLabels* labels = nullptr;
};

TEST_F(StateLabelsTest, ZoomedOutCodesSitWhereTheCameraSeesTheStates) {
    const auto& kansas = label("KANSAS");
    ASSERT_TRUE(kansas.object->activeSelf());
    EXPECT_EQ(kansas.text->text, "KS");
    // The expected place comes from the camera itself, so the test holds for any map position and
    // checks only that the label follows the projection.
    const rb::Vec3 seen = camera->getComponent<rb::Camera>()->worldToScreenPoint(kansas.position, kScreen);
    EXPECT_NEAR(centreOf(kansas).x, seen.x, 0.01f);
    EXPECT_NEAR(centreOf(kansas).y, seen.y, 0.01f);
    // The component keeps its labels by size, so that large states claim room first, unlike the
    // model's list, which starts with Alabama.
    EXPECT_EQ(labels->labels().front().state, "TEXAS");  // the largest on the map (Alaska is inset smaller)
}

TEST_F(StateLabelsTest, NoTwoShownNamesCoverEachOtherAndMostStatesAreNamed) {
    int shown = 0;
    std::vector<rb::Rect> boxes;
    for (const auto& l : labels->labels()) {
        if (!l.object->activeSelf()) continue;
        ++shown;
        const auto* r = l.object->getComponent<rb::RectTransform>();
        // The box is rebuilt from its centre and size, half the size to each side.
        boxes.push_back({r->anchoredPosition - r->sizeDelta * 0.5f, r->anchoredPosition + r->sizeDelta * 0.5f});
    }
    // Hiding every name would also avoid overlaps, so at least 40 of the 50 must be showing.
    EXPECT_GE(shown, 40);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart when one ends before the other begins on either axis. Touching
            // edges are allowed, as in placeLabels.
            const bool apart = boxes[i].max.x <= boxes[j].min.x || boxes[j].max.x <= boxes[i].min.x ||
                               boxes[i].max.y <= boxes[j].min.y || boxes[j].max.y <= boxes[i].min.y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
}

TEST_F(StateLabelsTest, ZoomedInTheFullNameSitsUnderTheCamera) {
    const auto& kansas = label("KANSAS");
    // Placing the camera at the label's own x and z should bring the name to the middle of the
    // screen, 640 by 360. The height of 3.0 calls for the full name.
    camera->transform().setPosition({kansas.position.x, 3.0f, kansas.position.z});
    rbtest::runFrames(engine, 1);
    ASSERT_TRUE(kansas.object->activeSelf());
    EXPECT_EQ(kansas.text->text, "Kansas");
    // The shadow is a separate text, so it has to change form together with the name.
    EXPECT_EQ(kansas.shadow->text, "Kansas");
    EXPECT_NEAR(centreOf(kansas).x, 640, 0.5f);
    EXPECT_NEAR(centreOf(kansas).y, 360, 0.5f);
    EXPECT_FALSE(label("ALASKA").object->activeSelf());  // far off screen
}
