// Fight director: separation, facing, the spell button, the result screen, the point for the
// player's party, one win report per fight, a second end ignored, hits, and the share texts.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "FightRig.h"
#include "fight/FightCameraScript.h"
#include "fight/FightResult.h"
#include "fight/FightServices.h"

using rbtest::FightRig;
using rbtest::LogCapture;

namespace {

// Counts what the director asks of the outside world; replies never arrive.
class RecordingServices : public NullFightServices {
public:
    std::vector<std::string> requests;
    std::vector<ShareIntent> shares;
    // A reply that is never done keeps a report pending for the whole test, so the once-per-fight
    // checks cannot lean on an answer having come in.
    class Pending : public FightHttpReply {
    public:
        bool isDone() const override { return false; }
        bool failed() const override { return false; }
        std::string error() const override { return {}; }
        std::string body() const override { return {}; }
    };
    std::unique_ptr<FightHttpReply> sendReport(const std::string& url) override {
        requests.push_back(url);
        return std::make_unique<Pending>();
    }
    void startShare(const ShareIntent& i) override { shares.push_back(i); }
    std::string webServiceBaseUrl() const override { return "http://service.test"; }
    std::string deviceUniqueIdentifier() const override { return "abc123"; }
    // The bout's replay: none until a test finishes the bout; uploads wait for the test's answer.
    std::optional<std::string> replay;
    // Keeps the callback with the request, so a test can answer at a moment of its choosing or
    // leave the upload open.
    struct Upload {
        std::string url, file;
        ReplayAnswered answered;
    };
    std::vector<Upload> uploads;
    std::vector<std::string> notices;
    std::optional<std::string> finishedReplay() const override { return replay; }
    void sendReplay(const std::string& url, std::string file, ReplayAnswered answered) override {
        uploads.push_back({url, std::move(file), std::move(answered)});
    }
    void notify(const std::string& text) override { notices.push_back(text); }
};

// A rig fighting for OHIO in a fresh state table.
struct StateFight : FightRig {
    // The table has to be set up before OHIO can be looked up in it. The party name is kept
    // exactly as given, because its case decides whether a point is awarded.
    explicit StateFight(std::string p1Party = "Democratic", FightServices* services = nullptr)
        : FightRig(2, "RigFighter", "RigFighter", services) {
        session.campaign().setupStates();
        session.campaign().selectedPlayer1->partyname = std::move(p1Party);
        session.campaign().currentState = session.campaign().stateNamed("OHIO");
    }
};

}  // namespace

TEST(FightDirector, SeparatesFightersCloserThanATenth) {
    FightRig rig;
    // A gap of exactly 0.1 is the limit and is left alone; only a smaller one is widened.
    rig.placeAt(0, 0.1f);
    rig.director->update();
    EXPECT_FLOAT_EQ(rig.two().transform().position().x, 0.1f);
    // The gap is now 0.08. Both fighters are placed 0.2 to either side of fighter 1's x of 1,
    // giving 0.8 and 1.2; fighter 2's own 1.08 plays no part in the result.
    rig.one().transform().setPosition({1, 0.03f, 0.02f});
    rig.two().transform().setPosition({1.08f, 0, 0});
    LogCapture log;
    rig.director->update();
    EXPECT_TRUE(log.contains("==========FASLA RAKHAIN NAHEEN TO PYAR HO JAE GA"));
    EXPECT_FLOAT_EQ(rig.one().transform().position().x, 0.8f);
    EXPECT_EQ(rig.two().transform().position(), rb::Vec3(1.2f, 0.03f, 0.02f));  // at fighter 1's height and depth
}

