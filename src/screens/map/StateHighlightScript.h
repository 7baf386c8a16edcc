#pragma once
// Marks on the campaign map the state being fought for: its pieces glow lighter and darker about
// their own colour (no colour the map uses stands still like that) and stand a little above the others from the moment it is picked until the player leaves the map (the
// fight button), so the choice stays visible while zooming out and in. A newly picked state takes
// the mark over; the colours the map painted come back unchanged.
#include <memory>
#include <vector>

#include "data/State.h"
#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

class GameSession;

namespace rb {
class GameObject;
class MeshRenderer;
}  // namespace rb

class StateHighlightScript : public rb::Component {
public:
    explicit StateHighlightScript(GameSession& session) : session_(session) {}

    static constexpr float kLighten = 0.35f;  // mean share of white mixed into the state's colour
    static constexpr float kPulse = 0.2f;     // the share swings this much either way
    static constexpr float kPulseHz = 1.2f;
    static constexpr float kLift = 0.06f;     // metres above the map
    rb::GameObject* mapRoot = nullptr;        // scene data

    void lateUpdate() override;
    const State* marked() const { return marked_.get(); }
    // Gives the marked state its painted colours and place back; the mark is taken again at the
    // next late update while the state is still current. Before the map paints the state anew.
    void unmark();

private:
    struct Piece {
        rb::MeshRenderer* renderer;
        rb::Color painted;
    };
    void mark(const std::shared_ptr<State>& state);

    std::shared_ptr<State> marked_;
    std::vector<Piece> pieces_;
    std::vector<rb::GameObject*> lifted_;  // the state's objects under the map root
    GameSession& session_;  // outlives the scene
};
