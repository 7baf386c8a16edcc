// The map, live: standings that arrive while it is shown change the state table it paints from;
// a state whose colour changes is painted anew and pulses, the totals follow, and the line at the
// bottom tells it at most once a second. End to end: the real service and the real map scene.
#include <gtest/gtest.h>

#include <chrono>

#include "ClientFixture.h"
#include "HttpTestServer.h"
#include "MenusFixture.h"
#include "data/LiveStandings.h"
#include "data/WebServiceProtocol.h"
#include "screens/map/LiveNewsTicker.h"
#include "screens/map/LiveStandingsScript.h"
#include "screens/map/MapScript.h"
#include "screens/map/StateHighlightScript.h"
#include "platform/render/MaterialFlash.h"
#include "platform/render/Mesh.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"
#include "screens/GameScenes.h"

using rbdata::Leader;

namespace {

// One row of the table test. `lines` holds newline-separated "STATE,democratic,republican"
// records, so in "OHIO,2,3" the Republicans lead by one. A state left out of `before` starts with
// the counts a fresh table has.
struct LiveCase {
    const char* what;
    std::vector<std::pair<std::string, std::pair<int, int>>> before;  // state: democratic, republican
    std::string lines;
    std::vector<std::string> news;  // of the states whose colour changed, in table order
};

}  // namespace

// Each case fills the table, applies the lines and rebuilds the news from the returned changes.
// The counts in a line replace the old ones rather than adding to them: Ohio at 2,1 given
// "OHIO,2,3" turns red, where a sum of 4,4 would have been a tie.
TEST(LiveStandings, AnEventChangesTheTableAsAReplyAndTellsWhoseColourChanged) {
    const std::vector<LiveCase> cases = {
        {"a first win", {}, "TEXAS,1,0", {"Texas just turned blue"}},
        {"a lead taken over", {{"OHIO", {2, 1}}}, "OHIO,2,3", {"Ohio just turned red"}},
        {"a tie, by the proper name", {{"NEW-HAMPAHIRE", {0, 1}}}, "NEW-HAMPAHIRE,1,1", {"New Hampshire is tied now"}},
        {"counts back to nothing", {{"UTAH", {4, 0}}}, "UTAH,0,0", {"Utah is up for grabs again"}},
        {"a bigger lead is no news", {{"OHIO", {2, 1}}}, "OHIO,5,1", {}},
        {"the whole table at once, most unchanged", {{"IOWA", {1, 0}}}, "ALABAMA,0,0\nIOWA,1,0\nTEXAS,0,2\nOHIO,0,0",
         {"Texas just turned red"}},
        {"lines naming no state change nothing", {}, "Texas,1,0\nXYZ,abc", {}},
    };
    for (const LiveCase& c : cases) {
        // A new session for each case, so that counts written by one row can't decide the leader
        // in the next.
        GameSession session;
        session.campaign().setupStates();
        for (const auto& [name, counts] : c.before) {
            // The result is dereferenced unchecked, so `before` may hold only names spelled as the
            // table spells them.
            session.campaign().stateNamed(name)->democraticCount = counts.first;
            session.campaign().stateNamed(name)->republicanCount = counts.second;
        }
        const rbdata::LiveUpdate update = rbdata::applyLiveStandings(c.lines, session.campaign().states);
        std::vector<std::string> news;
        // A change points at its state instead of carrying a name, so the session must still be
        // alive here. The wording depends on the leader after the change; a bigger lead such as
        // 2,1 to 5,1 yields no change and so no news.
        for (const auto& change : update.changes) news.push_back(rbdata::newsLine(*change.state, change.after));
        EXPECT_EQ(news, c.news) << c.what;
        // This holds for the last row too: "XYZ,abc" names no state, so its unreadable count
        // doesn't make the outcome incomplete.
        EXPECT_TRUE(update.outcome.complete) << c.what;
    }
}

// A count that can't be read in a known state's line ends the reading there. Texas, before it, is
// already applied and reported; Iowa, after it, is well formed but brings no change.
TEST(LiveStandings, AMalformedLineKeepsWhatCameBeforeIt) {
    GameSession session;
    session.campaign().setupStates();
    const rbdata::LiveUpdate update = rbdata::applyLiveStandings("TEXAS,1,0\nOHIO,x,1\nIOWA,1,0", session.campaign().states);
    EXPECT_FALSE(update.outcome.complete);
    // Fatal on a mismatch, because the next checks index the first change.
    ASSERT_EQ(update.changes.size(), 1u);
    EXPECT_EQ(update.changes[0].state->name, "TEXAS");
    EXPECT_EQ(update.changes[0].before, Leader::Unplayed);
    EXPECT_EQ(update.changes[0].after, Leader::Democratic);
}

