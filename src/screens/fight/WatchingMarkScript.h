#pragma once
// The mark of a watched replay: "Watching" in a corner of the arena while the replay plays, and
// its verdict at its end (it played as it was fought, or it did not: then the result shown is not
// the bout that was fought, and the mark says so). Hidden in a bout that is played. While watching,
// the on-screen controls are not drawn.
#include "platform/core/Component.h"

namespace rb {
class BoutReplays;
class Canvas;
class RectTransform;
class Text;
}  // namespace rb
class GameSession;

class WatchingMarkScript : public rb::Component {
public:
    explicit WatchingMarkScript(GameSession& session) : session_(session) {}

    rb::Canvas* canvas = nullptr;
    rb::Text* mark = nullptr;
    rb::Canvas* controls = nullptr;  // the bout's on-screen controls, not drawn while watching
    rb::RectTransform* place = nullptr;        // the mark's, kept on the side the result leaves free
    rb::RectTransform* resultPanel = nullptr;
    static constexpr float kMargin = 30;  // from the screen's side, reference pixels

    void start() override;
    void update() override;

private:
    GameSession& session_;  // outlives the scene
    const rb::BoutReplays* replays_ = nullptr;
    bool told_ = false;
};
