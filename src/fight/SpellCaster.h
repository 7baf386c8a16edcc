#pragma once
// Carried by a spell projectile: the fighter that cast it, whom it never strikes. The projectile
// and both fighters belong to the same arena scene and go with it.
#include "platform/core/Component.h"

class PlayerScript;

class SpellCaster : public rb::Component {
public:
    PlayerScript* caster = nullptr;
};
