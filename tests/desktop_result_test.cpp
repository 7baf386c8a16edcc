// The result screen a player understands: the line that says where the bout's point went, after a
// win and after a loss, and the panel that stands aside so the winner's celebration stays in view.
#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/FightResult.h"
#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "screens/result/ResultPanelPlace.h"

TEST(PointLine, NamesTheStateThePartyAndWhyALossCountsToo) {
    struct Case {
        const char* state;
        const char* party;
        bool won;
        const char* line;
    };
    // The key NEW-HAMPAHIRE comes out as "New Hampshire", so changing hyphens and case alone
    // cannot produce the shown name. Party names are matched with their capitals: "democratic"
    // gives an empty line where "Democratic" gives a point.
    for (const Case c : {Case{"TEXAS", "Republican", false, "Texas: +1 for the Republicans. Every fight campaigns."},
                         Case{"TEXAS", "Republican", true, "Texas: +1 for the Republicans. You won the rally."},
                         Case{"NEW-HAMPAHIRE", "Democratic", true, "New Hampshire: +1 for the Democrats. You won the rally."},
                         Case{"OHIO", "democratic", false, ""}})  // no point for an unknown party
        EXPECT_EQ(fight::pointLine(c.state, c.party, c.won), c.line) << c.state << " " << c.party;
    // The fourth argument goes between the two sentences in place of the default space; the result
    // panel's line is broken this way.
    EXPECT_EQ(fight::pointLine("TEXAS", "Republican", false, "\n"), "Texas: +1 for the Republicans.\nEvery fight campaigns.");
}

namespace {

class ResultTest : public rbtest::GameTest {
protected:
    // A bout for Texas that ends as soon as it begins, the player's fighter winning or not.
    void endBout(bool playerWins) {
        DirectStart::request(session, "Emmerich", "Marisol", "TEXAS");
        ASSERT_TRUE(engine.loadSceneNow("fightScene"));
        director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
        // The overlay marks the end of the taunt; the cap of 1200 frames keeps the loop from
        // running forever.
        for (int f = 0; f < 1200 && !director->mainCanvas->enabled(); ++f) engine.frame(rbtest::kFrame);
        (playerWins ? director->fighter2() : director->fighter1()).health = 0;
        // The loser's health has to be zero before this call, as that is all that sets the two
        // outcomes apart here.
        director->gameOver();
        rbtest::runFrames(engine, 2);
    }
    std::string text(const char* name) const { return engine.scene()->find(name)->getComponent<rb::Text>()->text; }

    // Set again by every endBout, since each one loads the fight scene anew; a pointer kept from
    // an earlier bout must not be used.
    ControllerScript* director = nullptr;
};

}  // namespace

// Emmerich is the player's fighter both times, so the Republicans get the point whether he wins or
// loses, and only the second sentence changes.
TEST_F(ResultTest, TheLineSaysWhereThePointWentOnBothOutcomes) {
    endBout(false);
    EXPECT_EQ(text("GameOverTitle"), "You Lose!");
    EXPECT_EQ(text("PointLine"), "Texas: +1 for the Republicans.\nEvery fight campaigns.");
    endBout(true);
    EXPECT_EQ(text("PointLine"), "Texas: +1 for the Republicans.\nYou won the rally.");
}

TEST_F(ResultTest, ThePanelStandsOnTheSideAwayFromTheWinner) {
    for (const bool playerWins : {true, false}) {
        endBout(playerWins);
        const rb::GameObject* winner = playerWins ? director->player1 : director->player2;
        // Looked up inside the loop because endBout has just replaced the scene.
        const auto* cam = engine.scene()->find("StupidCamera")->getComponent<rb::Camera>();
        const rb::Vec2 screen = engine.screenSize();
        // The winner stands in the world and the panel on the screen, so the position is projected
        // to screen units before the two are compared.
        const float winnerX = cam->worldToScreenPoint(winner->transform().position(), screen).x;
        const rb::Rect panel = engine.scene()->find("ResultPanel")->getComponent<rb::RectTransform>()->screenRect(screen);
        // Either side will do, as long as the winner's projected position lies strictly outside
        // the panel's left and right edges; the width of the body is not measured.
        EXPECT_TRUE(winnerX < panel.min.x || winnerX > panel.max.x) << "winner at " << winnerX << ", panel from "
                                                                    << panel.min.x << " to " << panel.max.x;
    }
}
