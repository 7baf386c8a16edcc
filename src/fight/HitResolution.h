#pragma once
// What a blow or a spell that reaches a fighter does: a fighter's trigger contacts, recognised by
// the name of the struck object ("Neck" a head blow and "Spine" a body blow, resolved by the
// attacker; "MagicSpell..." a spell hit, resolved by the fighter it touches). Blocking, the
// changes of health, confidence and score, the knock-down, the burst and the sound. It keeps no
// state of its own: the fighters' flags are its protections.
namespace rb {
class Collider;
class GameObject;
}  // namespace rb
class PlayerScript;

class HitResolution {
public:
    // `self`'s collider began to touch `other` (or the other way round).
    static void onContact(PlayerScript& self, rb::Collider& other);

private:
    static void headBlow(PlayerScript& self, rb::GameObject& struck);
    static void bodyBlow(PlayerScript& self, rb::GameObject& struck);
    static void spellHit(PlayerScript& self, rb::Collider& projectile);
    static void landed(PlayerScript& self, PlayerScript& struck, rb::GameObject& zone);
};
