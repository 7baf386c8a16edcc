#pragma once
// Scene data of the settings' keys panel (KeysPanelScript): one row an action of the bout, its
// key on a button, a line that says what the last press did, and the ways back. Built hidden,
// over the settings panel.
namespace rb {
class GameObject;
class Scene;
}  // namespace rb
class KeysPanelScript;

KeysPanelScript& addKeysPanel(rb::Scene& scene, rb::GameObject& holder);
