/*
 * Dresses the fight scene for a spectator when the engine's BoutReplays is playing a replay, and
 * hides the mark otherwise. start() decides this once and records it in the session's run; from
 * then on hold changes arrive through a callback, while update() polls for the verdict and keeps
 * the mark opposite the result panel. fightForState() is the watcher's way out, to the map or the
 * main menu.
 */
#include "screens/fight/WatchingMarkScript.h"

#include "data/GameSession.h"
#include "data/StateNames.h"
#include "platform/app/BoutReplays.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kWatching = "Watching";
constexpr const char* kPaused = "Paused";
constexpr const char* kPauseHint = "Tap or click to pause";
constexpr const char* kResumeHint = "Tap or click to resume";

// Switches the component's whole object, not just the component; a widget the scene left null is
// skipped.
void show(rb::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

}  // namespace

void WatchingMarkScript::awake() { registerMethod("fightForState", [this] { fightForState(); }); }

void WatchingMarkScript::start() {
    // The session counts a bout for nothing while a replay plays; once watched, bouts count again.
    replays_ = engine().system<rb::BoutReplays>();
    // Written for played bouts too, so a flag left by an earlier replay is cleared.
    session_.run().watching = replays_ && replays_->watching();
    const bool watching = session_.run().watching;
    if (canvas) canvas->setEnabled(watching);
    if (controls) controls->drawn = !watching;  // the watcher has no controls to see
    show(fightForStateButton, false);
    if (!watching) return;
    // The hold comes between frames, when no step runs: the mark follows it at once.
    replays_->onHoldChanged([this](bool held) { showHeld(held); });
    showHeld(false);
    offerTheRoad();
}

void WatchingMarkScript::onDestroy() {
    // The callback captures this, so it must be taken back before the component goes.
    if (replays_) replays_->onHoldChanged(nullptr);
}

void WatchingMarkScript::showHeld(bool held) {
    if (mark) mark->text = held ? kPaused : kWatching;
    if (hint) hint->text = held ? kResumeHint : kPauseHint;
    if (pausedDim) pausedDim->setEnabled(held);
}

void WatchingMarkScript::offerTheRoad() {
    const std::shared_ptr<State>& state = session_.campaign().currentState;
    if (fightForStateLabel) fightForStateLabel->text = fightForLabel(state ? state->name : std::string());
    show(fightForStateButton, true);
    if (fightForStateButton) fightForStateButton->defaultFocus = true;
    if (fightAgainButton) fightAgainButton->defaultFocus = false;
    // Fight again steps into Share's place; the bout shared would be somebody else's.
    if (shareButton && fightAgainButton) {
        // Anchored positions count from each button's own anchors, so the copy lands in Share's
        // place only while both buttons have the same anchors and parent.
        auto* from = shareButton->gameObject().getComponent<rb::RectTransform>();
        auto* to = fightAgainButton->gameObject().getComponent<rb::RectTransform>();
        if (from && to) {
            to->anchoredPosition = from->anchoredPosition;
            to->sizeDelta = from->sizeDelta;
        }
    }
    show(shareButton, false);
}

std::string WatchingMarkScript::fightForLabel(const std::string& stateKey) {
    if (stateKey.empty()) return "Play Rallybrawl";
    return "Fight for " + std::string(rbdata::properStateName(stateKey));
}

void WatchingMarkScript::fightForState() {
    const std::shared_ptr<State>& state = session_.campaign().currentState;
    if (!state) {
        engine().loadScene("mainMenu");
        return;
    }
    // Set before the scene change, so the choice is in place when the map starts.
    session_.run().pickOnMap = state->name;
    engine().loadScene("map");
}

void WatchingMarkScript::update() {
    if (place && resultPanel) {
        // A panel anchored at 0.7 gives side 0 and an offset of +30; one at 0.3 gives side 1 and
        // -30. The pivot moves along with the anchors, so the margin is measured from the mark's
        // own outer edge.
        const float side = resultPanel->anchorMin.x > 0.5f ? 0.0f : 1.0f;  // away from the result
        place->anchorMin.x = place->anchorMax.x = place->pivot.x = side;
        place->anchoredPosition.x = side > 0.5f ? -kMargin : kMargin;
    }
    // The verdict stays empty until the replay has been judged; told_ then lets the lines below
    // run only once.
    if (told_ || !mark || !replays_ || !replays_->verdict()) return;
    told_ = true;
    // Must come before the verdict is written, because showHeld() sets the mark's text as well; it
    // also lifts the dimming.
    showHeld(false);
    if (hint) hint->gameObject().parent()->setActive(false);
    mark->text = *replays_->verdict() ? "Watched: the replay played as it was fought"
                                     : "This replay did not play as it was fought";
    for (rb::RectTransform* r : {place, mark->gameObject().getComponent<rb::RectTransform>()})
        if (r) r->sizeDelta.x = kVerdictWidth;
}
