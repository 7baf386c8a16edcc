// Fighter selection: the first pick is the player's own fighter, the second the computer's, each a
// tenth of a second after its tap; texts, stage models, placeholders, leaving in both directions.
#include <gtest/gtest.h>

#include "MenusFixture.h"
#include "screens/selection/QuestionMarkScript.h"
#include "screens/selection/SelectPlayerSceneScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/BannerView.h"

using rbtest::MenusTest;

namespace {

// Fixture for the selection screen on a bare stage. A candidate button opens the loading panel at
// once and leaves the pick itself to a step a tenth of a second later, so tests go through pick(),
// which also runs the frames needed. The first pick moves the screen from choosing player 1 to
// choosing player 2, the second to ready.
class SelectTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Empty templates are enough, since the screen only has to clone and place them. They go
        // by the template's name, so Vorhaus is registered as "Emmerich".
        for (const char* name : {"Emmerich", "Marisol", "Osgood", "Dunmere"})
            rb::Registry::addTemplate(name, [](rb::GameObject&) {});
        rb::Registry::addScene("map", [](rb::Scene&) {});
        rb::Registry::addScene("fightScene", [](rb::Scene&) {});
        // Must be set before the scene loads, because the screen moves its music to this time as
        // it starts.
        session.campaign().lastMenuMusicTime = 7.5f;
        rbtest::loadScene(engine, "charSelectTest", [this](rb::Scene& s) {
            rb::GameObject& holder = s.createObject("SelectScreen");
            screen = &holder.addComponent<SelectPlayerSceneScript>(session);
            for (const char* n : {"whoplays", "title", "lblState"}) s.createObject(n).addComponent<rb::Text>();
            s.find("whoplays")->getComponent<rb::Text>()->text = "Pick your fighter";
            screen->lblState = s.find("lblState")->getComponent<rb::Text>();
            for (const char* n : {"QuestionMark1", "QuestionMark2"}) s.createObject(n).addComponent<QuestionMarkScript>();
            for (const char* n : {"PlayButton", "LoadingPanel"}) s.createObject(n);
            screen->confettee1 = &s.createObject("Confetti1");
            screen->confettee2 = &s.createObject("Confetti2");
            // Hidden beforehand, so that a test can see each pick switch on its own confetti.
            screen->confettee1->setActive(false);
            screen->confettee2->setActive(false);
            rb::GameObject& sound = s.createObject("sounds");
            sound.addComponent<rb::AudioSource>().clipName = "menu_music";
            sound.addComponent<rb::AudioSource>().clipName = "button";
            screen->soundObject = &sound;
            // In the same order as the candidates, so the mark at index 2 belongs to Osgood.
            for (const char* n : {"VorhausMark", "MarisolMark", "OsgoodMark", "DunmereMark"}) {
                screen->firstPickMarks.push_back(&s.createObject(n));
                screen->firstPickMarks.back()->setActive(false);
            }
        });
    }
    // The named object must exist and have a text, as neither lookup is checked.
    std::string text(const char* name) const { return engine.scene()->find(name)->getComponent<rb::Text>()->text; }
    // A tap on a candidate button, then frames until just past its pick step.
    void pick(void (SelectPlayerSceneScript::*button)()) {
        (screen->*button)();
        rbtest::runFrames(engine, 7);  // 0.117 s
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        // Destroyed objects are left out of the count, and the condition adds 1 or 0 for each
        // object.
        engine.scene()->forEachObject([&](const rb::GameObject& o) { n += o.name() == name && !o.isDestroyed(); });
        return n;
    }

    SelectPlayerSceneScript* screen = nullptr;
};

}  // namespace

TEST_F(SelectTest, StartsWaitingForTheOwnFighter) {
    EXPECT_EQ(screen->menustate, SelectPlayerSceneScript::MENU_STATE_SELECTING_PLAYER1);
    EXPECT_FALSE(screen->playbutton->activeSelf());
    EXPECT_FALSE(screen->loadingScreen->activeSelf());
    EXPECT_TRUE(screen->sounds.at(0)->isPlaying());
    EXPECT_FLOAT_EQ(screen->sounds.at(0)->time(), 7.5f);
    ASSERT_NE(session.ads().bannerView, nullptr);
    EXPECT_FALSE(session.ads().bannerView->isDestroyed());
    EXPECT_EQ(analyticsLines(), (std::vector<std::string>{"screen Select Player SelectPlayer"}));
    // The music and panels are set up by the load alone, but the prompt needs a frame, to show
    // that the screen's update leaves it as it is while no fighter is chosen.
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("whoplays"), "Pick your fighter");  // left as the scene gives it
}

