#pragma once
// Shared set-up of the menu tests: an engine with the interface, physics and analytics systems, a
// session of its own with a fresh state table and roster, and the analytics lines the menus wrote.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiSystem.h"

namespace rbtest {

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  ("rb_menus_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine.setDataDir(dataDir);
        engine.addSystem(std::make_unique<rb::UiSystem>());
        engine.addSystem(std::make_unique<rb::PhysicsSystem>());
        engine.addSystem(std::make_unique<rb::Analytics>(dataDir));
        rb::Random::seed(7);
        session.campaign().setupStates();
        session.campaign().buildRoster();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::shared_ptr<State> state(const std::string& name) const { return session.campaign().stateNamed(name); }
    void setCounts(const std::string& name, int republican, int democratic) {
        state(name)->republicanCount = republican;
        state(name)->democraticCount = democratic;
    }

    // The analytics lines as "screen NAME CLASS" and "event NAME".
    std::vector<std::string> analyticsLines() const {
        std::vector<std::string> out;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            const std::string kind = j["kind"];
            out.push_back(kind == "screen" ? "screen " + j["name"].get<std::string>() + " " + j["class"].get<std::string>()
                                           : "event " + j["name"].get<std::string>());
        }
        return out;
    }

    std::filesystem::path dataDir;
    rbtest::GameEngine engine;
    GameSession& session = GameSession::of(engine);  // the engine's own, fresh for every test
};

}  // namespace rbtest