// The outbox holds whole URLs, so wins are told apart by script and parameters. The start report
// is passed over for its script and the last URL for a party that is neither of the two; the third
// counts although it has no reportid.
TEST(PendingWins, TheOutboxsWinReportsAreWinsAndNothingElseIs) {
    const std::vector<std::string> urls = {
        "http://h/webapps/games/rallybrawl/savewin.php?statename=PENNSYLVANIA&party=democratic&fighttime=31.5&playerid=DEVICEID:a&reportid=0f",
        "http://h/webapps/games/rallybrawl/reportappstarted.php?uniqueplayerid=a",
        "http://h/webapps/games/rallybrawl/savewin.php?statename=NEW-YORK&party=republican&fighttime=9&playerid=DEVICEID:a",
        "http://h/webapps/games/rallybrawl/savewin.php?statename=OHIO&party=green&fighttime=9&playerid=DEVICEID:a"};
    const std::vector<rbdata::PendingWin> wins = rbdata::pendingWins(urls);
    ASSERT_EQ(wins.size(), 2u);
    // The wins keep the order of the URLs, which lets them be checked by index.
    EXPECT_EQ(wins[0].state, "PENNSYLVANIA");
    EXPECT_TRUE(wins[0].democratic);
    EXPECT_EQ(wins[1].state, "NEW-YORK");
    EXPECT_FALSE(wins[1].democratic);
}

// Wins still waiting to be sent are laid over the service's counts, so a standings update can't
// take them off the map. The steps below share one table, and each expected number builds on the
// step before.
TEST(PendingWins, WaitingWinsAreAddedToTheServicesLinesOnceAndOnlyThere) {
    GameSession session;
    session.campaign().setupStates();
    auto& states = session.campaign().states;
    session.campaign().stateNamed("TEXAS")->republicanCount = 5;  // not in the lines: kept as it is
    // Equal entries are separate wins, not duplicates: Pennsylvania has two waiting.
    const std::vector<rbdata::PendingWin> waiting = {{"PENNSYLVANIA", true}, {"PENNSYLVANIA", true}, {"TEXAS", false}};
    // The service has nothing for Pennsylvania yet: both waiting wins stay painted.
    rbdata::LiveUpdate update = rbdata::applyLiveStandings("PENNSYLVANIA,0,0\nOHIO,1,1", states, waiting);
    // 0 from the service plus 2 waiting.
    EXPECT_EQ(session.campaign().stateNamed("PENNSYLVANIA")->democraticCount, 2);
    EXPECT_EQ(session.campaign().stateNamed("OHIO")->republicanCount, 1);
    // No line names Texas, so its waiting win isn't added either: 5, not 6.
    EXPECT_EQ(session.campaign().stateNamed("TEXAS")->republicanCount, 5);
    // The lines name Pennsylvania first, but changes come in the table's order, which puts it at
    // index 1.
    ASSERT_EQ(update.changes.size(), 2u) << "Ohio and Pennsylvania, in table order";
    EXPECT_EQ(update.changes[1].state->name, "PENNSYLVANIA");
    EXPECT_EQ(update.changes[1].after, Leader::Democratic);
    // These counts follow the order of the lines instead, so index 0 is Pennsylvania with the 0
    // that was sent, not the 2 now in the table.
    ASSERT_EQ(update.service.size(), 2u);
    EXPECT_EQ(update.service[0].democratic, 0) << "the service's own counts, kept apart";
    // The same line again, and a state named twice, count each waiting win once.
    rbdata::applyLiveStandings("PENNSYLVANIA,0,0\nPENNSYLVANIA,1,0", states, waiting);
    // The later line stands: 1 from the service plus the 2 waiting. Adding the pair for both lines
    // would give 5.
    EXPECT_EQ(session.campaign().stateNamed("PENNSYLVANIA")->democraticCount, 3);
    // Delivered, they wait no more: the service's count alone.
    update = rbdata::applyLiveStandings("PENNSYLVANIA,2,0", states, {});
    EXPECT_EQ(session.campaign().stateNamed("PENNSYLVANIA")->democraticCount, 2);
    // The count fell from 3 to 2, but the Democrats led before and still do, so nothing is
    // reported.
    EXPECT_TRUE(update.changes.empty());
    // A standings reply takes them the same way.
    const rbdata::StandingsOutcome reply = rbdata::applyStandings("TEXAS,0,0", states);
    // Here it takes two calls, and their order matters: the reply first sets Texas from 5 to 0,
    // then the waiting Republican win is added on top. The outcome passed in comes from that same
    // reply.
    rbdata::addPendingWins(reply, waiting);
    EXPECT_EQ(session.campaign().stateNamed("TEXAS")->republicanCount, 1);
}

