// Two whole roads in a real window (SDL's offscreen driver), from the main screen to the win
// report, with nothing but what a player presses: one by keyboard events pushed into SDL's queue,
// one by a virtual SDL game controller. Each road's moves pick the state and both candidates; the
// report the game sends to a local test server names that state and the player's party. A
// full-screen advertisement that shows on the way is closed by the road's own press, as a player
// closes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HttpTestServer.h"
#include "data/GameSession.h"
#include "screens/selection/SelectPlayerSceneScript.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/Ads.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kSettleSeconds = 0.6f;      // of game time on a screen before the next press
constexpr long kFramesBetweenMoves = 12;    // drawn frames, at the 60 a second the road caps them to
constexpr auto kRoadDeadline = std::chrono::seconds(240);  // wall time; a loaded machine is slow

std::string sceneName(const rb::Engine& e) { return e.scene() ? e.scene()->name() : std::string(); }

std::string focusedButton(rb::Engine& e) {
    const auto* ui = e.system<rb::UiSystem>();
    const rb::Button* b = ui ? ui->focused() : nullptr;
    return b ? b->gameObject().name() : std::string();
}

template <class T>
T* component(rb::Engine& e, const char* object) {
    rb::GameObject* o = e.scene() ? e.scene()->find(object) : nullptr;
    return o ? o->getComponent<T>() : nullptr;
}

// The map's key focus, empty elsewhere.
std::string mapFocus(rb::Engine& e) {
    const auto* picker = component<TouchHandlerStateSelect>(e, "3DTouchHandler");
    return picker ? picker->focusedState() : std::string();
}

std::string mapTitle(rb::Engine& e) {
    const auto* t = component<rb::Text>(e, "StateTitle");
    return t ? t->text : std::string();
}

int selectionStep(rb::Engine& e) {
    const auto* s = component<SelectPlayerSceneScript>(e, "SelectPlayerScene");
    return s ? s->menustate : -1;
}

bool settledOn(rb::Engine& e, const char* scene) {
    return sceneName(e) == scene && e.time().levelTime > kSettleSeconds;
}

// One press of the road: what must be on screen first, then the press itself.
struct Move {
    std::string what;
    std::function<bool(rb::Engine&)> ready;
    std::function<void(bool down)> press;  // down, and on a later frame up
};

// The road of moves, played at the start of each drawn frame; once they are done it waits for the
// win report and ends the game.
class Road {
public:
    // `closeAd` is the road's press that closes a full-screen advertisement wherever one shows.
    Road(std::vector<Move> moves, std::function<void(bool)> closeAd, const rbtest::HttpTestServer& server)
        : moves_(std::move(moves)), closeAd_{"close the advertisement", {}, std::move(closeAd)}, server_(server) {}

    void frame(rb::Engine& e, long f) {
        if (Clock::now() - start_ > kRoadDeadline) {
            ADD_FAILURE() << "the road stood still at: " << (next_ < moves_.size() ? moves_[next_].what : "the report")
                          << " (scene " << sceneName(e) << ", focus " << focusedButton(e) << mapFocus(e)
                          << (e.system<rb::UiSystem>()->focusVisible() ? ", shown)" : ", hidden)");
            e.requestQuit();
            return;
        }
        if (held_) {
            held_->press(false);
            held_ = nullptr;
            lastMove_ = f;
            return;
        }
        if (const rb::Ads* ads = e.system<rb::Ads>(); ads && ads->shownInterstitial()) {
            if (f - lastMove_ < kFramesBetweenMoves) return;
            closeAd_.press(true);
            held_ = &closeAd_;
            return;
        }
        if (next_ == moves_.size()) {
            if (reported()) {
                GameSession& s = GameSession::of(e);
                player1 = s.campaign().selectedPlayer1 ? s.campaign().selectedPlayer1->name : "";
                player2 = s.campaign().selectedPlayer2 ? s.campaign().selectedPlayer2->name : "";
                if (const auto* line = component<rb::Text>(e, "PointLine")) pointLine = line->text;
                e.requestQuit();
            }
            return;
        }
        Move& m = moves_[next_];
        if (f - lastMove_ < kFramesBetweenMoves || !m.ready(e)) return;
        m.press(true);
        held_ = &m;
        ++next_;
    }

