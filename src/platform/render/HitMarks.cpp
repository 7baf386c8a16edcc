/*
 * Turns a hit into what is seen of it: the kind of hit picks a fixed look, which starts a flash on
 * the struck object and shakes the enabled cameras of its scene. The flash component is added when
 * missing and reused afterwards, so a further hit restarts the flash instead of stacking a second
 * one.
 */
#include "platform/render/HitMarks.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialFlash.h"

namespace rb {
namespace {

constexpr HitMarkLook kLanded{{1.0f, 0.96f, 0.86f, 0.6f}, 0.08f, 0.05f, 0.25f};
constexpr HitMarkLook kBlocked{{0.55f, 0.75f, 1.0f, 0.4f}, 0.06f, 0.015f, 0.12f};
constexpr HitMarkLook kSpell{{0.8f, 0.45f, 1.0f, 0.85f}, 0.18f, 0.08f, 0.35f};

}  // namespace

const HitMarkLook& hitMarkLook(HitMark mark) {
    switch (mark) {
        case HitMark::Blocked: return kBlocked;
        case HitMark::Spell: return kSpell;
        // Leaves the switch for the return below, which also serves values outside the enum.
        case HitMark::Landed: break;
    }
    return kLanded;
}

void markHit(GameObject& struck, HitMark mark) {
    const HitMarkLook& look = hitMarkLook(mark);
    auto* flash = struck.getComponent<MaterialFlash>();
    if (!flash) flash = &struck.addComponent<MaterialFlash>();
    flash->start(look.flash, look.flashSeconds);
    struck.scene().forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) cam->shake(look.shakeMetres, look.shakeSeconds);
    });
}

}  // namespace rb
