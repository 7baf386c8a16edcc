// What the interface lays over the game stays readable: the panels (Settings and the Keys and
// Credits panels over it, the quit question, the controls card, the result) hide whatever lies
// under them, and the captions of the bout's controls stand on plates that keep their words clear
// over the white fence as over the dark crowd.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "fight/DirectStart.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "screens/fight/ControlHintsScript.h"

namespace {

// The object named `name`, shown or hidden.
const rb::GameObject* anyNamed(const rb::Scene& scene, std::string_view name) {
    const rb::GameObject* found = nullptr;
    scene.forEachObject([&](rb::GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

// Relative luminance of an sRGB colour (WCAG).
float luminance(rb::Color c) {
    const auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
rb::Color over(rb::Color top, rb::Color under) {
    const auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}
float contrast(rb::Color a, rb::Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class Overlays : public rbtest::GameTest {};

}  // namespace

TEST_F(Overlays, PanelsHideWhatLiesUnderThem) {
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    engine.frame(rbtest::kFrame);
    for (const char* name : {"SettingsPanel", "KeysPanel", "CreditsPanel", "QuitPanel"}) {
        const rb::GameObject* panel = anyNamed(*engine.scene(), name);
        ASSERT_TRUE(panel) << name;
        EXPECT_EQ(panel->getComponent<rb::Image>()->color.a, 1.0f) << name;
    }
    DirectStart::request(session, "Marisol", "Emmerich", "OHIO");
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    engine.frame(rbtest::kFrame);
    for (const char* name : {"ResultPanel", "ControlsCardPanel"}) {
        const rb::GameObject* panel = anyNamed(*engine.scene(), name);
        ASSERT_TRUE(panel) << name;
        EXPECT_EQ(panel->getComponent<rb::Image>()->color.a, 1.0f) << name;
    }
}

TEST_F(Overlays, TheBoutsCaptionsStandOnPlatesThatReadOverAnyBackground) {
    DirectStart::request(session, "Marisol", "Emmerich", "OHIO");
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    rbtest::runFrames(engine, 3);
    const auto* hints = engine.scene()->find("ControlHints")->getComponent<ControlHintsScript>();
    ASSERT_GE(hints->hints.size(), 5u);
    const rb::Vec2 screen = engine.screenSize();
    for (const ControlHintsScript::Hint& h : hints->hints) {
        SCOPED_TRACE(h.key);
        ASSERT_TRUE(h.plate);
        const bool words = !h.text->text.empty() && h.text->enabled();
        EXPECT_EQ(h.plate->gameObject().activeSelf(), words) << "the plate goes with its words";
        if (!words) continue;
        const rb::Rect plate = h.plate->gameObject().getComponent<rb::RectTransform>()->screenRect(screen);
        const rb::Rect line = h.text->gameObject().getComponent<rb::RectTransform>()->screenRect(screen);
        EXPECT_TRUE(plate.contains((line.min + line.max) * 0.5f));
        EXPECT_GT(plate.size().x, h.text->fontSize * 0.5f * static_cast<float>(h.text->text.size()) * 0.9f)
            << "as wide as the words";
        for (const rb::Color back : {rb::Color{1, 1, 1, 1}, rb::Color{0.5f, 0.5f, 0.5f, 1}, rb::Color{0, 0, 0, 1}}) {
            const rb::Color under = over(h.plate->color, back);
            EXPECT_GE(contrast(over(h.text->color, under), under), 4.5f) << "over " << back.r;
        }
    }
}
