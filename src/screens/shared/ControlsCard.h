#pragma once
// Scene data of the controls card: a dimmed screen that any tap dismisses, and a panel with two
// faces: the controls table (action, key, gamepad button), and for a player on a touch screen the
// fight's on-screen controls with what each does. Built hidden, under an object that carries the
// card's script and stays active.
namespace rb {
class Scene;
}
class ControlsCardScript;

// The card on a canvas drawn over every other of the scene; `firstVisit` shows it by itself until
// the player has seen it once.
ControlsCardScript& addControlsCard(rb::Scene& scene, bool firstVisit);
