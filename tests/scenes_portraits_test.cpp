// Faces in the menus: every selection plate shows its candidate's committed portrait, and the
// result screen shows the winner's once the result comes up, never before.
#include <gtest/gtest.h>

#include <filesystem>

#include "FightRig.h"
#include "MenusFixture.h"
#include "platform/assets/ModelLoader.h"
#include "screens/GameScenes.h"
#include "screens/result/ResultPortrait.h"

namespace {

// Two routes to a portrait are checked here: the plates are read from the loaded charSelect scene
// and their sprite names matched against files on disk, while the result portrait is wired by hand
// into a fight rig and updated by direct calls. The second route compares sprite names only, so
// its rig templates need no image files.
class PortraitPlates : public rbtest::MenusTest {};

bool portraitExists(const std::string& sprite) {
    // A sprite name carries neither folder nor extension: "portrait_X_128" is looked up as
    // ui/portrait_X_128.png under the assets directory.
    return std::filesystem::exists(rb::assetsDir() / "ui" / (sprite + ".png"));
}

}  // namespace

TEST_F(PortraitPlates, EveryCandidatePlateShowsItsOwnCommittedPortrait) {
    registerGameScenes();
    ASSERT_TRUE(engine.loadSceneNow("charSelect"));
    const std::pair<const char*, const char*> plates[] = {
        {"VorhausButton", "Emmerich"}, {"MarisolButton", "Marisol"}, {"OsgoodButton", "Osgood"}, {"DunmereButton", "Dunmere"}};
    for (const auto& [button, model] : plates) {
        SCOPED_TRACE(button);
        rb::GameObject* plate = engine.scene()->find(button);
        ASSERT_NE(plate, nullptr);
        rb::GameObject* face = plate->findChild("Portrait")->findChild("Face");
        ASSERT_NE(face, nullptr);
        const std::string& sprite = face->getComponent<rb::Image>()->sprite;
        // A substring match leaves the prefix and size suffix free, but still catches a plate
        // showing another candidate's face.
        EXPECT_NE(sprite.find(model), std::string::npos) << sprite;
        EXPECT_TRUE(portraitExists(sprite)) << sprite;
    }
}

TEST(ResultPortrait, ShowsTheWinnersFaceOnlyOnceTheResultIsUp) {
    struct Case {
        int playerHealth;
        const char* winner;  // the template of the candidate who won
    } cases[] = {{40, "RigFighter"}, {0, "RigOpponent"}};
    for (const Case& k : cases) {
        rbtest::FightRig rig(2, "RigFighter", "RigFighter");
        // Gives the second candidate a template of its own, so the expected sprite tells which
        // side won.
        rig.session.campaign().selectedPlayer2 = std::make_shared<Character>(8, "Two", "Republican", "RigOpponent", false);
        rb::Scene& s = *rig.engine.scene();
        auto& shown = s.createObject("WinnerPortrait").addComponent<ResultPortrait>(rig.session);
        shown.director = rig.director;
        shown.resultCanvas = rig.director->gameOverCanvas;
        shown.portrait = &s.createObject("Face").addComponent<rb::Image>();
        shown.name = &s.createObject("Name").addComponent<rb::Text>();
        // Health decides the winner: 40 expects portrait_RigFighter_128 and "One", 0 expects
        // portrait_RigOpponent_128 and "Two".
        rig.one().health = k.playerHealth;
        // The canvas starts disabled, so this first update must leave the sprite empty even though
        // the health is already set.
        rig.director->gameOverCanvas->setEnabled(false);
        shown.update();
        EXPECT_TRUE(shown.portrait->sprite.empty());
        rig.director->gameOverCanvas->setEnabled(true);
        shown.update();
        EXPECT_EQ(shown.portrait->sprite, std::string("portrait_") + k.winner + "_128");
        EXPECT_EQ(shown.name->text, k.playerHealth > 0 ? "One" : "Two");
    }
}
