// Every screen fits every shape from 4:3 to 32:9 and every size from a small phone's 640 x 360 points
// to 3440 x 1440: for each screen the player can reach (the main screen and its panels, privacy, the
// map, the selection with and without its card, the bout, the pause screen, both results, the
// full-screen advertisement) at each size, every control a tap reaches is a finger's size (44
// points a side at least), 8 points clear of every other, inside the screen's safe area, off the
// banner and off every card but its own; every text is inside the safe area. A phone's notch (the
// safe area narrowed) is one of the shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/Difficulty.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Cards.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

// A screen size in points, the pixels each point has, and whether a finger plays.
struct Shape {
    int width, height;
    float pixelsPerPoint;
    bool touch;
    rb::Engine::Insets insets{};
};

std::string nameOf(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "@" + std::to_string(s.pixelsPerPoint).substr(0, 3) +
           (s.touch ? " by touch" : "") + (s.insets.left > 0 ? " with a notch" : "");
}

const Shape kShapes[] = {
    {640, 360, 2, true},    {640, 480, 2, true},   {915, 412, 2, true},   {844, 390, 2, true, {0.056f, 0.056f, 0, 0.05f}},
    {1280, 360, 2, true},   {1024, 768, 2, true},  {1280, 720, 1, false}, {1280, 800, 1, false},
    {1920, 1080, 1, false}, {2560, 1080, 1, false}, {3440, 1000, 1, false}, {3440, 1440, 1, false},
    {3840, 1080, 1, false}, {1440, 1080, 1, false},
};

constexpr float kGapPoints = 8;

struct Laid {
    std::string name;
    rb::Rect rect;
};

class Layout : public rbtest::GameTest {
protected:
    void apply(const Shape& s) {
        engine.setPixelsPerPoint(s.pixelsPerPoint);
        engine.setScreenSize({s.width * s.pixelsPerPoint, s.height * s.pixelsPerPoint});
        engine.setSafeInsets(s.insets);
        engine.setTouchFirst(s.touch);
        rbtest::runFrames(engine, 3);
    }
    void frames(int n) { rbtest::runFrames(engine, n); }
    void click(const char* name) {
        ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), name)) << name;
        frames(3);
    }
    ControllerScript* director() { return engine.scene()->find("GameController")->getComponent<ControllerScript>(); }
    void startBout() {
        DirectStart::request(session, "Emmerich", "Marisol", "NEW-HAMPAHIRE");
        ASSERT_TRUE(engine.loadSceneNow("fightScene"));
        for (int f = 0; f < 1200 && !director()->mainCanvas->enabled(); ++f) frames(1);
    }
    void endBout(bool playerWins) {
        startBout();
        (playerWins ? director()->fighter2() : director()->fighter1()).health = 0;
        director()->gameOver();
        frames(3);
    }

    // Checks the screen as it stands at every shape.
    void checkAtEveryShape(const std::string& screen) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(screen + " at " + nameOf(shape));
            apply(shape);
            check(shape);
        }
    }

    void check(const Shape& shape) {
        rb::Scene& scene = *engine.scene();
        const rb::UiSystem& ui = *engine.system<rb::UiSystem>();
        const rb::Vec2 screen = engine.screenSize();
        const float ppp = shape.pixelsPerPoint;
        const rb::Rect safe = rb::safeArea(engine, screen);
        const auto inside = [&](const rb::Rect& r) {
            constexpr float kSlack = 0.5f;  // pixels
            return r.min.x >= safe.min.x - kSlack && r.min.y >= safe.min.y - kSlack && r.max.x <= safe.max.x + kSlack &&
                   r.max.y <= safe.max.y + kSlack;
        };
        std::vector<Laid> controls, cards, banners;
        std::vector<const rb::GameObject*> controlCards;
        const auto addControl = [&](const rb::Component* c) {
            if (!c || !ui.reachable(scene, *c)) return;
            const auto* rt = c->gameObject().getComponent<rb::RectTransform>();
            if (rb::coversScreen(rt->screenRect(screen), screen)) return;  // a dialog's cover, which takes the taps beside it
            controls.push_back({c->gameObject().name(), rb::controlTarget(engine, *rt)});
            controlCards.push_back(rb::cardUnder(c->gameObject()));
            EXPECT_TRUE(inside(rt->screenRect(screen))) << c->gameObject().name() << " is drawn outside the safe area";
        };
        scene.forEachObject([&](rb::GameObject& o) {
            addControl(o.getComponent<rb::Button>());
            addControl(o.getComponent<rb::HoldButton>());
            addControl(o.getComponent<rb::Joystick>());
            const auto* rt = o.getComponent<rb::RectTransform>();
            const auto* text = o.getComponent<rb::Text>();
            // The map's state names go where their states are, off the screen with them.
            const bool onTheMap = o.parent() && o.parent()->parent() && o.parent()->parent()->name() == "StateLabelCanvas";
            if (text && rt && !onTheMap && text->isActiveAndEnabled() && !text->text.empty() && rb::isInteractive(*text)) {
                EXPECT_TRUE(inside(rt->screenRect(screen))) << "text " << o.name() << " \"" << text->text << "\"";
            }
        });
        for (const rb::GameObject* card : rb::shownCards(scene, screen))
            cards.push_back({card->name(), card->getComponent<rb::RectTransform>()->screenRect(screen)});
        const rb::Ads& ads = *engine.system<rb::Ads>();
        for (const rb::BannerView* b : ads.visibleBanners()) banners.push_back({"Banner", ads.bannerRect(*b, screen)});
        if (ads.shownInterstitial()) {
            controls = {{"InterstitialClose", ads.closeButtonRect(screen)}};
            controlCards = {nullptr};
            cards.clear();
            banners.clear();
        }
        const auto points = [&](float pixels) { return pixels / ppp; };
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Laid& c = controls[i];
            SCOPED_TRACE(c.name);
            EXPECT_GE(points(c.rect.size().x) + 0.01f, rb::kMinTargetPoints);
            EXPECT_GE(points(c.rect.size().y) + 0.01f, rb::kMinTargetPoints);
            EXPECT_TRUE(inside(c.rect)) << "the touch target leaves the safe area";
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const rb::Rect& o = controls[j].rect;
                const float gapX = std::max(o.min.x - c.rect.max.x, c.rect.min.x - o.max.x);
                const float gapY = std::max(o.min.y - c.rect.max.y, c.rect.min.y - o.max.y);
                EXPECT_GE(points(std::max(gapX, gapY)) + 0.01f, kGapPoints) << "too close to " << controls[j].name;
            }
            for (const Laid& card : cards) {
                if (!controlCards[i] || controlCards[i]->name() != card.name) {
                    EXPECT_FALSE(rb::overlaps(c.rect, card.rect)) << "over the card " << card.name;
                }
            }
            for (const Laid& b : banners) EXPECT_FALSE(rb::overlaps(c.rect, b.rect)) << "under the banner";
        }
    }
};

}  // namespace

