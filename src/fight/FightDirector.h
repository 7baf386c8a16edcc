#pragma once
// What a fighter asks of the fight director, and nothing more: the director (ControllerScript)
// knows its fighters, a fighter knows the director only through this. The director lives as long
// as its arena scene, as the fighters do.
#include "platform/core/Math.h"

namespace rb {
class GameObject;
}

class FightDirector {
public:
    virtual ~FightDirector() = default;

    // The player's fighter (the director's player1).
    virtual const rb::GameObject* playerOne() const = 0;
    // The straight-line distance between the two fighters.
    virtual float getPlayerDistance() const = 0;
    // The arena's limits on the x axis.
    virtual float arenaMinX() const = 0;
    virtual float arenaMaxX() const = 0;
    // Creates and launches a spell projectile; null when none could be made.
    virtual rb::GameObject* castSpell(const rb::Vec3& location, bool facingRight) = 0;
    // The burst of a landed blow.
    virtual void explode(const rb::Vec3& location) = 0;
    virtual void bounceApart() = 0;
    // The opening taunt has run out at level time `now`: the bout begins.
    virtual void fightBegins(float now) = 0;
    // A fighter's dying or victory has played out: the bout ends.
    virtual void gameOver() = 0;
};
