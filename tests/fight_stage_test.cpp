// The stage holds its fighters: its ends and sides stop a fighter like the ropes of a ring, a
// player's jump starts only from the floor, and the long, wild bouts that once ran fighters off
// the road and through the ground need no put-back.
#include <gtest/gtest.h>

#include <cmath>

#include "ArenaBout.h"
#include "FightRig.h"
#include "fight/ScriptedPlayers.h"
#include "fight/StageEndsScript.h"
#include "platform/physics/Rigidbody.h"

using rbtest::ArenaBout;
using rbtest::FightRig;

TEST(FightStage, ItsEndsAndSidesHoldAFighterThatWouldLeave) {
    ArenaBout bout(ArenaBout::Setup::of("classic"));
    ASSERT_TRUE(bout.untilTheFightBegins());
    rb::GameObject& two = bout.two().gameObject();
    auto* body = two.getComponent<rb::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->movePosition({StageEndsScript::kEndX + 1.5f, 0, StageEndsScript::kSideZ + 1});
    body->setVelocity({6, 0, 3});
    bout.frame();
    EXPECT_FLOAT_EQ(two.transform().position().x, StageEndsScript::kEndX);
    EXPECT_FLOAT_EQ(two.transform().position().z, StageEndsScript::kSideZ);
    EXPECT_LE(body->velocity().x, 0.0f);
    EXPECT_LE(body->velocity().z, 0.0f);
    // At the other end, as at this one.
    body->movePosition({-StageEndsScript::kEndX - 3, 0, 0});
    bout.frame();
    EXPECT_FLOAT_EQ(two.transform().position().x, -StageEndsScript::kEndX);
}

TEST(FightStage, TheWildBoutsThatLeftTheRoadNeedNoPutBack) {
    // Bouts of the random mix in which the fighters once slid off the road's end and through the
    // ground (303 put-backs), and one in which a player jumped again in the air, past the sky.
    struct Case {
        const char* difficulty;
        const char* p1;
        const char* p2;
        std::uint32_t seed;
    };
    for (const Case c : {Case{"tough", "Emmerich", "Emmerich", 2}, Case{"champion", "Emmerich", "Marisol", 3}}) {
        ArenaBout bout(ArenaBout::Setup::of(c.difficulty, c.p1, c.p2, c.seed));
        const auto player = makeScriptedPlayer(ScriptedKind::RandomMix, c.seed);
        float farthest = 0;
        int step = 0;
        for (int f = 0; f < 180 * 60 && !bout.over(); ++f) {
            if (bout.one().mystate == PlayerScript::PLAYER_STATE_PLAYING) player->play(bout.input(), step++);
            bout.frame();
            for (const PlayerScript* p : {&bout.one(), &bout.two()})
                farthest = std::max(farthest, std::fabs(p->transform().position().x));
        }
        EXPECT_TRUE(bout.over()) << c.p1 << " " << c.seed;
        EXPECT_EQ(bout.one().putBacks() + bout.two().putBacks(), 0) << c.p1 << " " << c.seed;
        EXPECT_LE(farthest, StageEndsScript::kEndX + 0.01f) << c.p1 << " " << c.seed;
    }
}

TEST(FightStage, APlayersJumpStartsOnlyFromTheFloor) {
    for (const float height : {0.0f, 0.5f}) {
        FightRig rig;
        rig.placeAt(-1, 1);
        PlayerScript& p = rig.one();
        p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
        p.transform().setPosition({-1, height, 0});
        rig.engine.input().setKey(rb::Key::UpArrow, true);
        rig.setTime(10);
        p.update();
        EXPECT_EQ(p.isjumping(), height == 0.0f) << height;
        EXPECT_EQ(p.jumps, height == 0.0f ? 1 : 0) << height;
    }
}
