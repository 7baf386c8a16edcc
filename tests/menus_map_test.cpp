// Campaign map: colours and win counts from the standings, the state title turned into the
// current state, the party texts, the music resuming where the last menu left it, and the line
// that says how many results wait to be sent.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "MenusFixture.h"
#include "screens/map/MapScript.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"
#include "platform/services/ReportOutbox.h"
#include "platform/ui/ClearSpot.h"

using rbtest::MenusTest;

namespace {

// Colours are floats from 0 to 1; this lets a check name a channel on the 0 to 255 scale, such as
// 58/255.
constexpr float kChannel = 1.0f / 255.0f;

// Builds a map from whichever pieces a test names, so that paint order and totals can be set up
// exactly. Counts have to be set before loadMap, since the pieces are painted when the map starts.
class MapScriptTest : public MenusTest {
protected:
    // Builds the map root with one renderer-carrying child per name, then loads the scene.
    void loadMap(const std::vector<std::string>& pieces) {
        rbtest::loadScene(engine, "mapTest", [this, pieces](rb::Scene& s) {
            rb::GameObject& root = s.createObject("USMap");
            for (const auto& n : pieces) s.createObject(n, &root).addComponent<rb::MeshRenderer>();
            map = &root.addComponent<MapScript>(session);
            rb::GameObject& sound = s.createObject("sounds");
            sound.addComponent<rb::AudioSource>().clipName = "menu_music";
            // The map is handed the object, not the audio source; the source turns up in its
            // `sounds` list.
            map->soundObject = &sound;
            rb::GameObject& ui = s.createObject("Canvas");
            map->sct = &s.createObject("Republican", &ui).addComponent<rb::Text>();
            map->sch = &s.createObject("Democratic", &ui).addComponent<rb::Text>();
            map->txtstate = &s.createObject("StateTitle", &ui).addComponent<rb::Text>();
            // The opening title names no state, so the map begins with no current state.
            map->txtstate->text = "Select a state!";
            // Nothing here links the picker to the map, yet its `zoomedIn` decides which texts the
            // map shows.
            picker = &s.createObject("3DTouchHandler").addComponent<TouchHandlerStateSelect>(session);
        });
    }
    rb::Color colour(const std::string& name) const {
        return engine.scene()->find(name)->getComponent<rb::MeshRenderer>()->color;
    }

    // Owned by the scene and null until loadMap has run.
    MapScript* map = nullptr;
    TouchHandlerStateSelect* picker = nullptr;
};

}  // namespace

// The map and the picker each have their own alphaOnly, and both must turn a piece's name into the
// same state's name. HAWAII2 becomes HAWAII; hyphens and spaces stay, and a name of digits alone
// becomes empty.
TEST(MapAlphaOnly, RemovesDigitsOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HAWAII2", "HAWAII"}, {"NEW-YORK", "NEW-YORK"}, {"Rhode-Island12", "Rhode-Island"},
        {"1A2 b3", "A b"},     {"2024", ""},             {"", ""}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(MapScript::alphaOnly(in), out) << in;
        EXPECT_EQ(TouchHandlerStateSelect::alphaOnly(in), out) << in;
    }
}

