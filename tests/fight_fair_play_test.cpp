// Fair play: a fighter going down takes no action until the result, a held block guards without
// a gap, a spell never strikes its caster, and the spell button leaves once the bout is decided.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameEngine.h"
#include "FightRig.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/DirectStart.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/Random.h"
#include "screens/GameScenes.h"

using rbtest::FightRig;
using rbtest::RecordingRig;

namespace {

// Fighter 1 playing, left of fighter 2, at level time 10.
struct PlayingRig : FightRig {
    PlayingRig() {
        placeAt(-1, 1);
        one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
        setTime(10);
    }
    void tick(float t) {
        setTime(t);
        one().update();
    }
};

int actionsStarted(const PlayerScript& p) { return p.fists + p.kicks + p.blocks + p.jumps + p.spells; }

// How a bout came out, step for step.
struct Outcome {
    int steps = 0;
    int health1 = 0, health2 = 0, score1 = 0, score2 = 0;
    bool operator==(const Outcome&) const = default;
};

// Emmerich against Osgood for OHIO, seed 1: the computer's spell knocks the idle player out.
// With `pressAfterKnockOut`, the player then presses A every 6 steps.
Outcome boutAfterKnockOut(bool pressAfterKnockOut) {
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_fair_play";
    options.server = "http://127.0.0.1:9";
    std::filesystem::remove_all(options.dataDir);
    registerGameScenes();
    rbtest::GameEngine engine;
    rb::installSystems(engine, options);
    rb::Random::seed(1);
    DirectStart::request(GameSession::of(engine), "Emmerich", "Osgood", "OHIO");
    Outcome out;
    if (!engine.loadSceneNow("fightScene")) return out;
    auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    const PlayerScript& one = director->fighter1();
    int knockedOutAt = -1;
    for (; out.steps < 20000 && !director->gameOverCanvas->enabled(); ++out.steps) {
        if (knockedOutAt < 0 && one.health == 0) knockedOutAt = out.steps;
        const bool press = pressAfterKnockOut && knockedOutAt >= 0 && (out.steps - knockedOutAt) % 6 == 0;
        engine.input().setKey(rb::Key::A, press);
        engine.frame(rbtest::kFrame);
    }
    out.health1 = one.health;
    out.health2 = director->fighter2().health;
    out.score1 = one.score;
    out.score2 = director->fighter2().score;
    std::filesystem::remove_all(options.dataDir);
    return out;
}

}  // namespace

TEST(FightFairPlay, AFighterGoingDownTakesNoActionFromAnyControl) {
    struct Case {
        const char* name;
        std::vector<rb::Key> keys;
        std::vector<const char*> buttons;
        float vertical;
    };
    const Case cases[] = {
        {"keys", {rb::Key::A, rb::Key::S, rb::Key::D, rb::Key::F, rb::Key::UpArrow, rb::Key::RightArrow}, {}, 0},
        {"buttons", {}, {"fist", "kick", "block"}, 0},
        {"stick up", {}, {}, 1},
    };
    for (const Case& c : cases) {
        PlayingRig rig;
        PlayerScript& p = rig.one();
        p.confidence = 100;
        p.die();
        rb::Input& in = rig.engine.input();
        for (rb::Key k : c.keys) in.setKey(k, true);
        for (const char* b : c.buttons) in.setButton(b, true);
        in.setAxis("Vertical", c.vertical);
        FightRig::rigOf(p).length = 100;  // the dying runs on
        const auto forces = FightRig::rigOf(p).forces.size();
        rig.tick(10.1f);
        rig.director->fireSpell();
        EXPECT_TRUE(p.any(ActionFlag::dying)) << c.name;
        EXPECT_EQ(actionsStarted(p), 0) << c.name;
        EXPECT_EQ(FightRig::rigOf(p).forces.size(), forces) << c.name;
    }
}

TEST(FightFairPlay, PressingAfterAKnockOutChangesNothingOfTheBout) {
    const Outcome still = boutAfterKnockOut(false);
    const Outcome pressing = boutAfterKnockOut(true);
    ASSERT_EQ(still.health1, 0);
    EXPECT_EQ(pressing, still);
}

