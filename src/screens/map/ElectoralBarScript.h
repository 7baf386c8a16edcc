#pragma once
// The race for the electoral college along the map's top edge: the votes of the states the
// Republicans lead fill the bar from the left, the Democrats' from the right, the undecided middle
// stays neutral, and a mark at the middle is labelled with the 268 votes that win. A tied or
// unplayed state's votes count for neither party. It reads the standings the map paints from every frame, so it follows
// a live update or the player's own win as soon as the table changes; where the gap between the
// two party plates is too narrow for it (an upright phone) the bar stays hidden.
#include <array>
#include <memory>

#include "data/State.h"
#include "data/StateNames.h"
#include "platform/core/Component.h"

class GameSession;

namespace rb {
class GameObject;
class RectTransform;
class Text;
}  // namespace rb

class ElectoralBarScript : public rb::Component {
public:
    explicit ElectoralBarScript(GameSession& session) : session_(session) {}

    struct Tally {
        int republican = 0;
        int democratic = 0;
        bool operator==(const Tally&) const = default;
    };
    // The votes of the states each party leads. A state counts once, by its first record; records
    // that name no state count for nobody.
    static Tally tally(const std::array<std::shared_ptr<State>, rbdata::kStateCount>& states);

    // Narrower than this (reference pixels) the numbers and the mark would crowd each other.
    static constexpr float kMinWidth = 200;
    // Narrower than this the mark's label says only the votes that win, so that it hides little of
    // the fills about the middle.
    static constexpr float kFullLabelWidth = 300;

    rb::GameObject* bar = nullptr;            // scene data: the plate holding everything below
    rb::RectTransform* republicanFill = nullptr;  // scene data: anchored in the track from the left
    rb::RectTransform* democraticFill = nullptr;  // scene data: anchored in the track from the right
    rb::Text* republicanVotes = nullptr;      // scene data: the number at the left end
    rb::Text* democraticVotes = nullptr;      // scene data: the number at the right end
    rb::Text* majority = nullptr;             // scene data: the mark's label

    void lateUpdate() override;
    const Tally& shown() const { return shown_; }

private:
    void fitToScreen();
    void show(const Tally& t);

    Tally shown_{-1, -1};  // nothing drawn yet
    GameSession& session_;  // outlives the scene
};
