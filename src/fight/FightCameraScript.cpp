/*
 * Moves the arena camera every frame to frame both fighters. start takes the director and its two
 * fighters once; update then feeds their positions and distance to follow, which asks target for
 * the goal. If the director or a fighter is missing, the camera stays where it is.
 */
#include "fight/FightCameraScript.h"

#include "fight/ControllerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
constexpr float kFarThreshold = 4.0f;  // fighters farther apart than this pull the camera back
constexpr float kSpeed = 6.0f;         // units per second
}  // namespace

void FightCameraScript::start() {
    gameController = gameObject().scene().find("GameController");
    if (auto* director = gameController ? gameController->getComponent<ControllerScript>() : nullptr) {
        player1 = director->player1;
        player2 = director->player2;
    }
}

rb::Vec3 FightCameraScript::target(const rb::Vec3& camera, float distance, const Framing& framing) {
    // Depth is negative, so a larger distance moves the camera back: 5.7 apart gives 5.7 / -1.9 =
    // -3. Exactly 4 still counts as close.
    if (distance > kFarThreshold) return {camera.x, camera.y, distance / -framing.pullBackDivisor};
    return framing.closeUp;
}

rb::Vec3 FightCameraScript::follow(const rb::Vec3& camera, float distance, float x1, float x2, float frameTime,
                                   const Framing& framing) {
    // The step is scaled by frame time, so speed does not depend on the frame rate: 0.1 units at
    // 1/60 s.
    rb::Vec3 p = rb::moveTowards(camera, target(camera, distance, framing), kSpeed * frameTime);
    // Set after the limited step, so centring is immediate and only height and depth are eased.
    p.x = (x1 + x2) / 2;
    return p;
}

void FightCameraScript::update() {
    auto* director = gameController ? gameController->getComponent<ControllerScript>() : nullptr;
    if (!director || !player1 || !player2) return;
    transform().setPosition(follow(transform().position(), director->getPlayerDistance(),
                                   player1->transform().position().x, player2->transform().position().x,
                                   engine().time().deltaTime, framing));
}