TEST(FightFairPlay, AHeldBlockGuardsFromOneBlockToTheNext) {
    struct Case {
        const char* name;
        bool button;  // the "block" button, or the key D
    };
    for (const Case c : {Case{"button", true}, Case{"key D", false}}) {
        PlayingRig rig;
        PlayerScript& p = rig.one();
        RecordingRig& r = FightRig::rigOf(p);
        r.length = 0.5f;  // one block
        rb::Input& in = rig.engine.input();
        if (c.button) in.setButton("block", true);
        else in.setKey(rb::Key::D, true);
        int gaps = 0;
        for (int tick = 0; tick <= 120; ++tick) {  // two seconds at 60 ticks a second
            rig.tick(10.0f + static_cast<float>(tick) / 60.0f);
            gaps += !p.any(ActionFlag::blocking);
        }
        EXPECT_EQ(gaps, 0) << c.name;
        const auto blocksPlayed = std::count_if(r.calls.begin(), r.calls.end(),
                                                [](const std::string& s) { return s.rfind("play:block ", 0) == 0; });
        EXPECT_EQ(p.blocks, 4) << c.name;  // a new block every half second, each counted
        EXPECT_EQ(blocksPlayed, p.blocks) << c.name;

        // Let go: the block runs out and the fighter stands idle.
        in.setButton("block", false);
        in.setKey(rb::Key::D, false);
        rig.tick(12.6f);
        EXPECT_FALSE(p.any(ActionFlag::blocking)) << c.name;
        EXPECT_TRUE(p.any(ActionFlag::idling)) << c.name;
    }
}

TEST(FightFairPlay, ASpellNeverStrikesItsCaster) {
    FightRig rig;
    rb::Registry::addTemplate("MagicSpellFairPlay",
                              [](rb::GameObject& root) { root.addComponent<rb::Collider>().isTrigger = true; });
    rig.director->spell = rb::Prefab{"MagicSpellFairPlay"};
    rig.placeAt(-1, 1);
    PlayerScript& caster = rig.one();
    caster.confidence = 100;
    caster.spell();
    caster.hitbody();  // a blow lands on the caster in the step of the cast: it is no longer spelling
    rb::GameObject* orb = rig.engine.scene()->find("MagicSpellFairPlay(Clone)");
    ASSERT_NE(orb, nullptr);
    rb::Collider& trigger = *orb->getComponent<rb::Collider>();
    caster.onTriggerEnter(trigger);
    EXPECT_EQ(caster.health, 100);
    EXPECT_TRUE(trigger.enabled());
    // The opponent is struck as ever.
    rig.two().onTriggerEnter(trigger);
    EXPECT_LT(rig.two().health, 100);
    EXPECT_FALSE(trigger.enabled());
}

TEST(FightFairPlay, TheSpellButtonIsHiddenOnceTheBoutIsDecided) {
    struct Case {
        const char* name;
        ActionFlag::Mask flag;
        bool onFighter1;
    };
    for (const Case c : {Case{"player won", ActionFlag::winning, true}, Case{"player down", ActionFlag::dying, true},
                         Case{"opponent down", ActionFlag::dying, false},
                         Case{"opponent won", ActionFlag::winning, false}}) {
        FightRig rig;
        rig.placeAt(-2, 2);
        rig.one().confidence = 100;
        rig.director->update();
        ASSERT_TRUE(rig.director->spellButton->enabled()) << c.name;
        (c.onFighter1 ? rig.one() : rig.two()).setFlags(c.flag, true);
        rig.director->update();
        EXPECT_FALSE(rig.director->spellButton->enabled()) << c.name;
        EXPECT_FALSE(rig.director->spellButton->gameObject().getComponent<rb::Image>()->enabled()) << c.name;
    }
}

TEST(FightFairPlay, TheHeldBlockKeyGuardsFromWhateverMomentItIsHeld) {
    // Pressed during the opening taunt and held: the guard goes up at the bout's first step.
    {
        FightRig rig;
        rig.placeAt(-1, 1);
        PlayerScript& p = rig.one();
        FightRig::rigOf(p).length = 1.0f;  // the taunt
        rig.engine.input().setKey(rb::Key::D, true);
        rig.setTime(0.5f);
        p.update();
        ASSERT_EQ(p.mystate, PlayerScript::PLAYER_STATE_TAUNTING);
        rig.engine.input().endFrame();  // held from here on, no longer pressed
        rig.setTime(1.01f);
        p.update();  // the taunt runs out
        ASSERT_EQ(p.mystate, PlayerScript::PLAYER_STATE_PLAYING);
        rig.setTime(1.02f);
        p.update();
        EXPECT_TRUE(p.isBlocking());
    }
    // Held through a spell, which ends the guard: the guard comes back with the spell's end.
    {
        PlayingRig rig;
        PlayerScript& p = rig.one();
        FightRig::rigOf(p).length = 0.5f;
        rig.engine.input().setKey(rb::Key::D, true);
        rig.tick(10.0f);
        ASSERT_TRUE(p.isBlocking());
        rig.engine.input().endFrame();
        p.confidence = 100;
        rig.director->fireSpell();  // the spell button
        ASSERT_TRUE(p.isSpelling());
        ASSERT_FALSE(p.isBlocking());
        rig.tick(10.6f);  // the cast has run out
        EXPECT_FALSE(p.isSpelling());
        rig.tick(10.62f);
        EXPECT_TRUE(p.isBlocking());
    }
}
