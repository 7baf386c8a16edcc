#include "fight/HitResolution.h"

#include <string>

#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "fight/SpellCaster.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/HitMarks.h"

namespace {

constexpr int kFullConfidence = 100;
constexpr int kHeadScorePerDamage = 23, kBodyScorePerDamage = 15, kSpellScorePerDamage = 25;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
int draw(int from, int to) { return rb::Random::range(from, to + 1); }
int atMostFull(int c) { return c > kFullConfidence ? kFullConfidence : c; }
int atLeastZero(int c) { return c < 0 ? 0 : c; }
// A scoreFactor times a drawn number, as a 32-bit float, truncated towards zero.
int scaled(float factor, int n) { return static_cast<int>(factor * static_cast<float>(n)); }
// Where the blow met the struck zone, for the burst; the zone itself when no contact is reported.
rb::Vec3 blowPoint(const rb::GameObject& struck) {
    return rb::Physics::reportedContactPoint().value_or(struck.transform().position());
}

// Health down by `damage`; at 0 the struck fighter goes down and `winner` wins. True on a knock-down.
bool takeDamage(PlayerScript& struck, int damage, PlayerScript& winner) {
    struck.health -= damage;
    if (struck.health > 0) return false;
    struck.health = 0;
    struck.die();
    winner.win();
    return true;
}

}  // namespace

void HitResolution::onContact(PlayerScript& self, rb::Collider& other) {
    rb::GameObject& struck = other.gameObject();
    const std::string& name = struck.name();
    if (contains(name, "Neck") && (self.fisting || self.kicking)) headBlow(self, struck);
    if (contains(name, "Spine") && (self.fisting || self.kicking)) bodyBlow(self, struck);
    if (startsWith(name, "MagicSpell") && !self.dying && !self.winning && !self.spelling) spellHit(self, other);
}

void HitResolution::landed(PlayerScript& self, PlayerScript& struck, rb::GameObject& zone) {
    rb::markHit(struck.gameObject(), rb::HitMark::Landed);
    self.gameControllerScript->explode(blowPoint(zone));
    self.sounds.playSceneSound(SceneSound::kBlowLands);
}

void HitResolution::headBlow(PlayerScript& self, rb::GameObject& struck) {
    PlayerScript& o = self.other();
    self.gameControllerScript->bounceApart();
    if (o.blocking) {
        rb::log("*******>>>>>>>>BLOCK SUCCESSFUL");
        rb::markHit(o.gameObject(), rb::HitMark::Blocked);
        return;
    }
    if (o.beinghitonbody || o.beinghitonhead) {
        rb::log("Hit head ignored on " + o.gameObject().name());
        return;
    }
    rb::log("Executing hit head on " + o.gameObject().name());
    const float f = self.scoreFactor;
    // Truncated after the float sum and difference.
    self.confidence =
        atMostFull(static_cast<int>(static_cast<float>(self.confidence) + f * static_cast<float>(draw(15, 24))));
    o.confidence = atLeastZero(static_cast<int>(static_cast<float>(o.confidence) - f * static_cast<float>(draw(15, 24))));
    const int damage = scaled(f, draw(7, 13));
    self.score += kHeadScorePerDamage * damage;
    if (!takeDamage(o, damage, self)) o.hithead();
    landed(self, o, struck);
}

void HitResolution::bodyBlow(PlayerScript& self, rb::GameObject& struck) {
    PlayerScript& o = self.other();
    self.gameControllerScript->bounceApart();
    if (o.blocking) rb::markHit(o.gameObject(), rb::HitMark::Blocked);
    if (o.blocking || o.beinghitonbody || o.beinghitonhead) return;
    rb::log("*** body hit *****");
    const float f = self.scoreFactor;
    // Truncated before the sum and difference.
    self.confidence = atMostFull(self.confidence + scaled(f, draw(15, 24)));
    o.confidence = atLeastZero(o.confidence - scaled(f, draw(15, 24)));
    const int damage = scaled(f, draw(5, 9));
    self.score += kBodyScorePerDamage * damage;
    if (!takeDamage(o, damage, self)) o.hitbody();
    landed(self, o, struck);
}

void HitResolution::spellHit(PlayerScript& self, rb::Collider& projectile) {
    // A projectile never strikes the fighter that cast it, even once a blow has ended its cast.
    const SpellCaster* tag = projectile.gameObject().getComponent<SpellCaster>();
    if (tag && tag->caster == &self) return;
    rb::log("*** spell hit *****");
    projectile.setEnabled(false);
    PlayerScript& caster = self.other();
    const float g = caster.scoreFactor;
    self.confidence = atLeastZero(self.confidence - scaled(g, draw(25, 29)));
    caster.confidence = atMostFull(caster.confidence + scaled(g, draw(15, 24)));
    const int damage = scaled(g, draw(20, 24));
    caster.score += kSpellScorePerDamage * damage;
    // Knocked down: the fighter stays down and its dying ends the bout, as after a blow.
    if (!takeDamage(self, damage, caster)) self.hitbody();
    rb::markHit(self.gameObject(), rb::HitMark::Spell);
    self.sounds.playSceneSound(SceneSound::kBlowLands);
}
