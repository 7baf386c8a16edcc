#pragma once
// Live input waiting for the game step that takes it. Events leave in the order they came, a
// step's worth at a time: a step takes events up to (not including) the first one that would undo
// a press made earlier in the same step (a key, the pointer, a finger or a virtual button released
// after going down, an axis pushed and let go back to rest, or the window's focus given back after
// it was lost). Otherwise axis values and pointer moves are continuous: a step keeps the latest.
// So a tap that comes and goes within one drawn frame (a d-pad's too) is seen pressed by one step
// and released by the next, never lost, and a page that was hidden (when the browser draws no
// frames at all) still pauses its bout on its return.
#include <deque>
#include <vector>

#include "platform/app/InputScript.h"

namespace rb {

class StepInputQueue {
public:
    void push(ScriptEvent e) { waiting_.push_back(std::move(e)); }
    // The events of the next step, taken off the queue.
    std::vector<ScriptEvent> takeStep();
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }

private:
    std::deque<ScriptEvent> waiting_;
};

}  // namespace rb
