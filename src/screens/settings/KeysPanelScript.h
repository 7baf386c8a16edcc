#pragma once
// The settings' keys panel: the bout's actions, each with a button that shows its key. Pressing
// one listens for the next key (Esc keeps the old one); a key another action holds swaps the two,
// a key the game keeps for itself is refused, and a line under the list says what happened. The
// keys are kept in settings.json at once, and the controls card and the bout's buttons show them.
#include <array>
#include <optional>

#include "platform/core/Component.h"
#include "platform/input/KeyBindings.h"

namespace rb {
class GameObject;
class Text;
}  // namespace rb

class KeysPanelScript : public rb::Component {
public:
    rb::GameObject* panel = nullptr;                          // scene data: the panel's canvas, hidden at first
    std::array<rb::Text*, rb::kBoundActions> keyLabels{};     // scene data: the labels of the keys' buttons
    rb::Text* notice = nullptr;                               // scene data: what the last press did

    void awake() override;
    void update() override;

    void openKeys();
    void closeKeys();
    void listenFor(rb::BoundAction a);
    void resetKeys();
    std::optional<rb::BoundAction> listening() const { return listening_; }

private:
    void takeKey(rb::Key k);
    void stopListening();
    void showKeys() const;

    std::optional<rb::BoundAction> listening_;
    long listenFrame_ = 0;  // the press that started listening is not the key to bind
};
