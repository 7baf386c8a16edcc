// Bots from outside: a program started through /bin/sh -c plays a fighter by the player's rules,
// from one JSON line a step that shows it itself now and the other fighter 15 steps late, its
// answer the keys it holds. A deterministic bot plays the same bout every time; a bot that exits,
// writes nonsense or stays silent is named once in the log, its fighter stands idle and the bout
// goes on to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ArenaBout.h"
#include "fight/BotSource.h"
#include "fight/TournamentWorkers.h"
#include "fight/Tournament.h"

using rbtest::ArenaBout;

namespace {

const std::string kExampleBot = "python3 " RB_SOURCE_DIR "/tools/bots/example.py";

// A bot that holds no key and keeps every line it was given in `file`.
std::string recorder(const std::filesystem::path& file) {
    return "tee " + file.string() + " | sed -u 's/.*/{\"keys\":[]}/'";
}

std::vector<nlohmann::json> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

int actions(const PlayerScript& p) { return p.fists + p.kicks + p.blocks + p.jumps + p.spells; }

}  // namespace

TEST(FightBots, ALineShowsTheBotItselfNowAndTheOtherFifteenStepsLate) {
    ArenaBout::Setup setup = ArenaBout::Setup::of("classic");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rb-bot-lines-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setup.bot1 = recorder(dir / "one.jsonl");
    setup.bot2 = recorder(dir / "two.jsonl");
    {
        ArenaBout bout(setup);
        ASSERT_TRUE(bout.untilTheFightBegins());
        // Fighter 2 walks off, so that what fighter 1's bot sees moves.
        bout.two().forward();
        bout.frames(120);
    }  // the bots end with their arena
    const auto one = linesOf(dir / "one.jsonl");
    const auto two = linesOf(dir / "two.jsonl");
    ASSERT_GE(one.size(), 100u);
    for (const char* key : {"x", "y", "facing", "health", "confidence", "action"}) EXPECT_TRUE(one[0]["me"].contains(key)) << key;
    EXPECT_EQ(one[0]["step"], 1);
    EXPECT_EQ(one[0]["me"]["health"], 100);
    EXPECT_EQ(one[0]["me"]["facing"], 1);
    EXPECT_EQ(one[0]["foe"]["facing"], -1);
    // Fighter 2's bot starts a step earlier (it plays from the step the taunt ends): its line k is
    // the step of fighter 1's line k + 1.
    for (std::size_t n = 16; n <= 100; ++n) EXPECT_EQ(one[n - 1]["foe"], two[n - 15]["me"]) << "step " << n;
    // Before the 15th step the bout's first step is what there is to see.
    for (std::size_t n = 1; n <= 15; ++n) EXPECT_EQ(one[n - 1]["foe"], one[0]["foe"]) << "step " << n;
    EXPECT_NE(one[99]["foe"]["x"], one[0]["foe"]["x"]);
    std::filesystem::remove_all(dir);
}

TEST(FightBots, ABotPlaysByThePlayersRulesAndTheSameBoutEveryTime) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / ("rb-bot-bouts-" + std::to_string(::getpid()));
    const std::vector<Tournament::Bout> bouts = Tournament::playersCell(std::nullopt, "classic", 3, 5, kExampleBot);
    const auto first = Tournament::playAll(bouts, options, 2);
    const auto again = Tournament::playAll(bouts, options, 1);
    EXPECT_EQ(first, again);
    for (const auto& r : first) {
        EXPECT_TRUE(r.ended);
        EXPECT_GT(r.player1Score, 0);  // its punches land
    }
    // Its keys walked it in and guarded, as the arrows and D would.
    ArenaBout played([] {
        ArenaBout::Setup s = ArenaBout::Setup::of("classic", "Marisol", "Dunmere", 5);
        s.bot1 = kExampleBot;
        return s;
    }());
    ASSERT_TRUE(played.untilTheFightBegins());
    bool walked = false;
    for (int f = 0; f < 600 && !played.over(); ++f) {
        played.frame();
        walked = walked || played.one().isForwarding();
    }
    EXPECT_TRUE(walked);
    EXPECT_GT(played.one().fists, 0);
    std::filesystem::remove_all(options.dataDir);
}