// The caller passes the time in seconds, so the pace can be tested without waiting. News is kept
// per state until a line may be told; that line then carries the newest item and a count of the
// others.
TEST(LiveNewsTicker, OneLineASecondAndNewsThatComesFasterIsSummedUp) {
    LiveNewsTicker t;
    EXPECT_EQ(t.next(0), std::nullopt);
    t.add("TEXAS", "Texas just turned blue");
    // The first line isn't held back, since no earlier one started the second.
    EXPECT_EQ(t.next(0.5f), "Texas just turned blue");
    t.add("OHIO", "Ohio just turned red");
    EXPECT_EQ(t.next(1.4f), std::nullopt);  // under a second since the last line
    t.add("IOWA", "Iowa is tied now");
    t.add("OHIO", "Ohio is tied now");  // the state's latest news replaces its earlier
    // Exactly one second after 0.5 is enough. Three items were added, but Ohio's second replaced
    // its first, so two states wait: one is told, one is counted.
    EXPECT_EQ(t.next(1.5f), "Ohio is tied now, and 1 more state changed colour");
    // The summary uses up everything that waited, including the Iowa news it only counted.
    EXPECT_FALSE(t.waiting());
    for (const char* s : {"A", "B", "C"}) t.add(s, std::string(s) + " just turned red");
    // Three states at once: the last one added is told and the other two are counted, now in the
    // plural.
    EXPECT_EQ(t.next(9), "C just turned red, and 2 more states changed colour");
}

namespace {

// A small hand-wired map scene whose events are given straight to the script, so these tests need
// no service or network.
class LiveMapTest : public rbtest::MenusTest {
protected:
    void loadMap() {
        rbtest::loadScene(engine, "liveMapTest", [this](rb::Scene& s) {
            rb::GameObject& root = s.createObject("USMap");
            // Michigan is drawn in two pieces. Their trailing digits aren't part of the state's
            // name, so one line for MICHIGAN must repaint both.
            for (const char* n : {"TEXAS", "OHIO", "MICHIGAN1", "MICHIGAN2"})
                s.createObject(n, &root).addComponent<rb::MeshRenderer>();
            map = &root.addComponent<MapScript>(session);
            rb::GameObject& ui = s.createObject("Canvas");
            map->sct = &s.createObject("Republican", &ui).addComponent<rb::Text>();
            map->sch = &s.createObject("Democratic", &ui).addComponent<rb::Text>();
            live = &s.createObject("LiveStandings").addComponent<LiveStandingsScript>(session);
            // These links are set while the scene is being built, so they are in place before the
            // test runs its first frame.
            live->map = map;
            rb::GameObject& plate = s.createObject("LiveNewsPlate", &ui);
            live->newsPlate = &plate.addComponent<rb::Image>();
            live->newsPlate->color.a = 0.9f;
            live->newsText = &s.createObject("LiveNews", &plate).addComponent<rb::Text>();
            highlight = &s.createObject("StateHighlight").addComponent<StateHighlightScript>(session);
            highlight->mapRoot = &root;
            live->highlight = highlight;
        });
    }
    // Unchecked: `name` must be one of the four pieces made in loadMap.
    rb::MeshRenderer& renderer(const std::string& name) const {
        return *engine.scene()->find(name)->getComponent<rb::MeshRenderer>();
    }
    // A piece without a flash component reads as 0, so a state that never pulsed and one whose
    // pulse has ended look the same here.
    float pulseOf(const std::string& name) const {
        const auto* flash = engine.scene()->find(name)->getComponent<rb::MaterialFlash>();
        return flash ? flash->amount() : 0.0f;
    }
    // The plate may be active while its text is fully transparent, so both are asked.
    bool newsShown() const { return live->newsPlate->gameObject().activeSelf() && live->newsText->color.a > 0; }

    // The scene owns these three; they are null until loadMap has run.
    MapScript* map = nullptr;
    LiveStandingsScript* live = nullptr;
    StateHighlightScript* highlight = nullptr;
};

constexpr float kChannel = 1.0f / 255.0f;
constexpr int kFramesPerSecond = 60;

}  // namespace

