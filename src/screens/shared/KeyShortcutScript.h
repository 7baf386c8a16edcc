#pragma once
// Keys that stand in for on-screen buttons: a press of a key clicks the shown button of the first
// of its calls that has one (Escape: close what is open, else go back). Acting through the
// buttons keeps every refusal of a screen: a hidden or disabled button refuses its key too. A
// press that closed an interstitial advertisement does nothing else.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

class KeyShortcutScript : public rb::Component {
public:
    struct Shortcut {
        rb::Key key;
        std::vector<std::string> methods;  // tried in order; the first shown one is clicked
    };
    std::vector<Shortcut> shortcuts;  // scene data

    void update() override;
};