TEST(FightDirector, FlipsAFighterThatGotToTheOthersFarSide) {
    FightRig rig;
    ASSERT_TRUE(rig.one().isFacingRight());
    ASSERT_TRUE(rig.two().isFacingLeft());
    EXPECT_LT(rig.two().transform().localScale().x, 0);  // fighter 2 is mirrored
    rig.placeAt(0.5f, 0.5f);
    rig.director->update();
    EXPECT_TRUE(rig.one().isFacingRight());  // equal x: nothing flips
    // The sides are now fully swapped, and a single update has to turn both fighters. The
    // mirroring is a negative x scale, so fighter 1's scale changes sign as well.
    rig.placeAt(3, -3);
    rig.director->update();
    EXPECT_TRUE(rig.one().isFacingLeft());
    EXPECT_TRUE(rig.two().isFacingRight());
    EXPECT_LT(rig.one().transform().localScale().x, 0);
}

TEST(FightDirector, SpellButtonShowsOnlyAtFullConfidenceAndClampsIt) {
    FightRig rig;
    rig.placeAt(-2, 2);
    struct Case {
        int confidence;
        bool shown;
        int after;
        float bar;
    };
    // The bar is filled from the value before the clamp: 130 gives 1.3 in the same update that
    // cuts the confidence back to 100. Reading the bar after the clamp would give 1.0.
    for (const Case c : {Case{99, false, 99, 0.99f}, Case{100, true, 100, 1.0f}, Case{130, true, 100, 1.3f}}) {
        rig.one().confidence = c.confidence;
        rig.director->update();
        EXPECT_EQ(rig.director->spellButton->enabled(), c.shown) << c.confidence;
        // The picture and the label are components of their own, so each has to be switched along
        // with the button or it would stay on the screen without it.
        EXPECT_EQ(rig.director->spellButton->gameObject().getComponent<rb::Image>()->enabled(), c.shown);
        EXPECT_EQ(rig.director->spellButton->gameObject().findChild("spellLabel")->getComponent<rb::Text>()->enabled(),
                  c.shown);
        EXPECT_EQ(rig.one().confidence, c.after);
        EXPECT_FLOAT_EQ(rig.director->player1Confidence->fillAmount, c.bar);
    }
}

// Both sides use the same character here, so the differing factors can only come from the side it
// fights on.
TEST(FightDirector, MarisolHitsHarderOnlyAsThePlayersFighter) {
    FightRig rig(2, "MarisolRig", "MarisolRig");
    EXPECT_FLOAT_EQ(rig.one().scoreFactor, 1.4f);
    EXPECT_FLOAT_EQ(rig.two().scoreFactor, 1.0f);
}

TEST(FightDirector, ResultScreenByHealthDifference) {
    struct Case {
        int h1, h2;
        const char* title;
        bool s1, s2, s3, skull, backgrounds;
    };
    // The outcome follows health 1 minus health 2. Below zero is a loss with the skull; 0 is
    // already a win, though without stars. 29 earns one star, 30 the second and 70 the third, so
    // the pairs 29/30 and 69/70 stand on either side of the limits.
    for (const Case c : {Case{0, 50, "You Lose!", false, false, false, true, false},
                         Case{40, 40, "You Win!", false, false, false, false, true},
                         Case{29, 0, "You Win!", true, false, false, false, true},
                         Case{30, 0, "You Win!", true, true, false, false, true},
                         Case{69, 0, "You Win!", true, true, false, false, true},
                         Case{70, 0, "You Win!", true, true, true, false, true}}) {
        StateFight rig;
        // Switched off beforehand, so a skull seen after the call was put there by the result and
        // was not left on from the setup.
        rig.director->skull->setEnabled(false);
        rig.one().health = c.h1;
        rig.two().health = c.h2;
        rig.one().score = 875;
        rig.director->gameOver();
        EXPECT_EQ(rig.director->gameoverTitleText->text, c.title);
        EXPECT_EQ(rig.director->scoreText->text, "875");
        EXPECT_EQ(rig.director->star1->enabled(), c.s1) << c.h1 << "-" << c.h2;
        EXPECT_EQ(rig.director->star2->enabled(), c.s2) << c.h1 << "-" << c.h2;
        EXPECT_EQ(rig.director->star3->enabled(), c.s3) << c.h1 << "-" << c.h2;
        EXPECT_EQ(rig.director->skull->enabled(), c.skull);
        EXPECT_EQ(rig.director->starbg1->enabled(), c.backgrounds);
        EXPECT_TRUE(rig.director->gameOverCanvas->enabled());
        EXPECT_FALSE(rig.director->mainCanvas->enabled());
        EXPECT_EQ(rig.one().mystate, PlayerScript::PLAYER_STATE_GAMEOVER);
        EXPECT_EQ(rig.two().mystate, PlayerScript::PLAYER_STATE_GAMEOVER);
    }
}