TEST_F(SelectTest, FirstPickIsTheOwnFighterSecondTheOpponent) {
    rbtest::LogCapture cap;
    screen->selectVorhaus();
    // The panel opens in the call itself, before any frame has run, and closes again once the pick
    // step is through.
    EXPECT_TRUE(screen->loadingScreen->activeSelf());
    rbtest::runFrames(engine, 5);  // 0.083 s: the pick step has not run yet
    EXPECT_EQ(screen->menustate, SelectPlayerSceneScript::MENU_STATE_SELECTING_PLAYER1);
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(screen->menustate, SelectPlayerSceneScript::MENU_STATE_SELECTING_PLAYER2);
    EXPECT_EQ(session.campaign().selectedPlayer1, session.campaign().availableCharacters[0]);
    ASSERT_NE(screen->player1, nullptr);
    // The suffix shows that the model on the stage is a copy made from the template.
    EXPECT_EQ(screen->player1->name(), "Emmerich(Clone)");
    EXPECT_EQ(text("title"), "Select Your Opponent");
    EXPECT_EQ(engine.scene()->find("QuestionMark1"), nullptr);
    EXPECT_TRUE(screen->confettee1->activeSelf());
    EXPECT_FALSE(screen->loadingScreen->activeSelf());
    EXPECT_EQ(text("whoplays"), "Emmerich Vorhaus\nVs...");

    pick(&SelectPlayerSceneScript::selectMarisol);
    EXPECT_EQ(screen->menustate, SelectPlayerSceneScript::MENU_STATE_READY);
    EXPECT_EQ(session.campaign().selectedPlayer2, session.campaign().availableCharacters[1]);
    ASSERT_NE(screen->player2, nullptr);
    EXPECT_EQ(text("title"), "We are ready!");
    EXPECT_EQ(engine.scene()->find("QuestionMark2"), nullptr);
    EXPECT_TRUE(screen->confettee2->activeSelf());
    EXPECT_EQ(text("whoplays"), "Emmerich Vorhaus\nVs\nMarisol Pemberly");
    EXPECT_TRUE(screen->playbutton->activeSelf());
    // Matches only the start of the logged time, so any duration below one second passes.
    EXPECT_TRUE(cap.contains("Time taken marisol = 0"));
    // Compares the whole list, so an event sent twice or in the wrong order would fail as well.
    EXPECT_EQ(analyticsLines(), (std::vector<std::string>{"screen Select Player SelectPlayer",
                                                          "event Player1 Selected Vorhaus",
                                                          "event Player2 Selected Marisol"}));
}

TEST_F(SelectTest, TheFirstPickIsMarkedOnItsButton) {
    pick(&SelectPlayerSceneScript::selectOsgood);
    pick(&SelectPlayerSceneScript::selectMarisol);
    std::vector<bool> marked;
    // Read in the order of the buttons: Vorhaus, Marisol, Osgood, Dunmere. Marisol is picked
    // second and so stays unmarked.
    for (const rb::GameObject* mark : screen->firstPickMarks) marked.push_back(mark->activeSelf());
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true, false})) << "the own fighter's only, the opponent's not";
}

TEST_F(SelectTest, ModelsStandOnTheirSpotsAndTurnSlowly) {
    pick(&SelectPlayerSceneScript::selectOsgood);
    pick(&SelectPlayerSceneScript::selectDunmere);
    const rb::Transform& own = screen->player1->transform();
    const rb::Transform& opp = screen->player2->transform();
    EXPECT_EQ(own.position(), rb::Vec3(-1.37f, 0, -8));
    EXPECT_EQ(opp.position(), rb::Vec3(1.37f, 0, -8));
    EXPECT_EQ(own.localScale(), rb::Vec3(1, 1, 1));
    // 90 and -135 degrees, plus 10 degrees a second since each was placed.
    const float ownYaw = own.eulerAngles().y, oppYaw = opp.eulerAngles().y;
    // The own fighter was placed during the first seven frames and has turned for at most 14, or
    // 2.3 degrees. The opponent had at most seven, or 1.2 degrees. Its -135 degrees read back as
    // 225, since the angles come out between 0 and 360.
    EXPECT_GT(ownYaw, 90.0f);
    EXPECT_LT(ownYaw, 90.0f + 10 * 14 * rbtest::kFrame + 1e-3f);
    EXPECT_GT(oppYaw, 225.0f);
    EXPECT_LT(oppYaw, 225.0f + 10 * 7 * rbtest::kFrame + 1e-3f);
    rbtest::runFrames(engine, 60);
    EXPECT_NEAR(own.eulerAngles().y - ownYaw, 10.0f, 1e-2f);
}

