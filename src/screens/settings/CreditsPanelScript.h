#pragma once
// The credits, a panel reached from the settings: the libraries and fonts the game is built with,
// what each does for it and its licence, read from the licences the build ships (rb::readCredits)
// each time it opens, with the folder that holds the full texts.
#include <array>

#include "platform/core/Component.h"

namespace rb {
class GameObject;
class Text;
}  // namespace rb

class CreditsPanelScript : public rb::Component {
public:
    static constexpr std::size_t kRows = 12;
    struct Row {
        rb::Text* name = nullptr;
        rb::Text* use = nullptr;
        rb::Text* licence = nullptr;
    };
    rb::GameObject* panel = nullptr;  // scene data: the panel's canvas, hidden at first
    std::array<Row, kRows> rows{};    // scene data
    rb::Text* folder = nullptr;       // scene data: where the full texts are

    void awake() override;
    void openCredits();
    void closeCredits();
};