// The point and the report go to the party of the player's fighter whoever wins: here fighter 1
// has no health left, and OHIO still gains a democratic point.
TEST(FightDirector, LostFightStillCountsAndReportsForThePlayersParty) {
    RecordingServices net;
    StateFight rig("Democratic", &net);
    rig.setTime(40);
    // The reported time is the level time less the start of the fight: 40 - 2.5 = 37.5. The party
    // goes into the address in lower case, although the campaign holds it as "Democratic".
    rig.director->timeSinceFightStart = 2.5f;
    rig.one().health = 0;
    rig.director->gameOver();
    EXPECT_EQ(rig.session.campaign().stateNamed("OHIO")->democraticCount, 1);
    ASSERT_EQ(net.requests.size(), 1u);
    // The report's id comes last: 32 hexadecimal digits.
    EXPECT_TRUE(std::regex_match(net.requests[0],
                                 std::regex("http://service\\.test/webapps/games/rallybrawl/savewin\\.php\\?statename=OHIO"
                                            "&party=democratic&fighttime=37\\.5&playerid=DEVICEID:abc123"
                                            "&reportid=[0-9a-f]{32}")))
        << net.requests[0];
}

TEST(FightDirector, EachReportHasAnIdOfItsOwnDrawnOutsideTheFightsGenerator) {
    RecordingServices net;
    std::vector<std::string> ids;
    for (int fight = 0; fight < 2; ++fight) {
        StateFight rig("Democratic", &net);
        // Both fights start from the same seed, so ids taken from the engine's generator would
        // come out equal and fail the last check. Drawing from it would also shift every random
        // choice that follows in the fight.
        rig.engine.random().seed(11);
        // A copy of the whole generator state; comparing it afterwards reveals even a single
        // number drawn.
        const std::mt19937 before = rig.engine.random();
        rig.director->submitScore();
        EXPECT_TRUE(rig.engine.random() == before) << "the report drew from the fight's random sequence";
        // The id is the last parameter, so the rest of the address from "&reportid=" on is the id
        // alone with its name.
        ids.push_back(net.requests.back().substr(net.requests.back().rfind("&reportid=")));
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST(FightDirector, SecondGameOverInOneFightIsIgnored) {
    RecordingServices net;
    StateFight rig("Republican", &net);
    LogCapture log;
    rig.director->gameOver();
    rig.director->gameOver();
    EXPECT_EQ(log.count("GAMEOVER CALLED**********"), 1);
    // The point is looked up both through the current state and in the table, so the two must
    // agree and neither may have been counted twice.
    EXPECT_EQ(rig.session.campaign().currentState->republicanCount, 1);
    EXPECT_EQ(rig.session.campaign().stateNamed("OHIO")->republicanCount, 1);
    EXPECT_EQ(net.requests.size(), 1u);
    EXPECT_EQ(log.count("** Calling " + net.requests[0]), 1);
}

TEST(FightDirector, SubmitScoreReportsOncePerFight) {
    RecordingServices net;
    StateFight rig("Democratic", &net);
    // Called directly and without gameOver, so this tests the report's own guard and not the one
    // that ignores a second end of the fight.
    rig.director->submitScore();
    rig.director->submitScore();
    EXPECT_EQ(net.requests.size(), 1u);
    EXPECT_TRUE(rig.director->reportStarted());
}

TEST(FightDirector, NoPointAndNoReportWithoutAStateOrForAnUnknownParty) {
    RecordingServices net;
    {
        FightRig rig(2, "RigFighter", "RigFighter", &net);  // no current state
        LogCapture log;
        rig.director->gameOver();
        // The result screen does not depend on the campaign. Both fighters are still at full
        // health, a difference of 0, which counts as a win.
        EXPECT_EQ(rig.director->gameoverTitleText->text, "You Win!");
        EXPECT_TRUE(log.contains("GAMEOVER CALLED**********"));
    }
    {
        // Party names are compared by case: "democratic" is not "Democratic", so it earns no
        // point, and without a point no report is sent.
        StateFight rig("democratic", &net);
        rig.director->gameOver();
        EXPECT_EQ(rig.session.campaign().stateNamed("OHIO")->democraticCount, 0);
    }
    EXPECT_TRUE(net.requests.empty());
}

TEST(FightDirector, FailedReportLogsTheTailOfItsAddress) {
    StateFight rig;  // null services: the request fails at once
    LogCapture log;
    rig.director->gameOver();
    // Without a matching line find_if returns the end, the distance is 0 and the comparison is
    // false. The search at position 0 demands that the line begins with "savewin.php", so the
    // service's base address must not come before it.
    ASSERT_EQ(log.lines.end() - std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.rfind("savewin.php?statename=OHIO&party=democratic&fighttime=", 0) == 0 &&
                         l.find(": Error: ") != std::string::npos;
              }) > 0, true);
}

