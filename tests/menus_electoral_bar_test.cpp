// The electoral-college bar on the map: the votes of the states each party leads (a tie for
// neither), the bar following the standings as they change, and its place along the top edge,
// clear of every control, the title, the party plates and the frame counter at every window shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "screens/map/ElectoralBarScript.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ClearSpot.h"

namespace {

using Table = std::array<std::shared_ptr<State>, rbdata::kStateCount>;

// One state's row for tableWith. The name is a key of the state table in capitals, and a state
// with no row keeps the counts of a new State.
struct Counts {
    const char* name;
    int republican;
    int democratic;
};

// A fresh table in its fixed order, with the given states' counts.
Table tableWith(std::initializer_list<Counts> counts) {
    // Every call makes its own State records, so a test can change one table without touching
    // another. The names must be keys of the table, because the index found for each is used as it
    // comes.
    Table t;
    for (int i = 0; i < rbdata::kStateCount; ++i) {
        t[static_cast<std::size_t>(i)] = std::make_shared<State>();
        t[static_cast<std::size_t>(i)]->name = std::string(rbdata::kStateNames[static_cast<std::size_t>(i)]);
    }
    for (const Counts& c : counts) {
        const int i = rbdata::stateIndex(c.name);
        t[static_cast<std::size_t>(i)]->republicanCount = c.republican;
        t[static_cast<std::size_t>(i)]->democraticCount = c.democratic;
    }
    return t;
}

TEST(ElectoralTally, CountsTheVotesOfTheStatesEachPartyLeads) {
    Table allRepublican = tableWith({});
    // Changing the records before the cases are built matters little to the copies: a Table holds
    // shared pointers, so the copy inside a case points to these same records.
    for (auto& s : allRepublican) s->republicanCount = 1;
    Table allTied = tableWith({});
    for (auto& s : allTied) s->republicanCount = s->democraticCount = 2;
    const struct {
        const char* what;
        Table table;
        // The Republican votes come first, then the Democratic. In the leaders case Texas gives 40
        // and Wyoming 3, which makes 43 against California's 54. In the ties case only Texas has a
        // leader, so its 40 votes are all that count.
        ElectoralBarScript::Tally expected;
    } cases[] = {
        {"none fought for", tableWith({}), {0, 0}},
        {"leaders", tableWith({{"CALIFORNIA", 0, 3}, {"TEXAS", 2, 1}, {"WYOMING", 1, 0}}), {43, 54}},
        {"ties count for neither", tableWith({{"CALIFORNIA", 2, 2}, {"TEXAS", 0, 1}, {"FLORIDA", 1, 1}}), {0, 40}},
        {"all one party", allRepublican, {535, 0}},
        {"all tied", allTied, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ElectoralBarScript::tally(c.table), c.expected) << c.what;
}

TEST(ElectoralTally, AStateCountsOnceAndAStrangerOrAGapNotAtAll) {
    Table t = tableWith({{"TEXAS", 1, 0}, {"OHIO", 0, 1}});
    // Slot 0 comes before the real Texas in the table, so this Democratic record is the one that
    // counts. The later record, led 1 to 0 by the Republicans, adds nothing, which is why the
    // expected Republican total is 0 and not 40.
    t[0]->name = "TEXAS";  // a second record of Texas, led by the other party: the first stands
    t[0]->democraticCount = 5;
    t[1]->name = "Texas";  // keys compare exactly
    t[1]->republicanCount = 9;
    // An empty slot has to be passed over without being read. What remains is Texas with 40 and
    // Ohio with 17, both Democratic.
    t[2].reset();
    EXPECT_EQ(ElectoralBarScript::tally(t), (ElectoralBarScript::Tally{0, 40 + 17}));
}

class ElectoralBar : public rbtest::GameTest {
protected:
    // Tests that need standings from the start set them before calling this, because the scene
    // loads and runs two frames here before the bar is looked up.
    void loadMap() {
        ASSERT_TRUE(engine.loadSceneNow("map"));
        rbtest::runFrames(engine, 2);
        bar = engine.scene()->find("ElectoralBar");
        ASSERT_NE(bar, nullptr);
    }
    rb::Rect rectOf(const rb::GameObject& o, rb::Vec2 screen) const {
        return o.getComponent<rb::RectTransform>()->screenRect(screen);
    }
    // The object is used without a null check, so the name must belong to an object of the loaded
    // scene.
    rb::Rect rectOf(const char* name, rb::Vec2 screen) const { return rectOf(*engine.scene()->find(name), screen); }
    // Every control of the scene, shown or hidden, but for the covers behind dialogs.
    std::vector<rb::Rect> everyControl(rb::Vec2 screen) const {
        std::vector<rb::Rect> out;
        engine.scene()->forEachObject([&](rb::GameObject& o) {
            // The rectangle test comes first because rectOf reads that component without checking
            // it. Anything that is not a button, a hold button or a joystick is left out.
            if (!o.getComponent<rb::RectTransform>() ||
                !(o.getComponent<rb::Button>() || o.getComponent<rb::HoldButton>() || o.getComponent<rb::Joystick>()))
                return;
            const rb::Rect r = rectOf(o, screen);
            // A cover behind a dialog fills the whole screen, so it would overlap the bar at every
            // shape and hide what the test is looking for.
            if (!rb::coversScreen(r, screen)) out.push_back(r);
        });
        return out;
    }
    std::string text(const char* name) const { return engine.scene()->find(name)->getComponent<rb::Text>()->text; }
    // With max true this gives the right end of a piece as a fraction of its parent's width,
    // otherwise the left end. The Republican piece grows from the left, so its right end shows its
    // share, and the Democratic piece grows from the right, so its left end does.
    float anchor(const char* name, bool max) const {
        const auto* r = engine.scene()->find(name)->getComponent<rb::RectTransform>();
        return max ? r->anchorMax.x : r->anchorMin.x;
    }

    // Set by loadMap and null until then. The scene owns the object.
    rb::GameObject* bar = nullptr;
};

TEST_F(ElectoralBar, FollowsTheStandingsAsTheyChange) {
    // The states must exist before stateNamed can give one to change, and the lead is set before
    // the map loads so that the bar's first frames already show it.
    session.campaign().setupStates();
    session.campaign().stateNamed("CALIFORNIA")->democraticCount = 1;
    loadMap();
    EXPECT_EQ(text("ElectoralDemocraticVotes"), "54");
    EXPECT_EQ(text("ElectoralRepublicanVotes"), "0");
    // The Democratic piece covers the last 54 of 535 parts, so it starts at about 0.899 of the
    // width.
    EXPECT_FLOAT_EQ(anchor("ElectoralDemocratic", false), 1 - 54.0f / 535);
    EXPECT_FLOAT_EQ(anchor("ElectoralRepublican", true), 0);
    // A win while the map is up (a live update or the game's own) shows on the next frame.
    session.campaign().stateNamed("TEXAS")->republicanCount = 1;
    // This makes California 1 to 1, so its 54 votes leave the Democrats without going to the
    // Republicans, who have only the 40 of Texas.
    session.campaign().stateNamed("CALIFORNIA")->republicanCount = 1;
    rbtest::runFrames(engine, 1);
    EXPECT_EQ(text("ElectoralRepublicanVotes"), "40");
    EXPECT_EQ(text("ElectoralDemocraticVotes"), "0");
    EXPECT_FLOAT_EQ(anchor("ElectoralRepublican", true), 40.0f / 535);
    EXPECT_FLOAT_EQ(anchor("ElectoralDemocratic", false), 1);
    // Half of 535, rounded down, is 267, and one more makes a majority.
    EXPECT_EQ(text("ElectoralMajority"), "268 to win");
    EXPECT_EQ(text("RepublicanText"), "Leading in states: 0") << "the counts of states led keep their own rule";
}

TEST_F(ElectoralBar, SitsAlongTheTopEdgeClearOfEverythingAtEveryShape) {
    loadMap();
    // Wide, square and upright windows, small and large, since the bar and the things around it
    // are laid out anew for each size.
    const struct {
        rb::Vec2 screen;
        const char* label;  // null: hidden
    } shapes[] = {{{1280, 720}, "268 to win"}, {{1920, 1080}, "268 to win"}, {{1280, 800}, "268 to win"},
                  {{1024, 768}, "268 to win"}, {{800, 600}, "268 to win"},   {{2560, 1080}, "268 to win"},
                  {{844, 390}, "268 to win"},  {{1688, 780}, "268 to win"},  {{800, 450}, "268 to win"},
                  {{3440, 1440}, "268 to win"}, {{3840, 1080}, "268 to win"}, {{390, 844}, "268 to win"}};
    for (const auto& shape : shapes) {
        const rb::Vec2 screen = shape.screen;
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        engine.setScreenSize(screen);
        // The frame lets the scene answer the new size before its state and rectangles are read.
        rbtest::runFrames(engine, 1);
        ASSERT_EQ(bar->activeSelf(), shape.label != nullptr);
        if (!shape.label) continue;
        EXPECT_EQ(text("ElectoralMajority"), shape.label) << "the short label where the bar is narrow";
        const rb::Rect r = rectOf(*bar, screen);
        EXPECT_GE(r.min.x, 0);
        EXPECT_LE(r.max.x, screen.x);
        EXPECT_LE(r.max.y, screen.y);
        // Screen y grows upwards, so the bar's lower edge must lie in the top tenth: above 648 in
        // a window 720 high.
        EXPECT_GT(r.min.y, screen.y * 0.9f) << "along the top edge";
        const std::vector<rb::Rect> controls = everyControl(screen);
        // With no controls found, the overlap loop below would pass without checking anything.
        ASSERT_FALSE(controls.empty());
        for (const rb::Rect& c : controls) EXPECT_FALSE(rb::overlaps(r, c));
        for (const char* piece : {"StateTitle", "RepublicanPlate", "DemocraticPlate", "RepublicanText", "DemocraticText",
                                  "MapLegend"})
            EXPECT_FALSE(rb::overlaps(r, rectOf(piece, screen))) << piece;
        // The counter's scale follows the window's height but never falls below 1: a height of
        // 1440 gives 2, and 390 still gives 1. The controls are passed too, because the counter's
        // place depends on them.
        const float ppp = std::max(1.0f, screen.y / 720.0f);
        EXPECT_FALSE(rb::overlaps(r, rb::fpsCounterRect(screen, ppp, controls))) << "the frame counter";
        // Its numbers, bar and mark stay on its plate.
        for (const rb::GameObject* piece : bar->children()) {
            // Only the left and right ends are compared, with a hundredth of a pixel allowed for
            // rounding.
            const rb::Rect p = rectOf(*piece, screen);
            EXPECT_GE(p.min.x, r.min.x - 0.01f) << piece->name();
            EXPECT_LE(p.max.x, r.max.x + 0.01f) << piece->name();
        }
    }
}

}  // namespace
