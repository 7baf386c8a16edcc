#pragma once
// Shared set-up of the tests that run the real game scenes in process: a fresh data folder named
// after the test, every system the game installs (headless, a web service that refuses at once),
// a session of the engine's own, and key presses and taps stepped frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "platform/app/Runner.h"
#include "screens/GameScenes.h"

namespace rbtest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  ("rb-game-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        rb::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        options.server = "http://127.0.0.1:9";  // refuses at once
        registerGameScenes();
        rb::installSystems(engine, options);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Down on one frame, up on the next.
    void press(rb::Key k) {
        engine.input().setKey(k, true);
        engine.frame(kFrame);
        engine.input().setKey(k, false);
        engine.frame(kFrame);
    }
    // The mouse's left button down and up at a screen point (pixels from the bottom-left).
    void tap(rb::Vec2 at) {
        engine.input().setMousePosition(at);
        engine.input().setMouseButton(0, true);
        engine.frame(kFrame);
        engine.input().setMouseButton(0, false);
        engine.frame(kFrame);
    }

    std::filesystem::path dataDir;
    rbtest::GameEngine engine;
    GameSession& session = GameSession::of(engine);  // the engine's own, fresh for every test
};

}  // namespace rbtest