TEST(FightDirector, PauseAndResumeKeepEachFightersStateAndTheArenaSound) {
    FightRig rig;
    // The sound has to be running before the pause, or the checks could not tell that the pause
    // stopped it and the resume started it again.
    rig.sceneSound(8).play();
    rig.one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
    rig.director->pauseGame();
    EXPECT_FALSE(rig.sceneSound(8).isPlaying());
    EXPECT_TRUE(rig.director->pauseCanvas->enabled());
    EXPECT_EQ(rig.two().mystate, PlayerScript::PLAYER_STATE_PAUSED);
    rig.director->unPauseGame();
    EXPECT_TRUE(rig.sceneSound(8).isPlaying());
    EXPECT_EQ(rig.one().mystate, PlayerScript::PLAYER_STATE_PLAYING);
    EXPECT_EQ(rig.two().mystate, PlayerScript::PLAYER_STATE_PLAYING);
}

TEST(FightDirector, BlockedAndIgnoredBlowsChangeNothing) {
    FightRig rig;
    // The name of the struck part decides the kind of blow: the neck counts as the head, as the
    // log line further down shows. Both parts must exist in the rig, since the result is
    // dereferenced unchecked.
    rb::GameObject& neck = *ControllerScript::FindDeepChild(*rig.director->player2, "Neck");
    rb::GameObject& spine = *ControllerScript::FindDeepChild(*rig.director->player2, "Spine");
    rig.one().setFlags(ActionFlag::fisting, true);
    rig.two().setFlags(ActionFlag::blocking, true);
    LogCapture log;
    rig.one().onTriggerEnter(*neck.getComponent<rb::Collider>());
    rig.one().onTriggerEnter(*spine.getComponent<rb::Collider>());
    // Two touches during one punch leave a single line. The whole log is compared, so a second
    // block message, or a hit slipping through on the spine, would fail here.
    EXPECT_EQ(log.lines, std::vector<std::string>{"*******>>>>>>>>BLOCK SUCCESSFUL"});
    rig.two().setFlags(ActionFlag::blocking, false);
    // With the block gone, a fighter still reeling from a body blow cannot be hit again, which
    // keeps one swing from taking health several times.
    rig.two().setFlags(ActionFlag::beinghitonbody, true);
    log.lines.clear();
    rig.one().onTriggerEnter(*neck.getComponent<rb::Collider>());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Hit head ignored on RigFighter(Clone)"});
    EXPECT_EQ(rig.two().health, 100);
    EXPECT_EQ(rig.one().score, 0);
}