TEST_F(LiveMapTest, AChangedStateIsPaintedAnewPulsesOnceAndIsTold) {
    // The Republican count comes first here, the reverse of an event line, where "OHIO,3,4" means
    // 3 Democratic.
    setCounts("OHIO", 0, 3);  // Democratic
    loadMap();
    // The totals are read after a frame, as the map writes its texts while frames run.
    engine.frame(rbtest::kFrame);
    EXPECT_FALSE(newsShown());
    EXPECT_EQ(map->sch->text, "Leading in states: 1");
    const rb::Color ohioBefore = renderer("OHIO").color;

    // Ohio goes from 3:0 Democratic to 3:4 Republican and Michigan from unplayed to Republican:
    // two changes of leader in one event.
    live->applyEvent("MICHIGAN,0,2\nOHIO,3,4");
    EXPECT_EQ(state("MICHIGAN")->republicanCount, 2);  // the table the map paints from
    // No frame has run since the event, so the colours must already have been set inside
    // applyEvent.
    for (const char* n : {"MICHIGAN1", "MICHIGAN2", "OHIO"}) {
        // Green tells the parties apart: 58/255 for Republican, 30/255 for Democratic. Red is
        // compared with a lower bound, because its shade varies from piece to piece.
        EXPECT_FLOAT_EQ(renderer(n).color.g, 58 * kChannel) << n;
        EXPECT_GE(renderer(n).color.r, 0.8f) << n;
    }
    EXPECT_NE(renderer("OHIO").color.r, ohioBefore.r);
    EXPECT_EQ(renderer("TEXAS").color.r, 0.7f);  // unchanged: the first grey it was painted

    rbtest::runFrames(engine, 6);
    // States are counted, not pieces: Michigan with its two pieces and Ohio make 2.
    EXPECT_EQ(map->sct->text, "Leading in states: 2");
    EXPECT_EQ(map->sch->text, "Leading in states: 0");
    EXPECT_GT(pulseOf("OHIO"), 0.2f);
    EXPECT_GT(pulseOf("MICHIGAN2"), 0.2f);
    EXPECT_EQ(pulseOf("TEXAS"), 0.0f);
    EXPECT_TRUE(newsShown());
    // Both changes came in one event, so one is named and the other only counted.
    EXPECT_EQ(live->newsText->text, "Michigan just turned red, and 1 more state changed colour");

    rbtest::runFrames(engine, kFramesPerSecond);
    EXPECT_EQ(pulseOf("OHIO"), 0.0f);  // one pulse, then the new colour alone
    EXPECT_EQ(renderer("OHIO").flash.a, 0.0f);
    // With the frames already run, this goes past the whole time a line is shown.
    rbtest::runFrames(engine, static_cast<int>(LiveStandingsScript::kNewsSeconds * kFramesPerSecond));
    EXPECT_FALSE(newsShown());
}

// The highlight and the map both set a piece's colour. A repaint under the mark must neither
// remove the mark nor be lost when the mark is later taken off.
TEST_F(LiveMapTest, TheStateBeingFoughtForKeepsItsMarkAndTakesItsNewColour) {
    setCounts("TEXAS", 0, 1);
    loadMap();
    // Set after loadMap, because the map clears the current state when it starts.
    session.campaign().currentState = state("TEXAS");
    rbtest::runFrames(engine, 2);
    ASSERT_EQ(highlight->marked(), state("TEXAS").get());
    live->applyEvent("TEXAS,0,1");  // Republican now
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(highlight->marked(), state("TEXAS").get());
    // Choosing another state makes the highlight let go of Texas, which uncovers the colour
    // beneath the mark.
    session.campaign().currentState = state("OHIO");
    rbtest::runFrames(engine, 1);
    const rb::Color c = renderer("TEXAS").color;  // what the map painted, the mark taken off
    // Putting back the blue from before the event would give 30/255 here instead of 58/255.
    EXPECT_FLOAT_EQ(c.g, 58 * kChannel);
    EXPECT_FLOAT_EQ(c.b, 52 * kChannel);
}

#ifdef RB_SERVER_BINARY
#include "RealService.h"