    std::string report() const {
        for (const std::string& t : server_.targets())
            if (t.find("/savewin.php?") != std::string::npos) return t;
        return {};
    }
    bool finished() const { return next_ == moves_.size(); }

    std::string player1, player2;  // the candidates the session held at the end
    std::string pointLine;         // the result screen's line at the report

private:
    bool reported() const { return !report().empty(); }

    std::vector<Move> moves_;
    Move closeAd_;
    const rbtest::HttpTestServer& server_;
    std::size_t next_ = 0;
    Move* held_ = nullptr;
    long lastMove_ = 0;
    Clock::time_point start_ = Clock::now();
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RB_ROAD_WINDOW=1 with a DISPLAY plays the roads in a real window, for a person to watch.
        if (!std::getenv("RB_ROAD_WINDOW")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("rb-road-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir_);
        registerGameScenes();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }

    // Plays the road in a window until the report, at most a few minutes of drawn frames.
    void play(Road& road, const std::function<void(rb::Engine&, long)>& before = {}) {
        rb::Options o;
        o.dataDir = dataDir_;
        o.server = server.base();
        o.windowGiven = true;
        o.windowWidth = 960;
        o.windowHeight = 540;
        o.fpsCapped = true;  // drawn frames at the game's own rate: the moves' spacing is in frames
        o.fps = 60;
        o.frames = 60L * 60 * 10;
        o.mute = true;
        const int status = rb::runGame(o, std::make_unique<GameSession>(), [&](rb::Engine& e, long f) {
            // SDL's queue outlives a window: what earlier tests of this process left in it (a
            // pointer move would hide the focus) is not the player's.
            if (f == 1) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (before) before(e, f);
            road.frame(e, f);
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(road.finished());
    }

    rbtest::HttpTestServer server;

private:
    std::filesystem::path dataDir_;
};

// ---- the keyboard road ------------------------------------------------------------------------

std::function<void(bool)> key(SDL_Scancode sc) {
    return [sc](bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        SDL_PushEvent(&ev);
    };
}

}  // namespace

TEST_F(RoadTest, ByKeyboardFromTheMainScreenToTheChosenStatesReport) {
    auto onMap = [](rb::Engine& e) { return settledOn(e, "map") && !mapFocus(e).empty(); };
    auto choosing = [](int step) {
        return [step](rb::Engine& e) { return settledOn(e, "charSelect") && selectionStep(e) == step && !focusedButton(e).empty(); };
    };
    Road road({{"PLAY", [](rb::Engine& e) { return settledOn(e, "mainMenu") && focusedButton(e) == "PlayButton"; },
                key(SDL_SCANCODE_RETURN)},
               // The map's focus starts in its middle, on Kansas; by borders, Nebraska, Iowa, Illinois.
               {"north to Nebraska", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "KANSAS"; }, key(SDL_SCANCODE_UP)},
               {"east to Iowa", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "NEBRASKA"; }, key(SDL_SCANCODE_RIGHT)},
               {"east to Illinois", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "IOWA"; }, key(SDL_SCANCODE_RIGHT)},
               {"pick Illinois", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "ILLINOIS"; }, key(SDL_SCANCODE_RETURN)},
               {"fight for it", [&](rb::Engine& e) { return onMap(e) && mapTitle(e) == "ILLINOIS"; }, key(SDL_SCANCODE_RETURN)},
               {"put the controls card away", [](rb::Engine& e) { return settledOn(e, "charSelect"); }, key(SDL_SCANCODE_SPACE)},
               {"pick Vorhaus", [&](rb::Engine& e) { return choosing(0)(e) && focusedButton(e) == "VorhausButton"; },
                key(SDL_SCANCODE_RETURN)},
               {"down to Marisol", choosing(1), key(SDL_SCANCODE_DOWN)},
               {"down to Osgood", [&](rb::Engine& e) { return choosing(1)(e) && focusedButton(e) == "MarisolButton"; },
                key(SDL_SCANCODE_DOWN)},
               {"pick Osgood", [&](rb::Engine& e) { return choosing(1)(e) && focusedButton(e) == "OsgoodButton"; },
                key(SDL_SCANCODE_RETURN)},
               {"play", [](rb::Engine& e) { return focusedButton(e) == "PlayButton"; }, key(SDL_SCANCODE_RETURN)}},
              key(SDL_SCANCODE_RETURN), server);
    play(road);
    EXPECT_NE(road.report().find("statename=ILLINOIS&party=republican&"), std::string::npos) << road.report();
    EXPECT_EQ(road.player1, "Emmerich Vorhaus");
    EXPECT_EQ(road.player2, "Osgood Quillfeather");
    EXPECT_EQ(road.pointLine.substr(0, road.pointLine.find('\n')), "Illinois: +1 for the Republicans.");
}