TEST(FightDirector, LethalBodyBlowKnocksDownAndCrownsTheAttacker) {
    FightRig rig;
    rb::GameObject& spine = *ControllerScript::FindDeepChild(*rig.director->player2, "Spine");
    rig.one().setFlags(ActionFlag::kicking, true);
    // Even the weakest blow is lethal at this health, so the result does not hang on the random
    // amount. A stronger one must stop at 0: 5 - 9 may not leave -4.
    rig.two().health = 5;  // every body blow takes 5 to 9
    // Silence first, so that the sound found playing below was started by this blow.
    rig.stopAllSounds();
    rig.one().onTriggerEnter(*spine.getComponent<rb::Collider>());
    EXPECT_EQ(rig.two().health, 0);
    EXPECT_TRUE(rig.two().any(ActionFlag::dying));
    // The knock-down has to take the place of the usual reaction to a body hit; were both flags
    // set, the fighter would be reeling and dying at once.
    EXPECT_FALSE(rig.two().any(ActionFlag::beinghitonbody));
    EXPECT_TRUE(rig.one().any(ActionFlag::winning));
    EXPECT_TRUE(rig.sceneSound(7).isPlaying());
    // Only a lower limit is checked, because the points for a blow are not a fixed number.
    EXPECT_GE(rig.one().score, 75);
}

TEST(FightDirector, LethalSpellKnocksDownForGoodAndItsColliderIsSpent) {
    FightRig rig;
    auto& orb = rig.engine.scene()->createObject("MagicSpellOrb(Clone)");
    auto& trigger = orb.addComponent<rb::Collider>();
    rig.two().health = 10;
    rig.two().setFlags(ActionFlag::spelling, true);  // a caster is not hit
    rig.two().onTriggerEnter(trigger);
    EXPECT_EQ(rig.two().health, 10);
    // A touch that does no harm must not use the projectile up, or it could no longer strike once
    // the caster is done.
    EXPECT_TRUE(trigger.enabled());
    rig.two().setFlags(ActionFlag::spelling, false);
    rig.two().setFlags(ActionFlag::blocking, true);  // blocking does not protect against spells
    rig.two().onTriggerEnter(trigger);
    EXPECT_EQ(rig.two().health, 0);
    EXPECT_TRUE(rig.two().any(ActionFlag::dying));  // stays down: no body-hit reaction replaces the dying
    EXPECT_FALSE(rig.two().any(ActionFlag::beinghitonbody));
    // The last call made to the rig must be the fall itself; a body-hit animation started after it
    // would bring the fighter back up.
    EXPECT_EQ(FightRig::rigOf(rig.two()).last().rfind("play:die ", 0), 0u);
    EXPECT_TRUE(rig.one().any(ActionFlag::winning));
    EXPECT_FALSE(trigger.enabled());

    // A second projectile finds it down and changes nothing; its dying ends the fight.
    auto& later = rig.engine.scene()->createObject("MagicSpellOrb(Clone)").addComponent<rb::Collider>();
    // The collider staying enabled shows that this touch was turned away before any damage was
    // worked out, and not merely that the health was already 0.
    rig.two().onTriggerEnter(later);
    EXPECT_TRUE(rig.two().any(ActionFlag::dying));
    EXPECT_TRUE(later.enabled());
    rig.one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
    FightRig::rigOf(rig.one()).length = 100;  // the winner's victory is still running
    // Late enough for the loser's fall to have run its length. Its own update then notices this
    // and ends the fight, so the result does not wait for the winner's long victory.
    rig.setTime(5);
    rig.two().update();
    EXPECT_TRUE(rig.director->gameOverCanvas->enabled());
    EXPECT_EQ(rig.two().mystate, PlayerScript::PLAYER_STATE_GAMEOVER);
}

