// The frame counter and the line that progress cannot be saved sit over the interface: on every
// screen of the game, at every window shape, with every panel of the screen open at once, they
// never cover a button, a hold button or the stick. The notices (no sound device, a shared result,
// saving fails) take places the same way, clear of the controls, the map's electoral bar and its
// line of news, at every window shape.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include <functional>

#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ClearSpot.h"

namespace {

class Badges : public rbtest::GameTest {
protected:
    // Every control of the scene, shown or hidden (whichever panel is open, the badges stay
    // clear), but for the covers behind dialogs, which catch the taps around them.
    std::vector<rb::Rect> everyControl(rb::Vec2 screen) const {
        std::vector<rb::Rect> out;
        engine.scene()->forEachObject([&](rb::GameObject& o) {
            const auto* rt = o.getComponent<rb::RectTransform>();
            if (!rt || !(o.getComponent<rb::Button>() || o.getComponent<rb::HoldButton>() || o.getComponent<rb::Joystick>()))
                return;
            const rb::Rect r = rt->screenRect(screen);
            if (!rb::coversScreen(r, screen)) out.push_back(r);
        });
        return out;
    }
};

std::string sizeName(rb::Vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

}  // namespace

TEST_F(Badges, NeitherCoversAControlOnAnyScreen) {
    const rb::Vec2 shapes[] = {{1280, 720}, {1920, 1080}, {1280, 800}, {1024, 768}, {800, 600}, {2560, 1080}};
    for (const char* scene : {"mainMenu", "privacyScene", "map", "charSelect", "fightScene"}) {
        if (std::string(scene) == "fightScene") DirectStart::request(GameSession::of(engine), "Marisol", "Emmerich", "OHIO");
        ASSERT_TRUE(engine.loadSceneNow(scene)) << scene;
        rbtest::runFrames(engine, 3);
        for (const rb::Vec2 screen : shapes) {
            SCOPED_TRACE(std::string(scene) + " at " + sizeName(screen));
            const float ppp = std::max(1.0f, screen.y / 720.0f);
            std::vector<rb::Rect> controls = everyControl(screen);
            ASSERT_FALSE(controls.empty());
            const rb::Rect fps = rb::fpsCounterRect(screen, ppp, controls);
            for (const rb::Rect& c : controls) EXPECT_FALSE(rb::overlaps(fps, c));
            controls.push_back(fps);
            const rb::Rect notice = rb::edgeNoticeRect(screen, ppp, screen.x * 0.45f, controls);
            for (const rb::Rect& c : controls) EXPECT_FALSE(rb::overlaps(notice, c));
        }
    }
}

TEST(ClearSpot, TheCounterKeepsTheTopLeftCornerUnlessAControlIsThere) {
    const rb::Vec2 screen{1280, 720};
    const rb::Rect topLeft = rb::fpsCounterRect(screen, 1, {});
    EXPECT_EQ(topLeft.min, rb::Vec2(6, 692));
    const rb::Rect back{{25, 640}, {195, 700}};  // a Back button near the corner
    const rb::Rect moved = rb::fpsCounterRect(screen, 1, {back});
    EXPECT_EQ(moved.max, rb::Vec2(1274, 714)) << "to the top-right corner";
    const rb::Rect topRight{{1100, 640}, {1280, 720}};
    EXPECT_EQ(rb::fpsCounterRect(screen, 1, {back, topRight}).min, rb::Vec2(6, 6)) << "then the bottom-left";
    EXPECT_FALSE(rb::overlaps(back, rb::Rect{{195, 640}, {300, 700}})) << "rectangles that only touch do not overlap";
}

TEST_F(Badges, NoticesNeverCoverAControlTheElectoralBarOrTheNewsLine) {
    const rb::Vec2 shapes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {1280, 800}, {1024, 768}, {800, 600},
                               {640, 480},  {2560, 1080}, {3440, 1440}, {1080, 1350}, {720, 1280}};
    struct Screen {
        const char* scene;
        std::function<void()> open;  // what stands on it: a dialog, the pause, the result
    };
    const auto click = [&](const char* name) {
        engine.system<rb::UiSystem>()->clickByName(*engine.scene(), name);
        rbtest::runFrames(engine, 2);
    };
    const auto toBout = [&] { DirectStart::request(GameSession::of(engine), "Marisol", "Emmerich", "OHIO"); };
    const std::vector<Screen> screens = {
        {"mainMenu", [] {}},
        {"mainMenu", [&] { click("SettingsButton"); }},
        {"mainMenu", [&] { click("QuitButton"); }},
        {"map", [&] {
             // Results waiting: the news line stands above them.
             engine.scene()->forEachObject([](rb::GameObject& o) {
                 if (o.name() == "WaitingResults") o.setActive(true);
             });
             rbtest::runFrames(engine, 1);
         }},
        {"charSelect", [] {}},
        {"fightScene", [&] {
             for (int f = 0; f < 600 && !engine.scene()->find("PauseButton"); ++f) engine.frame(rbtest::kFrame);
             press(rb::Key::Escape);
         }},
        {"fightScene", [&] {
             auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
             director->fighter2().health = 0;
             director->gameOver();
             rbtest::runFrames(engine, 3);
         }},
    };
    for (const Screen& on : screens) {
        if (std::string(on.scene) == "fightScene") toBout();
        ASSERT_TRUE(engine.loadSceneNow(on.scene)) << on.scene;
        rbtest::runFrames(engine, 3);
        on.open();
        std::vector<const rb::GameObject*> marked;  // on the map: the bar, the news line, the waiting line, the title
        engine.scene()->forEachObject([&](rb::GameObject& o) {
            if (o.getComponent<rb::KeepClear>() && o.parent()->activeInHierarchy()) marked.push_back(&o);
        });
        if (std::string(on.scene) == "map") {
            EXPECT_EQ(marked.size(), 4u);
        }
        for (const rb::Vec2 screen : shapes) {
            SCOPED_TRACE(std::string(on.scene) + " at " + sizeName(screen));
            engine.setScreenSize(screen);
            rbtest::runFrames(engine, 1);
            const float ppp = std::max(1.0f, screen.y / 720.0f);
            // As the painter places them: the counter, the sound or share notice, the save line.
            std::vector<rb::Rect> avoid = rb::keptClearRects(*engine.scene(), screen);
            std::vector<rb::Rect> keep = rb::controlRects(*engine.scene(), screen);
            for (const rb::GameObject* o : marked) keep.push_back(o->getComponent<rb::RectTransform>()->screenRect(screen));
            const rb::Rect fps = rb::fpsCounterRect(screen, ppp, avoid);
            avoid.push_back(fps);
            const rb::Rect sound = rb::noticeRect(screen, ppp, {420 * ppp, 48 * ppp}, avoid);
            avoid.push_back(sound);
            // A long data folder's line, at most 70% of the width as the painter cuts it.
            const rb::Rect save = rb::edgeNoticeRect(screen, ppp, std::min(480 * ppp, screen.x * 0.7f), avoid);
            for (const rb::Rect& k : keep) {
                EXPECT_FALSE(rb::overlaps(sound, k)) << "the no-sound notice";
                EXPECT_FALSE(rb::overlaps(save, k)) << "the save line";
            }
            EXPECT_FALSE(rb::overlaps(sound, save));
            for (const rb::Rect& r : {sound, save}) {
                EXPECT_GE(r.min.x, 0);
                EXPECT_GE(r.min.y, 0);
                EXPECT_LE(r.max.x, screen.x);
                EXPECT_LE(r.max.y, screen.y);
            }
        }
        engine.setScreenSize({1280, 720});
    }
}