// The seven pieces cover each way a piece can be painted: tie, Republican, Democratic, unplayed,
// and a name that is no state.
TEST_F(MapScriptTest, PaintsLeadersTiesAndUnplayedGreysInChildOrder) {
    setCounts("OHIO", 3, 3);
    setCounts("IOWA", 1, 0);
    setCounts("TEXAS", 0, 2);
    // The order is part of the test: ALABAMA comes first among the unplayed states and so gets the
    // fixed first grey.
    loadMap({"ALABAMA", "OHIO", "IOWA", "ALASKA", "TEXAS", "ARIZONA", "blue"});

    // A tie at 3:3 is plain yellow with no varying channel, so exact comparison works.
    const rb::Color tie = colour("OHIO");
    EXPECT_EQ((std::array{tie.r, tie.g, tie.b, tie.a}), (std::array{1.0f, 1.0f, 0.0f, 1.0f}));

    const rb::Color rep = colour("IOWA");
    EXPECT_FLOAT_EQ(rep.g, 58 * kChannel);
    EXPECT_FLOAT_EQ(rep.b, 52 * kChannel);
    // The party's leading channel is a shade drawn between 0.8 and 1.0, so only its range can be
    // checked.
    EXPECT_GE(rep.r, 0.8f);
    EXPECT_LE(rep.r, 1.0f);

    const rb::Color dem = colour("TEXAS");
    EXPECT_FLOAT_EQ(dem.r, 65 * kChannel);
    EXPECT_FLOAT_EQ(dem.g, 30 * kChannel);
    EXPECT_GE(dem.b, 0.8f);
    EXPECT_LE(dem.b, 1.0f);

    const rb::Color first = colour("ALABAMA");
    // The first grey is exactly 0.7; the later ones lie anywhere from 0.3 to 0.7.
    EXPECT_EQ((std::array{first.r, first.g, first.b}), (std::array{0.7f, 0.7f, 0.7f}));
    for (const char* later : {"ALASKA", "ARIZONA"}) {
        const rb::Color g = colour(later);
        // Equal channels are what make the colour a grey, whatever its brightness.
        EXPECT_EQ(g.r, g.g) << later;
        EXPECT_EQ(g.g, g.b) << later;
        EXPECT_GE(g.r, 0.3f) << later;
        EXPECT_LE(g.r, 0.7f) << later;
    }
    EXPECT_NE(colour("ALASKA").r, colour("ARIZONA").r);  // each unplayed state draws the next grey

    const rb::Color sea = colour("blue");  // no state: keeps its own colour
    EXPECT_EQ((std::array{sea.r, sea.g, sea.b}), (std::array{1.0f, 1.0f, 1.0f}));
    // The sea is listed too: seven children, of which six are states.
    ASSERT_EQ(map->children.size(), 7u);
    EXPECT_EQ(map->children[1]->name(), "OHIO");
}

// Tells apart what belongs to a state and what to a piece. Both Michigan pieces take the party's
// colour but not the same shade, and the win is still counted once.
TEST_F(MapScriptTest, PiecesOfOneStateDrawTheirOwnShadesAndPaintOneLevelDown) {
    setCounts("MICHIGAN", 0, 5);
    rbtest::loadScene(engine, "mapPieces", [this](rb::Scene& s) {
        rb::GameObject& root = s.createObject("USMap");
        for (const char* n : {"MICHIGAN1", "MICHIGAN2"}) {
            rb::GameObject& piece = s.createObject(n, &root);
            piece.addComponent<rb::MeshRenderer>();
            // Three levels under the root: the piece, its part, and a deeper part. The first two
            // are painted and the last is not.
            rb::GameObject& part = s.createObject(std::string(n) + "a", &piece);
            part.addComponent<rb::MeshRenderer>();
            s.createObject(std::string(n) + "deep", &part).addComponent<rb::MeshRenderer>();
        }
        map = &root.addComponent<MapScript>(session);
    });
    const rb::Color one = colour("MICHIGAN1");
    const rb::Color two = colour("MICHIGAN2");
    EXPECT_NE(one.b, two.b);
    EXPECT_FLOAT_EQ(one.r, 65 * kChannel);
    // The part takes its parent's shade instead of drawing one of its own.
    EXPECT_EQ(colour("MICHIGAN1a").b, one.b);
    // 1.0 is the blue a new renderer starts with, the same white the sea keeps in the test above.
    EXPECT_EQ(colour("MICHIGAN1deep").b, 1.0f);  // two levels down: untouched
    EXPECT_EQ(map->democraticWinCount, 1);        // counted from the table, once
    EXPECT_EQ(map->republicanWinCount, 0);
}