TEST(FightDirector, ShareTextsByOutcome) {
    EXPECT_EQ(fight::opponentName("Osgood(Clone)"), "Osgood");
    EXPECT_EQ(fight::opponentName("Osgood"), "Osgood");
    // Only a real name in front of "(Clone)" is cut free; the suffix alone is kept as it is, so
    // the name never comes out empty.
    EXPECT_EQ(fight::opponentName("(Clone)"), "(Clone)");
    // The first argument picks the wording, 0 for a loss and 1 for a win. The score is mentioned
    // after a win only, so the 500 here appears nowhere. The closing space is part of both texts.
    EXPECT_EQ(fight::shareText(0, 500, "Osgood"),
              "I lost a fight against Osgood. Can you do better? Want to play Osgood vs Vorhaus? Play Rallybrawl on "
              "your device now! ");
    EXPECT_EQ(fight::shareText(1, 875, "Dunmere"),
              "I've just beaten Dunmere by 875 points. Want to play Dunmere vs Vorhaus? Play Rallybrawl on your "
              "device now! ");
}

TEST(FightDirector, ShareSendsSubjectAndTextWithTheLink) {
    RecordingServices net;
    FightRig rig(2, "RigFighter", "RigFighter", &net);
    // No blow has been struck and gameOver was not called, yet sharing already works; with both
    // fighters at equal health the text is the winner's.
    rig.one().score = 875;
    rig.director->share();
    ASSERT_EQ(net.shares.size(), 1u);
    const ShareIntent& i = net.shares[0];
    EXPECT_EQ(i.type, "text/plain");
    EXPECT_EQ(i.subject, "Osgood vs Vorhaus -- Game");
    EXPECT_EQ(i.text.rfind("I've just beaten RigFighter by 875 points.", 0), 0u);
    EXPECT_NE(i.text.find("now!  "), std::string::npos);  // the text's own space, then one before the link
}

