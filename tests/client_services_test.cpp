// The platform services the game's screens use: the share bridge, house ads, and the main
// screen's models and turntable.
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "data/ConstantsScript.h"
#include "screens/main/MainScreenController.h"
#include "platform/core/GameObject.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/UiFocus.h"
#include "platform/services/JavaBridge.h"
#include "platform/ui/UiSystem.h"
#include "screens/GameScenes.h"

using rbtest::ClientEngine;

namespace {

// The share of a fight result, call for call.
void shareText(const std::string& text) {
    // Classes and methods are reached by name at run time, so a misspelt one still compiles; the
    // bridge only logs it, as the test on unknown classes further down shows.
    rb::JavaClass intentClass("android.content.Intent");
    auto intent = rb::JavaObject::create("android.content.Intent");
    intent->callObject("setAction", {intentClass.getStaticString("ACTION_SEND")});
    intent->callObject("setType", {std::string("text/plain")});
    intent->callObject("putExtra", {intentClass.getStaticString("EXTRA_SUBJECT"), std::string("Osgood vs Vorhaus -- Game")});
    intent->callObject("putExtra", {intentClass.getStaticString("EXTRA_TEXT"), text});
    auto activity = rb::JavaClass(std::string(rb::kJavaPlayerClass)).getStaticObject("currentActivity");
    activity->call("startActivity", {intent});
}

}  // namespace

// No sheet is set here, so the share goes to the clipboard within the call itself, without a frame
// being run. The text is copied whole, with its link and the double space before it.
TEST(ClientShare, SendIntentCopiesTheTextAndShowsANotice) {
    ClientEngine c(rbtest::freshDataDir("share"), "");
    shareText("I lost a fight against Osgood.  https://x");
    auto* bridge = c.engine.system<rb::JavaBridge>();
    // static_cast checks nothing at run time: this relies on the fixture's bridge holding a
    // MemoryClipboard.
    EXPECT_EQ(static_cast<rb::MemoryClipboard&>(bridge->clipboard()).text(), "I lost a fight against Osgood.  https://x");
    EXPECT_EQ(bridge->notice(), "Copied to clipboard");
    EXPECT_EQ(c.log.lines, std::vector<std::string>{"Shared to the clipboard: Osgood vs Vorhaus -- Game"});
}

namespace {

// A share sheet the test answers: it keeps what it was asked to share and the call to make later.
struct FakeSheet : rb::ShareSheet {
    // Both pointers lead to locals of the test, because the sheet itself is handed over to the
    // bridge. The locals have to live as long as the sheet can still be opened.
    std::vector<rb::SharedText>* opened;
    rb::ShareSheet::Done* pending;
    FakeSheet(std::vector<rb::SharedText>* o, rb::ShareSheet::Done* p) : opened(o), pending(p) {}
    // Records the request and keeps done without running it, so the share stays open until the
    // test calls the stored function with an outcome of its choice.
    bool open(const rb::SharedText& shared, Done done) override {
        opened->push_back(shared);
        *pending = std::move(done);
        return true;
    }
};

}  // namespace