TEST_F(SelectTest, ModelsStayOnTheFloorlessStage) {
    // Replaces the empty template from SetUp. This still takes effect after the scene has loaded,
    // because the model is cloned only when it is picked.
    rb::Registry::addTemplate("Osgood", [](rb::GameObject& o) {
        o.addComponent<rb::Collider>().shape = rb::Collider::Shape::Box;
        o.addComponent<rb::Rigidbody>();  // falls, as in the arena, unless held
    });
    pick(&SelectPlayerSceneScript::selectOsgood);
    // One second of free fall would take the model almost five metres down, so a body that isn't
    // held can't pass the exact comparison.
    rbtest::runFrames(engine, 60);
    EXPECT_EQ(screen->player1->transform().position(), rb::Vec3(-1.37f, 0, -8));
}

TEST_F(SelectTest, TheSameCandidateMayBePickedTwice) {
    pick(&SelectPlayerSceneScript::selectDunmere);
    pick(&SelectPlayerSceneScript::selectDunmere);
    // Both picks point to the same candidate, yet the stage needs two models, one for each side.
    EXPECT_EQ(session.campaign().selectedPlayer1, session.campaign().selectedPlayer2);
    EXPECT_EQ(countNamed("Dunmere(Clone)"), 2);
    EXPECT_EQ(text("whoplays"), "Lyle Dunmere\nVs\nLyle Dunmere");
}

TEST_F(SelectTest, OnceReadyACandidateButtonOnlySounds) {
    pick(&SelectPlayerSceneScript::selectVorhaus);
    pick(&SelectPlayerSceneScript::selectMarisol);
    // The sound may still be playing from the second pick. Stopping it first means that only the
    // third press can have started it again.
    screen->sounds.at(1)->stop();
    pick(&SelectPlayerSceneScript::selectOsgood);
    EXPECT_TRUE(screen->sounds.at(1)->isPlaying());
    EXPECT_FALSE(screen->loadingScreen->activeSelf());
    EXPECT_EQ(session.campaign().selectedPlayer1->name, "Emmerich Vorhaus");
    EXPECT_EQ(session.campaign().selectedPlayer2->name, "Marisol Pemberly");
    EXPECT_EQ(countNamed("Osgood(Clone)"), 0);
}

TEST_F(SelectTest, NamesTheStateFoughtForByItsProperName) {
    // The first word is the key as the table of states has it, odd spelling included. The label
    // shows a separate proper name, so tidying up the key's capitals and hyphens would not be
    // enough.
    for (const auto& [key, shown] : {std::pair{"OHIO", "for Ohio"}, std::pair{"NEW-HAMPAHIRE", "for New Hampshire"}}) {
        session.campaign().currentState = state(key);
        // The label follows the current state on the next frame, without the screen being loaded
        // again.
        engine.frame(rbtest::kFrame);
        EXPECT_EQ(screen->lblState->text, shown);
    }
}

TEST_F(SelectTest, BackStoresTheMusicPositionAndReturnsToTheMapAtOnce) {
    screen->sounds.at(0)->setTime(30.0f);
    screen->back();
    EXPECT_FLOAT_EQ(session.campaign().lastMenuMusicTime, 30.0f);
    EXPECT_FALSE(session.ads().bannerView->isDestroyed());  // the map replaces it
    // A single frame is enough here: going back has no delay, unlike starting the fight.
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(engine.scene()->name(), "map");
}

TEST_F(SelectTest, PlayLeadsIntoTheArenaHalfASecondLater) {
    pick(&SelectPlayerSceneScript::selectVorhaus);
    pick(&SelectPlayerSceneScript::selectOsgood);
    screen->letsPlay();
    EXPECT_TRUE(screen->loadingScreen->activeSelf());
    // Here the banner is taken down at once, during the half second before the arena loads,
    // whereas going back to the map leaves it up.
    EXPECT_TRUE(session.ads().bannerView->isDestroyed());
    // After 29 frames, 0.483 s, the selection must still be there; two more take it past the half
    // second.
    rbtest::runFrames(engine, 29);
    EXPECT_EQ(engine.scene()->name(), "charSelectTest");
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(engine.scene()->name(), "fightScene");
}

TEST_F(SelectTest, QuestionMarksTurnOneDegreeATick) {
    rb::GameObject* mark = engine.scene()->find("QuestionMark2");
    rbtest::runFrames(engine, 30);
    EXPECT_NEAR(mark->transform().eulerAngles().y, 30.0f, 1e-3f);
    // Frames twice as long tell the two ways of turning apart: 30 of them add 30 degrees when
    // counted by tick, but would add 60 if the turn went by elapsed time.
    rbtest::runFrames(engine, 30, 1.0f / 30);  // per tick, whatever the frame time
    EXPECT_NEAR(mark->transform().eulerAngles().y, 60.0f, 1e-3f);
}