namespace {

// Generous: only a map that never repaints runs into it.
constexpr auto kLiveDeadline = std::chrono::seconds(60);

// Runs the service and a full client side by side: the registered map scene is loaded by name and
// its own wiring is used, unlike the hand-built scene above.
struct LiveServiceTest : ::testing::Test {
    void SetUp() override {
        // Port 0 means the service did not start. A fatal failure in SetUp keeps the test body
        // from running, and the service's log is printed with it.
        ASSERT_NE(service.port(), 0) << service.log();
        c.engine.addSystem(std::make_unique<rb::UiSystem>());
        c.engine.addSystem(std::make_unique<rb::PhysicsSystem>());
        // Must come before the load, which looks the scene up by its name.
        registerGameScenes();
        c.engine.loadSceneNow("map");
        live = c.engine.scene()->find("LiveStandings")->getComponent<LiveStandingsScript>();
    }
    // Frames until `done` holds, within the deadline.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kLiveDeadline;
        // The condition is tested before the first frame and before the clock, so one that already
        // holds passes without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            c.engine.frame(rbtest::kFrame);
        }
        return true;
    }
    rb::Color colourOf(const char* name) const {
        return c.engine.scene()->find(name)->getComponent<rb::MeshRenderer>()->color;
    }

    // Members are built in this order and `base` needs the service's port, so the service has to
    // come first. Destruction runs in reverse, so the client is gone before the service it talks
    // to.
    rbtest::RealService service{rbtest::freshDataDir("live_service")};
    std::string base = "http://127.0.0.1:" + std::to_string(service.port());
    rbtest::ClientEngine c{rbtest::freshDataDir("live_map"), base};
    LiveStandingsScript* live = nullptr;
};

}  // namespace

TEST_F(LiveServiceTest, AWinPostedToTheServiceRepaintsTheShownMap) {
    // The stream's first event: every state's line, all as the fresh map holds them.
    ASSERT_TRUE(runUntil([&] { return !live->stream()->lastEventId().empty(); }));
    EXPECT_EQ(colourOf("TEXAS").r, colourOf("TEXAS").b);  // grey, nobody has won it
    const std::string win = rbdata::winReportUrl(base, "TEXAS", "democratic", "31.5", "DEVICEID:live-test");
    // Sent as a bare request and not through the client's outbox, so the map can learn of this win
    // only from the service.
    const auto report = rb::HttpRequest::get(win);
    // Waiting by frames keeps the map running while the reply is on its way.
    ASSERT_TRUE(runUntil([&] { return report->isDone(); }));
    ASSERT_EQ(report->status(), 200) << report->body();

    const rb::Text* line = live->newsText;  // hidden, so not found by name, until there is news
    // Waits for the text and for its being visible together; the text alone could be set on a
    // hidden line.
    ASSERT_TRUE(runUntil([&] { return line->text == "Texas just turned blue" && line->gameObject().activeInHierarchy(); }));
    const rb::Color texas = colourOf("TEXAS");
    EXPECT_FLOAT_EQ(texas.r, 65.0f / 255.0f);
    EXPECT_GE(texas.b, 0.8f);
    // The fresh table had 0, so this 1 is the posted win, counted once.
    EXPECT_EQ(c.session.campaign().stateNamed("TEXAS")->democraticCount, 1);
    EXPECT_FALSE(c.loggedStart("Standings stream unavailable"));
}

#endif

// A client whose server has no standings stream must still paint the map from its own table, keep
// trying, and log the failure once, even across two visits to the map.
TEST(LiveServiceOlder, WithoutAStreamTheMapIsAsBeforeAndTriesAgainQuietly) {
    rbtest::HttpTestServer older;  // answers the stream's path with an empty 404, as services before it did
    older.setReply("events", {404, ""});
    rbtest::ClientEngine c{rbtest::freshDataDir("live_older"), older.base()};
    c.engine.addSystem(std::make_unique<rb::UiSystem>());
    c.engine.addSystem(std::make_unique<rb::PhysicsSystem>());
    c.session.campaign().setupStates();
    // Set before the scene loads, so the first paint already shows Ohio blue.
    c.session.campaign().stateNamed("OHIO")->democraticCount = 2;
    registerGameScenes();
    c.engine.loadSceneNow("map");
    auto* live = c.engine.scene()->find("LiveStandings")->getComponent<LiveStandingsScript>();
    // A second attempt shows that the first 404 didn't end the stream.
    ASSERT_TRUE(c.runUntil([&] { return live->stream()->attempts() >= 2; }));  // 2 s after the first
    EXPECT_GE(c.engine.scene()->find("OHIO")->getComponent<rb::MeshRenderer>()->color.b, 0.8f);
    c.engine.loadSceneNow("map");  // back on the map later in the run: told once is enough
    // Looked up again because the reload built a new scene; the earlier pointer belonged to the
    // old one.
    live = c.engine.scene()->find("LiveStandings")->getComponent<LiveStandingsScript>();
    ASSERT_TRUE(c.runUntil([&] { return live->stream()->attempts() >= 2; }));
    int told = 0;
    // A bool adds 0 or 1, so this counts the log lines that begin with the text. Both visits have
    // failed at least twice by now.
    for (const auto& l : c.log.lines) told += l.starts_with("Standings stream");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(c.logged("Standings stream unavailable (HTTP 404): trying again quietly"));
}
