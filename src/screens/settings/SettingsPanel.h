#pragma once
// Scene data of the settings screen: a panel over the main screen with one row a setting, its
// value and the buttons that change it, and the buttons to the keys, the credits and back. Built
// hidden.
namespace rb {
class GameObject;
class Scene;
}  // namespace rb
class SettingsPanelScript;

SettingsPanelScript& addSettingsPanel(rb::Scene& scene, rb::GameObject& holder);