TEST_F(Layout, TheMainScreenAndItsPanels) {
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    frames(5);
    checkAtEveryShape("main");
    click("SettingsButton");
    checkAtEveryShape("settings");
    click("SettingsCredits");
    checkAtEveryShape("credits");
    click("CreditsDone");
    engine.setTouchFirst(false);
    frames(2);
    click("SettingsKeys");
    checkAtEveryShape("keys");
}

TEST_F(Layout, PrivacyAndTheMap) {
    ASSERT_TRUE(engine.loadSceneNow("privacyScene"));
    frames(5);
    checkAtEveryShape("privacy");
    ASSERT_TRUE(engine.loadSceneNow("map"));
    frames(5);
    checkAtEveryShape("map");
    apply(kShapes[0]);
    tap(engine.screenSize() * 0.5f);  // a state picked: the map zooms in on it
    frames(120);
    ASSERT_NE(engine.scene()->find("ZoomButton"), nullptr);
    checkAtEveryShape("map, a state picked");
}

TEST_F(Layout, TheSelection) {
    ASSERT_TRUE(engine.loadSceneNow("charSelect"));
    frames(5);
    checkAtEveryShape("selection, the controls card");
    click("ControlsCardDim");
    checkAtEveryShape("selection");
    click("MarisolButton");
    frames(30);
    click("VorhausButton");
    frames(30);
    checkAtEveryShape("selection, both picked");
}

TEST_F(Layout, TheBoutItsPauseAndBothResults) {
    startBout();
    checkAtEveryShape("bout");
    click("PauseButton");
    checkAtEveryShape("paused");
    for (const bool won : {true, false}) {
        endBout(won);
        checkAtEveryShape(won ? "won" : "lost");
    }
}

// A watched bout's mark (and the hint under it) stays clear of the clock and the pause button at
// the top centre, on either side, at every shape.
TEST_F(Layout, TheWatchingMarkLeavesTheClockAndPauseFree) {
    chooseDifficulty(engine, Difficulty::Tough);  // a bout with the round clock
    startBout();
    engine.scene()->find("WatchingCanvas")->getComponent<rb::Canvas>()->setEnabled(true);
    const auto rectOf = [&](const char* name) {
        const rb::GameObject* o = engine.scene()->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<rb::RectTransform>()->screenRect(engine.screenSize()) : rb::Rect{};
    };
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        apply(shape);
        for (const char* plate : {"WatchingMark", "WatchingHint"})
            for (const char* control : {"RoundClock", "PauseButton"})
                EXPECT_FALSE(rb::overlaps(rectOf(plate), rectOf(control))) << plate << " over " << control;
    }
}

TEST_F(Layout, TheFullScreenAdvertisement) {
    ASSERT_TRUE(engine.loadSceneNow("map"));
    session.ads().interstitial = std::make_shared<rb::InterstitialAd>("layout");
    session.ads().interstitial->loadAd({});
    for (int f = 0; f < 120 && !session.ads().interstitial->isLoaded(); ++f) frames(1);
    session.ads().interstitial->show();
    frames(2);
    checkAtEveryShape("interstitial");
}
