#pragma once
// The real arena, headless, in an engine and session of its own: the candidates' templates, the
// physics, the director and the fight scene's overlay, at a chosen difficulty and with outside
// bots where asked, its data in a folder of its own. No web requests, ads or share sheet. Tests
// step it a frame at a time.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

namespace rbtest {

struct ArenaBout {
    struct Setup {
        std::string difficulty = "classic";
        std::string p1 = "Emmerich", p2 = "Osgood";
        std::uint32_t seed = 1;
        std::string bot1, bot2;
        std::string state;  // the state fought for; none: no point, no report

        static Setup of(std::string difficulty, std::string one = "Emmerich", std::string two = "Osgood",
                        std::uint32_t boutSeed = 1) {
            Setup s;
            s.difficulty = std::move(difficulty);
            s.p1 = std::move(one);
            s.p2 = std::move(two);
            s.seed = boutSeed;
            return s;
        }
    };

    NullFightServices quiet;  // outlives the engine
    std::filesystem::path dataDir;
    rb::Engine engine;
    ControllerScript* director = nullptr;

    explicit ArenaBout(const Setup& s) {
        static int made = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("rb-arena-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(dataDir);
        registerGameScenes();
        rb::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        options.server = "http://127.0.0.1:9";
        options.difficulty = s.difficulty;
        auto session = std::make_unique<GameSession>();
        session->installFightServices(&quiet);
        session->run().bot1 = s.bot1;
        session->run().bot2 = s.bot2;
        DirectStart::request(*session, s.p1, s.p2, s.state);
        engine.setSession(std::move(session));
        rb::installSystems(engine, options);
        rb::Random::seed(s.seed);
        if (engine.loadSceneNow("fightScene"))
            director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    }
    ~ArenaBout() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    PlayerScript& one() const { return director->fighter1(); }
    PlayerScript& two() const { return director->fighter2(); }
    GameSession& session() { return GameSession::of(engine); }
    rb::Input& input() { return engine.input(); }
    void frame() { engine.frame(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool over() const { return director->gameOverCanvas->enabled(); }
    // Steps until the opening taunt has run out (true), or gives up after a minute of game time.
    bool untilTheFightBegins() {
        for (int i = 0; i < 3600 && one().mystate != PlayerScript::PLAYER_STATE_PLAYING; ++i) frame();
        return one().mystate == PlayerScript::PLAYER_STATE_PLAYING;
    }
    // Steps until the result screen shows (true), at most `seconds` of game time.
    bool untilOver(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !over(); ++i) frame();
        return over();
    }
};

}  // namespace rbtest