// Every bout the player fought goes up as a replay once its file is whole (after the step that
// ended it); Share sends the text at once, its link the bout's page once the service has it, else
// the site's front page, and says so while the replay is still on its way.
TEST(FightDirector, ShareLinksTheBoutsReplayOnceTheServiceHasIt) {
    // The link is the service's base address followed by the path of the stored bout. The id in
    // the answer below has to match it letter for letter.
    const std::string kPage = "http://service.test/r/AbCdEfGhIjKlMnOpQrSt";
    struct Case {
        const char* what;
        long status;  // 0: no answer yet
        std::string body;
        std::string link;
        bool told;  // the notice that the link is not the bout's
    };
    const Case cases[] = {
        {"on its way", 0, "", "http://service.test/", true},
        {"stored", 201, R"({"id":"AbCdEfGhIjKlMnOpQrSt","url":"/r/AbCdEfGhIjKlMnOpQrSt"})", kPage, false},
        {"refused", 400, "The replay is cut short.\n", "http://service.test/", false},
        {"an answer that names no replay", 201, R"({"id":"../x"})", "http://service.test/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingServices net;
        StateFight rig("Democratic", &net);
        rig.director->gameOver();
        EXPECT_TRUE(net.uploads.empty()) << "the file is whole only after the bout's last step";
        // The replay appears only after gameOver, as in a real bout, so the director has to look
        // for it again in a later frame and cannot settle the matter when the fight ends.
        net.replay = "RBRP and the bout";
        rig.engine.frame(rbtest::kFrame);
        ASSERT_EQ(net.uploads.size(), 1u);
        EXPECT_EQ(net.uploads[0].url, "http://service.test/webapps/games/rallybrawl/replays");
        EXPECT_EQ(net.uploads[0].file, "RBRP and the bout");
        // A status of 0 leaves the callback uncalled, which is how the case of an upload still on
        // its way is made.
        if (c.status) net.uploads[0].answered(c.status, c.body);
        rig.director->share();
        ASSERT_EQ(net.shares.size(), 1u);
        const std::string& text = net.shares[0].text;
        // The six characters skipped are "now!" and the two spaces. All that remains is compared,
        // so anything trailing the link would fail too.
        EXPECT_EQ(text.substr(text.rfind("now!  ") + 6), c.link);
        // Only a pending upload gives a notice. A refusal or an unusable answer falls back to the
        // front page without a word.
        EXPECT_EQ(net.notices.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(net.notices[0], fight::kBoutNotSentNotice);
        }
        // The replay is still on offer in this frame, so without a memory of the first upload the
        // director would send it again.
        rig.engine.frame(rbtest::kFrame);
        EXPECT_EQ(net.uploads.size(), 1u) << "one upload a bout";
    }
}

TEST(FightDirector, ABoutWithoutAPlayersReplayOrAWatchedOneUploadsNothing) {
    RecordingServices net;
    {
        StateFight rig("Democratic", &net);  // the computer fought for the player: no file ever comes
        rig.director->gameOver();
        rig.engine.frame(rbtest::kFrame);
        rig.director->share();
        EXPECT_TRUE(net.notices.empty()) << "nothing was to go up";
    }
    {
        StateFight rig("Democratic", &net);
        // Set before the end of the bout. This time a replay is available, so the watching alone
        // must hold the upload back.
        rig.session.run().watching = true;
        net.replay = "RBRP";
        rig.director->gameOver();
        rig.engine.frame(rbtest::kFrame);
    }
    EXPECT_TRUE(net.uploads.empty());
    // Only the first fight was shared, so this is its text: with no replay to wait for, it carries
    // the front page's address.
    EXPECT_TRUE(net.shares.back().text.ends_with("now!  http://service.test/"));
}

TEST(FightCamera, FollowRule) {
    using C = FightCameraScript;
    // At a distance of 4 the camera keeps its resting point, whatever position is passed in. At 6
    // it draws back, and the height is then that of the given position.
    EXPECT_EQ(C::target({3, 2, -1}, 4.0f), rb::Vec3(0, 1, -2.5f));
    const rb::Vec3 far = C::target({3, 2, -1}, 6.0f);
    EXPECT_FLOAT_EQ(far.y, 2);
    EXPECT_NEAR(far.z, -3.158f, 1e-3f);
    // Far from the target: 6 x frame time along the straight line, then centred between the fighters.
    const rb::Vec3 moved = C::follow({0, 1, -10}, 4.0f, -2, 2, 0.5f);
    // The step is 6 x 0.5 = 3, which takes z from -10 to -7, still short of the target at -2.5.
    // The centre between -2 and 2 is 0.
    EXPECT_EQ(moved, rb::Vec3(0, 1, -7));
    // The same step of 3 would go far past a target only 0.1 away, so the move ends on the target
    // itself. x is the middle of 1 and 2.
    EXPECT_EQ(C::follow({0, 1, -2.6f}, 4.0f, 1, 2, 0.5f), rb::Vec3(1.5f, 1, -2.5f));  // never overshoots
    // The arena's own framing moves both points.
    const FightFraming arena{{0, 2, -5}, 0.8f};
    EXPECT_EQ(C::target({3, 2, -1}, 4.0f, arena), rb::Vec3(0, 2, -5));
    // The second number of the framing sets how far the camera draws back: 6 / 0.8 = 7.5. At a
    // distance of 4 the same sum gives 5, just the depth of the arena's resting point.
    EXPECT_FLOAT_EQ(C::target({3, 2, -1}, 6.0f, arena).z, -7.5f);
}
