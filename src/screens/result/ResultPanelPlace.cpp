/*
 * Waits until the result canvas is enabled, then places the panel once on the side away from the
 * winner. Later frames return early, so the panel does not follow a winner who moves.
 */
#include "screens/result/ResultPanelPlace.h"

#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

void ResultPanelPlace::update() {
    if (placed_ || !director || !resultCanvas || !resultCanvas->enabled() || !panel) return;
    placed_ = true;
    rb::GameObject* winner = director->fighter1().health > 0 ? director->player1 : director->player2;
    const rb::GameObject* cameraObject = gameObject().scene().find(cameraName);
    const rb::Camera* camera = cameraObject ? cameraObject->getComponent<rb::Camera>() : nullptr;
    const rb::Vec2 screen = engine().screenSize();
    float winnerX = screen.x * 0.5f;
    if (winner && camera) winnerX = camera->worldToScreenPoint(winner->transform().position(), screen).x;
    // On a screen 1280 wide, a winner at 900 sends the panel left, 36 in from the edge. Without a
    // winner or camera, winnerX is the middle, which also gives left.
    left_ = winnerX >= screen.x * 0.5f;
    const float side = left_ ? 0.0f : 1.0f;
    panel->anchorMin = panel->anchorMax = panel->pivot = {side, 0.5f};
    panel->anchoredPosition = {left_ ? kMargin : -kMargin, panel->anchoredPosition.y};
}
