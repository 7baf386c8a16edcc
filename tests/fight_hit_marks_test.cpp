// How a blow shows: a landed blow flashes the struck fighter's materials and shakes the drawn
// view of the cameras; a blocked blow leaves a smaller mark, a spell hit its own; a miss, or a
// blow on a fighter still reeling, leaves none. The camera's own transform never moves.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "FightRig.h"
#include "platform/render/HitMarks.h"
#include "platform/render/MaterialFlash.h"
#include "platform/render/Mesh.h"

using rbtest::FightRig;

namespace {

enum class Blow { HeadPunch, BodyKick, TouchWithoutStrike, Spell };

// One row of the table: the state of the struck fighter before the blow and the mark it must show
// afterwards. An empty mark means that neither flash nor shake may appear.
struct MarkCase {
    const char* what;
    Blow blow;
    bool blocking;  // the struck fighter blocks
    bool reeling;   // the struck fighter is still in a hit reaction
    std::optional<rb::HitMark> mark;
};

const MarkCase kCases[] = {
    {"landed head punch", Blow::HeadPunch, false, false, rb::HitMark::Landed},
    {"landed body kick", Blow::BodyKick, false, false, rb::HitMark::Landed},
    {"blocked head punch", Blow::HeadPunch, true, false, rb::HitMark::Blocked},
    {"blocked body kick", Blow::BodyKick, true, false, rb::HitMark::Blocked},
    {"punch on a reeling fighter", Blow::HeadPunch, false, true, std::nullopt},
    {"touch without a strike", Blow::TouchWithoutStrike, false, false, std::nullopt},
    {"spell hit, even through a block", Blow::Spell, true, false, rb::HitMark::Spell},
};

// A fresh bout for each case, so no flash or shake is left over from the row before. The clock
// stands at 5.0, and the fade test counts its times from there.
struct Arena {
    FightRig rig;
    rb::MeshRenderer* struckMesh = nullptr;
    rb::Camera* camera = nullptr;
    Arena() {
        rig.setTime(5.0f);
        // The renderer hangs under player 2, so its flash value shows whether a mark reaches the
        // materials of the fighter's child objects.
        struckMesh = &rig.engine.scene()->createObject("Sleeve", rig.director->player2).addComponent<rb::MeshRenderer>();
        camera = rig.mainCamera->getComponent<rb::Camera>();
        rig.mainCamera->transform().setPosition({0, 1, -2.5f});
    }
    // A spell counts from the struck fighter's side, as the orb's collider enters it. Punches and
    // kicks count from the attacker's side, as its trigger enters a body zone of the other.
    void deal(Blow blow) {
        PlayerScript& two = rig.two();
        rb::GameObject& p2 = *rig.director->player2;
        if (blow == Blow::Spell) {
            two.onTriggerEnter(rig.engine.scene()->createObject("MagicSpell(Clone)").addComponent<rb::Collider>());
            return;
        }
        // Both strike flags are written each time, so TouchWithoutStrike clears both and still
        // touches the neck: contact alone must leave no mark.
        rig.one().setFlags(ActionFlag::fisting, blow == Blow::HeadPunch);
        rig.one().setFlags(ActionFlag::kicking, blow == Blow::BodyKick);
        const char* zone = blow == Blow::BodyKick ? "Spine" : "Neck";
        rig.one().onTriggerEnter(*ControllerScript::FindDeepChild(p2, zone)->getComponent<rb::Collider>());
    }
    float shakeNow() const { return glm::length(camera->shakeOffset(rig.engine.time().levelTime)); }
};

}  // namespace

TEST(FightHitMarks, EachKindOfBlowLeavesItsOwnMarkOrNone) {
    for (const MarkCase& k : kCases) {
        SCOPED_TRACE(k.what);
        Arena a;
        a.rig.two().setFlags(ActionFlag::blocking, k.blocking);
        a.rig.two().setFlags(ActionFlag::beinghitonhead, k.reeling);
        a.deal(k.blow);
        // The component may be absent while no blow has left a mark, so the unmarked cases accept
        // null as well as an amount of zero.
        auto* flash = a.rig.director->player2->getComponent<rb::MaterialFlash>();
        if (!k.mark) {
            EXPECT_TRUE(flash == nullptr || flash->amount() == 0.0f);
            EXPECT_FLOAT_EQ(a.struckMesh->flash.a, 0.0f);
            EXPECT_FLOAT_EQ(a.shakeNow(), 0.0f);
            continue;
        }
        const rb::HitMarkLook& look = rb::hitMarkLook(*k.mark);
        ASSERT_NE(flash, nullptr);
        EXPECT_FLOAT_EQ(a.struckMesh->flash.a, look.flash.a);
        EXPECT_FLOAT_EQ(a.struckMesh->flash.b, look.flash.b);
        // Read at the very moment of the blow, the shake must already exceed half its full size
        // and stay within it; 1e-6 allows for float rounding.
        EXPECT_GT(a.shakeNow(), 0.5f * look.shakeMetres);
        EXPECT_LE(a.shakeNow(), look.shakeMetres + 1e-6f);
        EXPECT_EQ(a.rig.director->player1->getComponent<rb::MaterialFlash>(), nullptr);  // the attacker stays plain
    }
}

TEST(FightHitMarks, BlockedMarkIsSmallerThanALandedOne) {
    const rb::HitMarkLook& landed = rb::hitMarkLook(rb::HitMark::Landed);
    const rb::HitMarkLook& blocked = rb::hitMarkLook(rb::HitMark::Blocked);
    EXPECT_LT(blocked.flash.a, landed.flash.a);
    EXPECT_LT(blocked.shakeMetres, landed.shakeMetres);
    // The tolerance lets a landed flash last from 0.06 to 0.10 seconds.
    EXPECT_NEAR(landed.flashSeconds, 0.08f, 0.02f);
}

TEST(FightHitMarks, FlashAndShakeFadeOnLevelTimeAndTheCameraNeverMoves) {
    Arena a;
    const rb::Vec3 cameraAt = a.rig.mainCamera->transform().position();
    a.deal(Blow::HeadPunch);
    const rb::HitMarkLook& look = rb::hitMarkLook(rb::HitMark::Landed);
    auto& flash = *a.rig.director->player2->getComponent<rb::MaterialFlash>();

    // Halfway through its time the flash must have half its alpha, so it fades linearly. The flash
    // needs its update to write the new value to the mesh, while the shake is worked out from
    // level time on each read.
    a.rig.setTime(5.0f + look.flashSeconds / 2);
    flash.update();
    EXPECT_NEAR(a.struckMesh->flash.a, look.flash.a / 2, 1e-3f);
    EXPECT_GT(a.shakeNow(), 0.0f);
    EXPECT_LT(a.shakeNow(), look.shakeMetres);

    // One moment checks both ends, so the flash must be over by the time the shake is.
    a.rig.setTime(5.0f + look.shakeSeconds + 0.01f);
    flash.update();
    EXPECT_FLOAT_EQ(a.struckMesh->flash.a, 0.0f);
    EXPECT_FLOAT_EQ(a.shakeNow(), 0.0f);
    EXPECT_EQ(a.rig.mainCamera->transform().position(), cameraAt);
}
