#pragma once
// The mark of a watched replay: "Watching" in a corner of the arena while the replay plays, with
// a hint that a tap pauses it; "Paused" (the arena dimmed) while the watcher holds it, and its
// verdict at its end (it played as it was fought, or it did not: then the result shown is not the
// bout that was fought, and the mark says so). Hidden in a bout that is played. While watching,
// the on-screen controls are not drawn. A watched bout's result offers the road of the game's own:
// "Fight for" the bout's state (the map with that state picked) in place of Share, whose texts
// speak of the player's own fight.
#include <string>

#include "platform/core/Component.h"

namespace rb {
class BoutReplays;
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace rb
class GameSession;

class WatchingMarkScript : public rb::Component {
public:
    explicit WatchingMarkScript(GameSession& session) : session_(session) {}

    rb::Canvas* canvas = nullptr;
    rb::Text* mark = nullptr;
    rb::Text* hint = nullptr;        // how to pause and resume, under the mark
    rb::Image* pausedDim = nullptr;  // over the arena while held
    rb::Canvas* controls = nullptr;  // the bout's on-screen controls, not drawn while watching
    rb::RectTransform* place = nullptr;        // the mark's, kept on the side the result leaves free
    rb::RectTransform* resultPanel = nullptr;
    // The result's ways on: Share gives way to "Fight for" the state, Fight again takes its place.
    rb::Button* shareButton = nullptr;
    rb::Button* fightAgainButton = nullptr;
    rb::Button* fightForStateButton = nullptr;
    rb::Text* fightForStateLabel = nullptr;
    static constexpr float kMargin = 30;  // from the screen's side, reference pixels
    // The mark's plate, reference pixels: narrow while the bout plays, clear of the clock and the
    // pause button at the top centre; wide enough for the verdict once they have gone.
    static constexpr float kWatchingWidth = 360;
    static constexpr float kVerdictWidth = 640;
    static constexpr float kMarkHeight = 44;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Leaves for the map with the watched bout's state picked (for no state: the main screen).
    void fightForState();
    // "Fight for Ohio", or "Play Rallybrawl" for a bout fought for no state.
    static std::string fightForLabel(const std::string& stateKey);

private:
    void showHeld(bool held);
    void offerTheRoad();

    GameSession& session_;  // outlives the scene
    rb::BoutReplays* replays_ = nullptr;
    bool told_ = false;
};
