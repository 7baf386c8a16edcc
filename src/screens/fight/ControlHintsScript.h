#pragma once
// The small captions of the on-screen controls: each names its key, or with a gamepad connected
// its pad button, and follows the pad being plugged in or out. A player who plays by touch sees
// none. Each stands on a dark plate as wide as its words, so that it reads over the white fence
// and the sky alike; the plate goes with its words.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rb {
class Image;
class Text;
}

class ControlHintsScript : public rb::Component {
public:
    struct Hint {
        rb::Text* text;
        std::string key;  // shown without a gamepad
        std::string pad;  // shown with one
        rb::Image* plate = nullptr;  // behind the words, may be null
    };
    static constexpr float kPlatePadding = 10;  // reference pixels either side of the words
    static constexpr float kBodyEm = 0.5f;      // the body face's mean advance, of its size
    std::vector<Hint> hints;  // scene data

    void start() override { show(); }
    void update() override { show(); }

private:
    void show();
};
