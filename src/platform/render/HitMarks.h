#pragma once
// What a blow looks like on the fighter it reaches: a short flash of the struck fighter's
// materials and a small shake of the drawn view of every active camera. A landed blow flashes
// warm white for about 80 ms; a blocked blow gets a smaller, cool mark; a spell hit a longer,
// violet one with a stronger shake. Presentation only: nothing of the fight reads it.
#include "platform/ui/Widgets.h"

namespace rb {

class GameObject;

enum class HitMark { Landed, Blocked, Spell };

struct HitMarkLook {
    Color flash;         // a: how far the materials go towards the colour at first
    float flashSeconds;
    float shakeMetres;   // largest offset of the drawn view
    float shakeSeconds;
};

const HitMarkLook& hitMarkLook(HitMark mark);
// Marks a blow on `struck`, the struck fighter's object (its meshes are its descendants).
void markHit(GameObject& struck, HitMark mark);

}  // namespace rb