// The share sheet gets the text and its link apart; the clipboard and its notice stand in only when
// it fails, never when the player cancels (or where there is no sheet, above).
TEST(ClientShare, TheShareSheetComesFirstAndTheClipboardOnlyWhenItFails) {
    struct Case {
        rb::ShareOutcome outcome;
        bool copied;
        const char* logged;
    };
    const std::string text = "I lost a fight against Osgood. Can you do better?  https://x/play";
    for (const Case k : {Case{rb::ShareOutcome::Shared, false, "Shared through the share sheet: Osgood vs Vorhaus -- Game"},
                         Case{rb::ShareOutcome::Cancelled, false, "Share cancelled: Osgood vs Vorhaus -- Game"},
                         Case{rb::ShareOutcome::Failed, true, "Shared to the clipboard: Osgood vs Vorhaus -- Game"}}) {
        // Each outcome gets a new engine, so that the clipboard, notice and log of one round can't
        // satisfy the checks of the next.
        ClientEngine c(rbtest::freshDataDir("sheet"), "");
        auto* bridge = c.engine.system<rb::JavaBridge>();
        std::vector<rb::SharedText> opened;
        rb::ShareSheet::Done pending;
        bridge->setShareSheet(std::make_unique<FakeSheet>(&opened, &pending));
        shareText(text);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].subject, "Osgood vs Vorhaus -- Game");
        EXPECT_EQ(opened[0].text, "I lost a fight against Osgood. Can you do better? ");
        EXPECT_EQ(opened[0].url, "https://x/play");
        EXPECT_EQ(bridge->notice(), "") << "nothing is copied while the sheet is open";
        // Runs the callback the bridge passed to the sheet. The copy, the notice and the last log
        // line follow from the outcome at once, with no frame between.
        pending(k.outcome);
        // After a failure the clipboard gets the original text, with its link and both spaces, not
        // the shortened one the sheet was given.
        EXPECT_EQ(static_cast<rb::MemoryClipboard&>(bridge->clipboard()).text(), k.copied ? text : "");
        EXPECT_EQ(bridge->notice(), k.copied ? "Copied to clipboard" : "");
        EXPECT_EQ(c.log.lines.back(), k.logged);
    }
}

// Only a link at the very end is split off. The second text does hold one, but words follow it, so
// it stays in the text and url is empty.
TEST(ClientShare, ATextWithoutATrailingLinkIsSharedWhole) {
    for (const char* text : {"no link at all", "https://x/play comes first", "ends with a word"}) {
        const rb::SharedText s = rb::sharedText("subject", text);
        EXPECT_EQ(s.text, text);
        EXPECT_EQ(s.url, "");
    }
}

// Creating an object of an unknown class logs a line yet still gives an object that can be called,
// and that call logs a second. Intent is known, so there only the method is reported.
TEST(ClientShare, UnknownClassOrMethodIsLoggedAndChangesNothing) {
    ClientEngine c(rbtest::freshDataDir("share2"), "");
    rb::JavaObject::create("android.widget.Toast")->call("show");
    rb::JavaObject::create("android.content.Intent")->call("addFlags", {1});
    EXPECT_EQ(c.log.lines, (std::vector<std::string>{"Java bridge: no class android.widget.Toast",
                                                     "Java bridge: no method show on android.widget.Toast",
                                                     "Java bridge: no method addFlags on android.content.Intent"}));
    EXPECT_EQ(c.engine.system<rb::JavaBridge>()->notice(), "");
}

TEST(ClientAds, HouseAdsLoadAfterHalfASecondAndInterstitialShowsOnce) {
    ClientEngine c(rbtest::freshDataDir("ads"), "");
    rbtest::loadScene(c.engine, "clientAdsEmpty", [](rb::Scene&) {});
    auto* ads = c.engine.system<rb::Ads>();
    rb::BannerView banner("unit", rb::AdSize::SmartBanner, rb::AdPosition::Bottom);
    rb::InterstitialAd inter("unit2");
    banner.loadAd({});
    inter.loadAd({});
    EXPECT_FALSE(banner.isLoaded());
    // loadAd only starts the load; the ads become ready as frames pass, and 31 frames are enough.
    rbtest::runFrames(c.engine, 31);
    EXPECT_TRUE(banner.isLoaded());
    EXPECT_EQ(ads->visibleBanners().size(), 1u);
    banner.hide();
    EXPECT_TRUE(ads->visibleBanners().empty());
    inter.show();
    EXPECT_EQ(ads->shownInterstitial(), &inter);
    c.engine.input().setKey(rb::Key::Escape, true);
    c.engine.frame(rbtest::kFrame);
    EXPECT_EQ(ads->shownInterstitial(), nullptr);
    EXPECT_FALSE(inter.isLoaded());  // one showing per load
    c.engine.input().setKey(rb::Key::Escape, false);
    for (const char* closer : {"Return", "pad south"}) {  // as a focused button is pressed
        // The last showing used up the ad, so each round has to load it again before show.
        inter.loadAd({});
        rbtest::runFrames(c.engine, 31);
        inter.show();
        if (closer == std::string("Return")) c.engine.input().setKey(rb::Key::Return, true);
        else c.engine.input().setButton(rb::kSubmitButton, true);
        c.engine.frame(rbtest::kFrame);
        EXPECT_EQ(ads->shownInterstitial(), nullptr) << closer;
        // Both inputs are let go, whichever was pressed, and a frame runs so that the next round
        // starts with a new press.
        c.engine.input().setKey(rb::Key::Return, false);
        c.engine.input().setButton(rb::kSubmitButton, false);
        c.engine.frame(rbtest::kFrame);
    }
}

