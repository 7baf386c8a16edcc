#pragma once
// Scene data of the credits panel (CreditsPanelScript): a title, a row a work (name, use,
// licence), the licences' folder and a button back. Built hidden, over the settings panel.
namespace rb {
class GameObject;
class Scene;
}  // namespace rb
class CreditsPanelScript;

CreditsPanelScript& addCreditsPanel(rb::Scene& scene, rb::GameObject& holder);
