// The window on a desktop, worked out on a fake display: it comes back exactly where it was left
// (no creeping down by a title bar at every start), a first window fits the usable area with its
// frame and sits centred in it, and the settings screen offers only the sizes the display has room
// for.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "screens/settings/SettingsPanelScript.h"
#include "platform/app/WindowPlacement.h"
#include "platform/core/GameObject.h"
#include "platform/services/SettingsStore.h"

namespace {

// A laptop's 1366x768 display with a 48 px panel along the bottom, and the borders a common
// window manager draws: a 20 px title bar, 1 px sides and a 5 px handle along the bottom.
constexpr rb::ScreenBox kLaptop{0, 0, 1366, 720};
constexpr rb::FrameBorders kBorders{20, 1, 5, 1};

// What a window manager does with a window that asks for a place: its frame goes there, and the
// window's inside, which the game reads back, lies the borders further in.
rb::ScreenPoint insideOfFrameAt(rb::ScreenPoint corner, const rb::FrameBorders& b) { return {corner.x + b.left, corner.y + b.top}; }

}  // namespace

TEST(WindowPlacement, AWindowComesBackWhereItWasLeftRunAfterRun) {
    const rb::ScreenPoint left{300, 200};  // where the player dragged the frame
    rb::ScreenPoint remembered = left;
    for (int run = 0; run < 5; ++run) {
        const rb::ScreenPoint inside = insideOfFrameAt(remembered, kBorders);
        remembered = rb::frameCorner(inside, kBorders);
        EXPECT_EQ(remembered, left) << "run " << run;
    }
}

TEST(WindowPlacement, AWindowOptionLargerThanTheDisplayIsCutToItsRoomWithAWarning) {
    constexpr rb::ScreenBox kDisplay{0, 0, 1600, 900};
    const rb::ScreenSize got = rb::clampWindow({1920, 1080}, kDisplay, kBorders);
    EXPECT_EQ(got, (rb::ScreenSize{1598, 875})) << "each side cut to the room, title bar and borders included";
    EXPECT_TRUE(rb::windowFits(got, kDisplay, kBorders));
    EXPECT_EQ(rb::clampWindow({1920, 600}, kDisplay, kBorders), (rb::ScreenSize{1598, 600})) << "only the side too long";
    EXPECT_EQ(rb::clampWarning({1920, 1080}, got),
              "--window 1920x1080 is larger than the display's usable area; the window is 1598x875");
}

TEST(WindowPlacement, TheFirstWindowFitsTheUsableAreaTitleBarIncluded) {
    const rb::ScreenSize size = rb::fitWindow({1280, 720}, kLaptop, kBorders);
    EXPECT_EQ(size, (rb::ScreenSize{1235, 695})) << "16:9 still, as tall as the panel and the title bar allow";
    EXPECT_TRUE(rb::windowFits(size, kLaptop, kBorders));
    const rb::ScreenPoint corner = rb::centredFrame(size, kLaptop, kBorders);
    EXPECT_EQ(corner, (rb::ScreenPoint{64, 0}));
    EXPECT_LE(corner.y + kBorders.top + size.height + kBorders.bottom, kLaptop.height) << "clear of the panel";

    constexpr rb::ScreenBox kLargeDisplay{0, 0, 1920, 1050};
    EXPECT_EQ(rb::fitWindow({1280, 720}, kLargeDisplay, kBorders), (rb::ScreenSize{1280, 720})) << "a fitting size stays";
    EXPECT_EQ(rb::centredFrame({1280, 720}, kLargeDisplay, kBorders), (rb::ScreenPoint{319, 152}));

    constexpr rb::ScreenBox kPanelOnTop{0, 32, 1024, 568};  // a 1024x600 netbook with a top panel
    const rb::ScreenSize small = rb::fitWindow({1280, 720}, kPanelOnTop, rb::kAssumedBorders);
    EXPECT_TRUE(rb::windowFits(small, kPanelOnTop, rb::kAssumedBorders));
    EXPECT_GE(rb::centredFrame(small, kPanelOnTop, rb::kAssumedBorders).y, 32) << "the title bar is never under the panel";
    EXPECT_EQ(rb::fitWindow({1280, 720}, {0, 0, 200, 100}, kBorders), rb::kSmallestWindow);
}

TEST(WindowPlacement, AFrameThatLeftTheUsableAreaIsMovedTheLeastToComeBack) {
    const rb::ScreenSize size{1235, 695};
    struct Case {
        rb::ScreenPoint corner, kept;
    };
    const Case cases[] = {
        {{64, 0}, {64, 0}},        // inside: untouched
        {{200, 100}, {129, 0}},    // over the right edge and the panel
        {{-50, -30}, {0, 0}},      // above and left of the area
    };
    for (const Case& c : cases) EXPECT_EQ(rb::keptInside(c.corner, size, kLaptop, kBorders), c.kept);
    EXPECT_EQ(rb::keptInside({500, 300}, {1600, 900}, kLaptop, kBorders), (rb::ScreenPoint{0, 0}))
        << "larger than the area: its top-left, with the title bar, stays reachable";
}

TEST(SettingsWindowSizes, OnlySizesTheDisplayHasRoomForAreOffered) {
    using Size = SettingsPanelScript::WindowSize;
    const auto list = [](std::optional<rb::WindowRoom> room) {
        std::vector<std::pair<int, int>> out;
        for (const Size& s : SettingsPanelScript::offeredSizes(room)) out.emplace_back(s.width, s.height);
        return out;
    };
    using L = std::vector<std::pair<int, int>>;
    EXPECT_EQ(list(std::nullopt), (L{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {1440, 900}}));
    EXPECT_EQ(list(rb::WindowRoom{1918, 1045}), (L{{1280, 720}, {1600, 900}, {1024, 768}, {1440, 900}}))
        << "1920x1080 needs room for its title bar too";
    EXPECT_EQ(list(rb::WindowRoom{1598, 875}), (L{{1280, 720}, {1024, 768}}));
    EXPECT_EQ(list(rb::WindowRoom{1364, 695}), (L{{1235, 695}})) << "none fits: the largest of 16:9 that does";
}

namespace {

class SettingsWindowButton : public rbtest::GameTest {};

}  // namespace

TEST_F(SettingsWindowButton, GoesRoundTheSizesThatFitAndNoOther) {
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    rbtest::runFrames(engine, 2);
    rb::SettingsStore& store = *rb::settingsStore();
    store.setWindowRoom(rb::WindowRoom{1598, 875});  // a 1600x900 display's room, less the frame
    SettingsPanelScript* panel = nullptr;
    engine.scene()->forEachObject([&](rb::GameObject& o) {
        if (auto* p = o.getComponent<SettingsPanelScript>()) panel = p;
    });
    ASSERT_NE(panel, nullptr);
    std::vector<std::pair<int, int>> visited;
    for (int press = 0; press < 4; ++press) {
        panel->nextWindowSize();
        engine.frame(rbtest::kFrame);
        visited.emplace_back(store.settings().windowWidth, store.settings().windowHeight);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{1024, 768}, {1280, 720}, {1024, 768}, {1280, 720}}));
}