TEST_F(MapScriptTest, CountsLeadersFromTheTableAndShowsTotalsWhileZoomedOut) {
    // States 0 to 11 are Republican, which makes 12, and 12 to 41 Democratic, which makes 30.
    // State 45 is tied at 4:4 and counts for neither.
    for (int i = 0; i < 12; ++i) session.campaign().states[i]->republicanCount = 2;
    for (int i = 12; i < 42; ++i) session.campaign().states[i]->democraticCount = 1;
    session.campaign().states[45]->republicanCount = session.campaign().states[45]->democraticCount = 4;
    // With no pieces at all, the totals can only come from the table.
    loadMap({});
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(map->sct->text, "Leading in states: 12");
    EXPECT_EQ(map->sch->text, "Leading in states: 30");
}

TEST_F(MapScriptTest, ZoomedInShowsTheCurrentStatesLiveCounters) {
    setCounts("OHIO", 4, 7);
    loadMap({"OHIO"});
    // The title is what selects the state. One frame is enough for the map to take it up and show
    // that state's counters.
    map->txtstate->text = "OHIO";
    picker->zoomedIn = true;
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(map->sct->text, "Ohio wins: 4");
    EXPECT_EQ(map->sch->text, "Ohio wins: 7");
    // Written straight into the table without telling the map; the next frame shows it, so the
    // counter is read anew rather than kept.
    state("OHIO")->democraticCount = 8;  // standings arriving while the map is open
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(map->sch->text, "Ohio wins: 8");
}

// Being zoomed in is not enough for the state counters: the title still names no state, so the
// totals stay and no current state is needed.
TEST_F(MapScriptTest, ZoomedInOnTheSeaWithoutStateKeepsTheTotals) {
    loadMap({});
    picker->zoomedIn = true;
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(map->sct->text, "Leading in states: 0");
}

TEST_F(MapScriptTest, TitleBecomesTheCurrentStateOnce) {
    // Set before the load, so the check after it can see the map clear it.
    session.campaign().currentState = state("UTAH");
    loadMap({});
    EXPECT_EQ(session.campaign().currentState, nullptr);  // cleared when the map starts
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(session.campaign().currentState, nullptr);  // "Select a state!" names none

    map->txtstate->text = "OHIO";
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(session.campaign().currentState, state("OHIO"));
    // Changed behind the map's back while the title stays OHIO. If the title were applied on every
    // frame, UTAH would be overwritten by the next one.
    session.campaign().currentState = state("UTAH");
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(session.campaign().currentState, state("UTAH"));  // same title: nothing changes

    map->txtstate->text = "NEW-JERSEY";  // the table writes "New-Jersey"
    engine.frame(rbtest::kFrame);
    // A new title that matches no state clears the current one instead of leaving UTAH. The match
    // is case-sensitive, so NEW-JERSEY does not find "New-Jersey".
    EXPECT_EQ(session.campaign().currentState, nullptr);
}

TEST_F(MapScriptTest, StartsTheMapScreenAndResumesTheMusic) {
    // Must be set before the load, because the map takes up the position when it starts.
    session.campaign().lastMenuMusicTime = 12.5f;
    loadMap({});
    // `at` throws if the list is empty, so a missing audio source fails the test instead of
    // reading past the end.
    rb::AudioSource* music = map->sounds.at(0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->time(), 12.5f);
    EXPECT_EQ(analyticsLines(), (std::vector<std::string>{"screen Map Screen MapScreen"}));
}

TEST_F(MapScriptTest, GetStateIndexLogsItsWalk) {
    loadMap({});
    // Capturing starts after the load, so the lines of the lookup stand alone.
    rbtest::LogCapture cap;
    EXPECT_EQ(map->getStateIndex("ARIZONA"), 2);
    // One "yo" for each state looked at, the match included: ARIZONA at index 2 takes three.
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"Total states = 50", "yo", "yo", "yo"}));
    // -1 stands for a name that equals none in the table.
    EXPECT_EQ(map->getStateIndex("NEW-HAMPSHIRE"), -1);
}

