#include "platform/app/StepInputQueue.h"

#include <algorithm>

namespace rb {
namespace {

using Kind = ScriptEvent::Kind;
using Phase = ScriptEvent::Phase;

// What an event acts on: two events with the same control may not share a step when the later
// one would hide the earlier one's effect.
struct Control {
    Kind kind;
    int key;
    int finger;
    std::string name;
    bool operator==(const Control&) const = default;
};

Control controlOf(const ScriptEvent& e) {
    switch (e.kind) {
        case Kind::Key: return {e.kind, static_cast<int>(e.key), 0, {}};
        case Kind::Touch: return {e.kind, 0, e.finger, {}};
        case Kind::Button:
        case Kind::Axis: return {e.kind, 0, 0, e.name};
        default: return {e.kind, 0, 0, {}};
    }
}

// Does `later` undo what `earlier` did, so that a step holding both would not see `earlier`?
bool undoes(const ScriptEvent& earlier, const ScriptEvent& later) {
    if (!(controlOf(earlier) == controlOf(later))) return false;
    switch (later.kind) {
        case Kind::Key:
        case Kind::Button:
        case Kind::Touch:
        case Kind::Pointer: return earlier.phase == Phase::Down && later.phase == Phase::Up;
        case Kind::Focus: return earlier.value == 0 && later.value != 0;  // lost, then gained again
        // A pad's d-pad or stick tapped and let go: the step sees it pushed, the next at rest.
        case Kind::Axis: return earlier.value != 0 && later.value == 0;
        default: return false;  // moves are continuous: a step keeps the latest
    }
}

}  // namespace

std::vector<ScriptEvent> StepInputQueue::takeStep() {
    std::vector<ScriptEvent> step;
    while (!waiting_.empty()) {
        const ScriptEvent& next = waiting_.front();
        const bool clash = std::any_of(step.begin(), step.end(), [&](const ScriptEvent& e) { return undoes(e, next); });
        if (clash) break;
        step.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
    }
    return step;
}

}  // namespace rb