// ---- the pad road -----------------------------------------------------------------------------

namespace {

// A virtual game controller, attached on the road's first frame (the game's pads are open by
// then), its buttons and axes numbered as SDL's game-controller buttons and axes.
class VirtualPad {
public:
    ~VirtualPad() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
    }
    void attach() {
        if (joystick_) return;
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    std::function<void(bool)> button(SDL_GameControllerButton b) {
        return [this, b](bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); };
    }
    // The left stick pushed fully one way along an axis, and back to the middle.
    std::function<void(bool)> stick(SDL_GameControllerAxis a, bool negative) {
        return [this, a, negative](bool down) {
            constexpr Sint16 kFull = 32767;
            SDL_JoystickSetVirtualAxis(joystick_, a, down ? (negative ? -kFull : kFull) : 0);
        };
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

TEST_F(RoadTest, ByGamepadFromTheMainScreenToTheChosenStatesReport) {
    // The offscreen window never has the keyboard's focus, without which SDL drops pad input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    VirtualPad pad;
    auto onMap = [](rb::Engine& e) { return settledOn(e, "map") && !mapFocus(e).empty(); };
    auto choosing = [](int step, const char* focus) {
        return [step, focus](rb::Engine& e) {
            return settledOn(e, "charSelect") && selectionStep(e) == step && focusedButton(e) == focus;
        };
    };
    auto south = pad.button(SDL_CONTROLLER_BUTTON_A);
    auto down = pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Road road({{"PLAY",
                [](rb::Engine& e) {
                    return e.gamepadConnected() && settledOn(e, "mainMenu") && focusedButton(e) == "PlayButton";
                },
                south},
               // From Kansas in the middle: north by the d-pad, then east by the stick.
               {"north to Nebraska", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "KANSAS"; },
                pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP)},
               {"east to Iowa", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "NEBRASKA"; },
                pad.stick(SDL_CONTROLLER_AXIS_LEFTX, false)},
               {"pick Iowa", [&](rb::Engine& e) { return onMap(e) && mapFocus(e) == "IOWA"; }, south},
               {"fight for it", [&](rb::Engine& e) { return onMap(e) && mapTitle(e) == "IOWA"; }, south},
               {"put the controls card away", [](rb::Engine& e) { return settledOn(e, "charSelect"); },
                pad.button(SDL_CONTROLLER_BUTTON_B)},
               {"down to Marisol", choosing(0, "VorhausButton"), down},
               {"pick Marisol", choosing(0, "MarisolButton"), south},
               {"down to Osgood", choosing(1, "MarisolButton"), down},
               {"down to Dunmere", choosing(1, "OsgoodButton"), pad.stick(SDL_CONTROLLER_AXIS_LEFTY, false)},
               {"pick Dunmere", choosing(1, "DunmereButton"), south},
               {"play", [](rb::Engine& e) { return focusedButton(e) == "PlayButton"; }, south}},
              south, server);
    play(road, [&](rb::Engine&, long) { pad.attach(); });
    EXPECT_NE(road.report().find("statename=IOWA&party=democratic&"), std::string::npos) << road.report();
    EXPECT_EQ(road.player1, "Marisol Pemberly");
    EXPECT_EQ(road.player2, "Lyle Dunmere");
    EXPECT_EQ(road.pointLine.substr(0, road.pointLine.find('\n')), "Iowa: +1 for the Democrats.");
}