// Zero gives an empty text, one the singular, and more than one the plural.
TEST(MapWaitingLine, CountsTheResults) {
    EXPECT_EQ(MapScript::waitingLine(0), "");
    EXPECT_EQ(MapScript::waitingLine(1), "1 result waiting to be sent");
    EXPECT_EQ(MapScript::waitingLine(2), "2 results waiting to be sent");
}

class MapWaitingResults : public rbtest::GameTest {};

// The real map: the line comes with the first result kept and follows the count of the results (a
// bout's replay kept beside them is none); at every window shape it sits above the banner and
// covers no control, shown or hidden.
TEST_F(MapWaitingResults, TheLineFollowsTheOutboxAndCoversNoControlNorTheBanner) {
    ASSERT_TRUE(engine.loadSceneNow("map"));
    rbtest::runFrames(engine, 2);
    const MapScript* map = engine.scene()->find("USMap")->getComponent<MapScript>();
    // Both links come from the real scene and are dereferenced below, so a missing one ends the
    // test here.
    ASSERT_TRUE(map->waitingPanel && map->waitingText);
    EXPECT_FALSE(map->waitingPanel->activeInHierarchy());
    for (std::size_t n = 1; n <= 2; ++n) {
        // The ids differ in their last digit, 31 letters plus 1 or 2, so the second send is a
        // result of its own and not a repeat of the first.
        engine.system<rb::ReportOutbox>()->send(
            "http://127.0.0.1:9/webapps/games/rallybrawl/savewin.php?statename=OHIO&party=democratic&fighttime=3"
            "&playerid=DEVICEID:p&reportid=" + std::string(31, 'a') + std::to_string(n));  // refused at once: kept
        rbtest::runFrames(engine, 2);
        EXPECT_TRUE(map->waitingPanel->activeInHierarchy());
        EXPECT_EQ(map->waitingText->text, MapScript::waitingLine(n));
    }
    engine.system<rb::ReportOutbox>()->send(
        {"http://127.0.0.1:9/webapps/games/rallybrawl/replays", true, "RBRP", "application/octet-stream"});
    rbtest::runFrames(engine, 2);
    // Still 2: the replay has joined the outbox but is not a result, so a count of everything kept
    // would show 3 here.
    EXPECT_EQ(map->waitingText->text, MapScript::waitingLine(2));
    // The banner's view is dereferenced for each shape below, so it has to exist first.
    ASSERT_TRUE(session.ads().bannerView);
    // The widths run from 1.25 times the height (1280x1024) to about 2.37 times (2560x1080), which
    // moves anchored controls by very different amounts.
    for (const rb::Vec2 screen : {rb::Vec2{1280, 720}, rb::Vec2{1024, 768}, rb::Vec2{800, 600}, rb::Vec2{1280, 1024}, rb::Vec2{2560, 1080},
                                  rb::Vec2{1688, 780}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        const rb::Rect line = map->waitingPanel->getComponent<rb::RectTransform>()->screenRect(screen);
        // Screen y grows upwards, so the line's lower edge must lie above the banner's upper edge;
        // merely touching fails.
        EXPECT_GT(line.min.y, engine.system<rb::Ads>()->bannerRect(*session.ads().bannerView, screen).max.y);
        engine.scene()->forEachObject([&](rb::GameObject& o) {
            const auto* rect = o.getComponent<rb::RectTransform>();
            // Objects without both a rectangle and a button are skipped, so the line may overlap
            // plain pictures and texts.
            if (!rect || !o.getComponent<rb::Button>()) return;
            EXPECT_FALSE(rb::overlaps(line, rect->screenRect(screen))) << o.name();
        });
    }
}
