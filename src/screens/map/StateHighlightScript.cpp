/*
 * Makes the current state's objects pulse and stand raised on the map. The late update compares
 * the campaign's current state with the marked one and moves the mark when they differ, then
 * recolours the held pieces from the colours saved by mark(). unmark() undoes both changes and
 * empties the lists, so a second call changes nothing.
 */
#include "screens/map/StateHighlightScript.h"

#include <cmath>

#include "data/GameSession.h"
#include "platform/core/Engine.h"
#include "data/StateTable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

namespace {

rb::Color lighter(const rb::Color& c, float share) {
    return {c.r + (1 - c.r) * share, c.g + (1 - c.g) * share, c.b + (1 - c.b) * share, c.a};
}

}  // namespace

void StateHighlightScript::lateUpdate() {
    // The map keeps the current state from the title; the mark follows it once a frame.
    const std::shared_ptr<State>& current = session_.campaign().currentState;
    if (current != marked_) {
        unmark();
        if (current) mark(current);
    }
    constexpr float kTwoPi = 6.2831853f;
    // Swings between 0.15 and 0.55. Mixing starts from the saved colour, so the glow doesn't build
    // up from frame to frame.
    const float share = kLighten + kPulse * std::sin(kTwoPi * kPulseHz * engine().time().levelTime);
    for (const Piece& p : pieces_) p.renderer->color = lighter(p.painted, share);
}

void StateHighlightScript::unmark() {
    for (const Piece& p : pieces_) p.renderer->color = p.painted;
    for (rb::GameObject* o : lifted_) {
        const rb::Vec3 at = o->transform().localPosition();
        o->transform().setLocalPosition({at.x, at.y - kLift, at.z});
    }
    pieces_.clear();
    lifted_.clear();
    marked_.reset();
}

void StateHighlightScript::mark(const std::shared_ptr<State>& state) {
    // Set even when no object matches, so the search isn't repeated each frame.
    marked_ = state;
    if (!mapRoot) return;
    for (rb::GameObject* child : mapRoot->children()) {
        if (rbdata::alphaOnly(child->name()) != state->name) continue;
        const rb::Vec3 at = child->transform().localPosition();
        // Only the direct child is raised; its pieces move along with it.
        child->transform().setLocalPosition({at.x, at.y + kLift, at.z});
        lifted_.push_back(child);
        std::vector<rb::GameObject*> parts{child};
        for (rb::GameObject* piece : child->children()) parts.push_back(piece);
        for (rb::GameObject* o : parts)
            if (auto* r = o->getComponent<rb::MeshRenderer>()) {
                pieces_.push_back({r, r->color});
            }
    }
}