TEST(ClientMainScreen, CandidatesFaceEachOtherOnTheTurntableWhichOnlyOneMovingTouchTurns) {
    registerGameScenes();
    // The screen makes its models from templates of these names. Empty builders are enough, since
    // only name, placement and parent are checked.
    for (const char* name : {"Emmerich", "Dunmere"}) rb::Registry::addTemplate(name, [](rb::GameObject&) {});
    ClientEngine c(rbtest::freshDataDir("turntable"), "http://127.0.0.1:1");
    c.engine.addSystem(std::make_unique<rb::UiSystem>());
    c.engine.loadSceneNow("mainMenu");
    auto* screen = c.engine.scene()->find("MainScreen")->getComponent<MainScreenController>();
    ASSERT_TRUE(screen->player1 && screen->player2);
    EXPECT_EQ(screen->player1->name(), "Emmerich(Clone)");
    EXPECT_EQ(screen->player2->name(), "Dunmere(Clone)");
    EXPECT_NEAR(screen->player1->transform().position().x, -1.37f, 1e-5);
    EXPECT_NEAR(screen->player2->transform().position().x, 0.0f, 1e-5);
    EXPECT_NEAR(screen->player1->transform().forward().x, 1.0f, 1e-5);
    EXPECT_NEAR(screen->player2->transform().forward().x, -1.0f, 1e-5);
    EXPECT_LT(screen->player2->transform().localScale().x, 0.0f);
    // As a child of the cube the model turns with it, which is why the checks below look only at
    // the cube's angle.
    EXPECT_EQ(screen->player1->parent(), screen->cube);

    rb::Input& in = c.engine.input();
    const float start = screen->cube->transform().eulerAngles().y;
    in.setTouch(1, {100, 100}, true);
    in.setTouch(2, {300, 100}, true);
    c.engine.frame(rbtest::kFrame);
    // Each finger moves 40 px, which at 0.5 degrees a pixel would be 20 degrees if it counted.
    in.setTouch(1, {140, 100}, true);
    in.setTouch(2, {340, 100}, true);
    c.engine.frame(rbtest::kFrame);
    EXPECT_NEAR(screen->cube->transform().eulerAngles().y, start, 1e-3);  // two fingers: no turn
    // Finger 1 rests at 140 while finger 2 lifts, so the next move is 140 to 160 alone. The 40 px
    // made with two fingers down are not caught up later.
    in.setTouch(2, {340, 100}, false);
    c.engine.frame(rbtest::kFrame);
    in.setTouch(1, {160, 100}, true);
    c.engine.frame(rbtest::kFrame);
    EXPECT_NEAR(screen->cube->transform().eulerAngles().y, start + 10.0f, 1e-3);  // 20 px at 0.5 degrees
    in.setTouch(1, {160, 100}, false);
    c.engine.frame(rbtest::kFrame);

    // A drag over the quit question is the question's: the turntable stays.
    screen->askToQuit();
    // The 60 px of this drag would turn the cube by 30 degrees if the question let it through.
    in.setTouch(3, {200, 400}, true);
    c.engine.frame(rbtest::kFrame);
    in.setTouch(3, {260, 400}, true);
    c.engine.frame(rbtest::kFrame);
    EXPECT_NEAR(screen->cube->transform().eulerAngles().y, start + 10.0f, 1e-3);
}
