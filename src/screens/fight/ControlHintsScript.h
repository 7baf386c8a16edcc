#pragma once
// The small captions of the on-screen controls: each names its key, or with a gamepad connected
// its pad button, and follows the pad being plugged in or out. A player who plays by touch sees
// none.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rb {
class Text;
}

class ControlHintsScript : public rb::Component {
public:
    struct Hint {
        rb::Text* text;
        std::string key;  // shown without a gamepad
        std::string pad;  // shown with one
    };
    std::vector<Hint> hints;  // scene data

    void start() override { show(); }
    void update() override { show(); }

private:
    void show();
};
