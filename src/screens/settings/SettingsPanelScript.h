#pragma once
// The settings screen, a panel over the main screen: music and effects volume, fullscreen, the
// frame counter, the computer's difficulty and, where the program sizes its window, the window size
// (of those the display has room for). Every change applies at once and is kept in settings.json.
// Its Keys and Credits buttons open panels of their own (KeysPanelScript, CreditsPanelScript);
// Keys is offered only where there is a keyboard (not to a player by touch until a key is pressed).
#include <array>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/SettingsStore.h"

namespace rb {
class GameObject;
class Text;
}  // namespace rb

class SettingsPanelScript : public rb::Component {
public:
    static constexpr int kVolumeStep = 10;  // percent a press
    struct WindowSize {
        int width, height;
    };
    static constexpr std::array<WindowSize, 5> kWindowSizes = {
        {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {1440, 900}}};
    // The sizes the window-size button goes through: those of kWindowSizes the display has room
    // for, frame included (all of them where the room is unknown); on a display too small for
    // any, the largest of the first one's proportions that fits.
    static std::vector<WindowSize> offeredSizes(const std::optional<rb::WindowRoom>& room);

    rb::GameObject* panel = nullptr;  // scene data: the panel's canvas, hidden at first
    rb::Text* musicValue = nullptr;
    rb::Text* effectsValue = nullptr;
    rb::Text* fullscreenValue = nullptr;
    rb::Text* windowValue = nullptr;
    rb::Text* fpsValue = nullptr;
    rb::Text* difficultyValue = nullptr;
    rb::GameObject* windowRow = nullptr;         // scene data: left out where the window cannot be sized
    rb::GameObject* keysButton = nullptr;        // scene data: left out without a keyboard
    std::vector<rb::GameObject*> bottomRow;      // scene data: Keys, Credits, Done along the foot
    // Scene data: where the foot's first and last shown buttons stand (the others evenly between).
    float bottomFirstX = 0, bottomLastX = 0;

    void awake() override;
    void update() override;

    void openSettings();
    void closeSettings();
    void changeMusic(int steps);
    void changeEffects(int steps);
    void toggleFullscreen();
    void nextWindowSize();
    void toggleFps();
    void nextDifficulty();  // the computer's: Classic, Tough, Champion, round again

private:
    void showValues() const;
    // Shows the rows that apply here and spreads the shown buttons of the foot.
    void showRows() const;
};
