// The computer's difficulty: kept in settings.json, held for one run by the command line, chosen
// on the fighter selection and in Settings; Tough and Champion never react to a wind-up in under
// ten steps. The players' table's goals are fight_goals_test's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FightRig.h"
#include "GameFixture.h"
#include "fight/Difficulty.h"
#include "fight/TacticalComputer.h"
#include "screens/settings/SettingsPanelScript.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"

using rbtest::FightRig;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing settings.json shows up as a
// failed search in the test and not as an exception.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes running at the same time out of each other's folders, and
// the name keeps tests within one process apart. Clearing first matters because ids are reused and
// an older run may have left files behind.
fs::path freshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("rb-difficulty-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class DifficultyScreens : public rbtest::GameTest {
protected:
    // Reads the file on disk and not the store in memory, so a check on it proves that the change
    // was really written.
    std::string saved() const { return readFile(dataDir / "settings.json"); }
    // The caption is the Text on the button's first child. The object must exist and have that
    // child, since nothing here checks for null.
    std::string label(const char* object) const {
        return engine.scene()->find(object)->children().front()->getComponent<rb::Text>()->text;
    }
};

}  // namespace

TEST(Difficulty, KeptInTheSettingsAndHeldForOneRunByTheCommandLine) {
    const fs::path dir = freshDir("kept");
    const fs::path file = dir / "settings.json";
    {
        // Each store lives in its own block, so the second one has to learn the difficulty from
        // the file.
        rb::SettingsStore store(file);
        EXPECT_EQ(store.settings().difficulty, "classic");
        rb::Settings s = store.settings();
        s.difficulty = "tough";
        store.change(s);
    }
    EXPECT_NE(readFile(file).find("\"difficulty\": \"tough\""), std::string::npos);
    {
        rb::SettingsStore store(file);
        store.holdDifficultyForThisRun("champion");
        EXPECT_EQ(store.settings().difficulty, "champion");
        // This copy carries the held "champion" along with it. Saving it must still leave "tough"
        // in the file, so the store has to tell a held value that merely comes back from one the
        // player picked.
        rb::Settings s = store.settings();
        s.musicVolume = 30;  // another change is saved; the run's difficulty is not
        store.change(s);
        store.save();
        EXPECT_NE(readFile(file).find("\"difficulty\": \"tough\""), std::string::npos);
        s.difficulty = "classic";  // the player's own choice replaces the run's and is saved
        store.change(s);
    }
    EXPECT_NE(readFile(file).find("\"difficulty\": \"classic\""), std::string::npos);
    for (Difficulty d : kDifficulties) EXPECT_EQ(difficultyFromKey(difficultyKey(d)), d);
    // Keys match by exact case: "tough" is a key, the label's "Tough" is not.
    EXPECT_FALSE(difficultyFromKey("Tough"));
    fs::remove_all(dir);
}

TEST_F(DifficultyScreens, TheSelectionButtonNamesItAndCyclesIt) {
    engine.loadSceneNow("charSelect");
    press(rb::Key::Space);  // the controls card
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(label("DifficultyButton"), "Computer: Classic");
    // Four clicks go once round the three levels and one further, which covers the wrap from
    // Champion to Classic. Ending on Tough, not on the starting Classic, makes the check of the
    // saved file below meaningful.
    for (const char* expected : {"Computer: Tough", "Computer: Champion", "Computer: Classic", "Computer: Tough"}) {
        ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), "DifficultyButton"));
        rbtest::runFrames(engine, 2);
        EXPECT_EQ(label("DifficultyButton"), expected);
    }
    EXPECT_NE(saved().find("\"difficulty\": \"tough\""), std::string::npos);
    EXPECT_EQ(currentDifficulty(engine), Difficulty::Tough);
}

TEST_F(DifficultyScreens, SettingsShowsAndChangesIt) {
    engine.loadSceneNow("mainMenu");
    rbtest::runFrames(engine, 2);
    SettingsPanelScript* settings = nullptr;
    engine.scene()->forEachObject([&](rb::GameObject& o) {
        if (auto* s = o.getComponent<SettingsPanelScript>()) settings = s;
    });
    ASSERT_NE(settings, nullptr);
    settings->openSettings();
    EXPECT_EQ(settings->difficultyValue->text, "Classic");
    settings->nextDifficulty();
    settings->nextDifficulty();
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(settings->difficultyValue->text, "Champion");
    EXPECT_NE(saved().find("\"difficulty\": \"champion\""), std::string::npos);
}

TEST(Difficulty, TheComputerNeverGuardsAWindUpItSawLessThanTenStepsAgo) {
    FightRig rig;
    rig.placeAt(-0.6f, 0.6f);  // well within a punch's reach
    TacticsStyle quick = TacticsStyle::champion();
    quick.reactionSteps = 3;  // asked for less than a person could: held to ten steps
    // Certain guarding takes chance out of it, so the step of the guard depends on the reaction
    // time alone.
    quick.guardChance = 1;
    rig.two().useControls(std::make_unique<TacticalComputer>(quick, 7));
    rig.one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
    FightRig::rigOf(rig.two()).length = 100;  // its own actions run on
    int guardedAt = -1;
    // The punch starts at step 0, so the loop index is also the number of steps since the wind-up
    // began. If no guard ever comes, guardedAt stays -1 and the lower bound below fails.
    for (int step = 0; step < 30 && guardedAt < 0; ++step) {
        rig.setTime(10.0f + static_cast<float>(step) / 60.0f);
        if (step == 0) rig.one().fist();
        rig.two().update();
        if (rig.two().any(ActionFlag::blocking)) guardedAt = step;
    }
    EXPECT_GE(guardedAt, 10);
    // The upper bound shows that the computer does answer the punch soon after the ten steps, and
    // not by some later chance.
    EXPECT_LE(guardedAt, 12);
}