TEST(FightBots, ABotThatFailsIsNamedOnceAndItsFighterStandsIdleToTheEnd) {
    struct Case {
        const char* command;
        const char* says;
    };
    const Case cases[] = {
        {"exit 0", "exited"},
        {"read line; echo '{\"keys\":[\"A\"]}'; echo nonsense; cat > /dev/null", "wrote a malformed line (\"nonsense\")"},
        {"echo '{\"keys\":[\"Z\"]}'; cat > /dev/null", "wrote a malformed line"},
        {"cat > /dev/null", "was silent for 0.25 s"},
    };
    for (const Case& c : cases) {
        ArenaBout bout(ArenaBout::Setup::of("champion"));
        bout.one().useControls(std::make_unique<BotSource>(c.command, 1, true, 0.25));
        rbtest::LogCapture log;
        ASSERT_TRUE(bout.untilTheFightBegins());
        bout.frames(30);
        const int before = actions(bout.one());
        ASSERT_TRUE(bout.untilOver(120)) << c.command;  // the bout goes on, and ends
        EXPECT_EQ(actions(bout.one()), before) << c.command;
        int named = 0;
        for (const std::string& l : log.lines)
            if (l.rfind("Bot of fighter 1 (" + std::string(c.command) + ") ", 0) == 0) {
                ++named;
                EXPECT_NE(l.find(c.says), std::string::npos) << l;
                EXPECT_NE(l.find(": fighter 1 stands idle for the rest of the bout"), std::string::npos) << l;
            }
        EXPECT_EQ(named, 1) << c.command;
    }
}

TEST(FightBots, TheSecondBotPlaysTheComputersFighter) {
    ArenaBout::Setup setup = ArenaBout::Setup::of("champion", "Osgood", "Emmerich", 2);
    setup.bot2 = kExampleBot;
    ArenaBout bout(setup);
    rbtest::LogCapture log;
    ASSERT_TRUE(bout.untilTheFightBegins());
    bout.frames(600);
    EXPECT_GT(actions(bout.two()), 0);
    EXPECT_FALSE(log.contains("AI FIST"));
    EXPECT_FALSE(log.contains("AI KICK"));
}

TEST(FightBots, TheCommandLineNamesTheBots) {
    const char* argv[] = {"rallybrawl", "--scene", "fightScene", "--bot1", "python3 one.py", "--bot2", "./two"};
    const rb::Options options = rb::parseCommandLine(7, const_cast<char**>(argv));
    GameSession session;
    ASSERT_EQ(DirectStart::prepare(options, session), 0);
    EXPECT_EQ(session.run().bot1, "python3 one.py");
    EXPECT_EQ(session.run().bot2, "./two");
}

TEST(FightBots, AnActionNameForEveryState) {
    using namespace ActionFlag;
    struct Case {
        ActionFlag::Mask flags;
        const char* action;
    };
    for (const Case c : {Case{0, "idle"}, Case{idling, "idle"}, Case{movingforward, "walk"}, Case{movingbackward, "walk"},
                         Case{jumping, "jump"}, Case{fisting | jumping, "fist"}, Case{kicking, "kick"},
                         Case{blocking, "block"}, Case{spelling | jumping, "spell"}, Case{beinghitonhead, "hit"},
                         Case{beinghitonbody, "hit"}, Case{dying | winning, "down"}, Case{winning, "idle"}}) {
        FighterState s;
        s.flags = c.flags;
        EXPECT_STREQ(BotSource::actionName(s), c.action) << c.flags;
    }
    EXPECT_EQ(BotSource::keysOf(R"({"keys":[]})"), 0u);
    EXPECT_FALSE(BotSource::keysOf(R"({"keys":"A"})"));
    EXPECT_FALSE(BotSource::keysOf(R"({"key":["A"]})"));
    EXPECT_FALSE(BotSource::keysOf(R"(["A"])"));
    EXPECT_FALSE(BotSource::keysOf(R"({"keys":["A", 3]})"));
}

TEST(FightBots, InAWindowAStepWaitsOnlyBrieflyAndKeepsTheLastAnswer) {
    // The first answer comes at once, every later one a long while after its line.
    BotSource bot("read l; echo '{\"keys\":[\"D\"]}'; while read l; do sleep 2; echo '{\"keys\":[]}'; done", 1, false);
    BoutView v;
    v.self.position = {-1, 0, 0};
    v.other.position = {1, 0, 0};
    v.distance = 2;
    v.frameTime = rbtest::kFrame;
    const auto started = std::chrono::steady_clock::now();
    bool guarding = false;
    while (!guarding && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        ++v.step;
        guarding = bot.decide(v).holdGuard;
    }
    ASSERT_TRUE(guarding);
    // Ten steps more: none waits for the slow answers, and the guard stays held.
    const auto tenSteps = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        ++v.step;
        EXPECT_TRUE(bot.decide(v).holdGuard);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - tenSteps, std::chrono::seconds(1));
    EXPECT_TRUE(bot.alive());
}
