#pragma once
// The real-time clock of a window: the game steps at 60 Hz of wall-clock time whatever the drawn
// frame rate. Each drawn frame adds its wall time to an accumulator and runs the whole steps it
// owes (none, one or several; at most kMaxStepsPerFrame, so a stall is dropped rather than caught
// up in a burst), each with its own input, then renders once. Live input waits in a per-step queue
// (a press and its release in one drawn frame reach two steps); scripted input is stamped with
// the step it belongs to, so a recording replays step for step at any drawn frame rate.
#include <functional>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/app/StepInputQueue.h"

namespace rb {

class Engine;

class StepLoop {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 5;  // catch up at most ~83 ms of a stall

    // `script` holds events stamped with the step (the first is 1) before which they apply.
    StepLoop(Engine& engine, std::vector<ScriptEvent> script);

    // A live input event; it is applied before the next step that can take it.
    void queue(ScriptEvent e) { live_.push(std::move(e)); }
    // One drawn frame, `wallSeconds` after the previous one: runs the owed steps, then renders.
    // Returns the number of steps run.
    int drawnFrame(double wallSeconds);
    // Each event as it is applied, stamped with its step (for --record).
    void setRecorder(std::function<void(const ScriptEvent&)> recorder) { recorder_ = std::move(recorder); }

    long steps() const { return steps_; }
    // True once a script was given and every event of it has been applied.
    bool scriptFinished() const { return !script_.empty() && nextScripted_ >= script_.size(); }
    const std::vector<ScriptEvent>& script() const { return script_; }

private:
    void runStep();

    Engine& engine_;
    std::vector<ScriptEvent> script_;
    std::size_t nextScripted_ = 0;
    StepInputQueue live_;
    std::function<void(const ScriptEvent&)> recorder_;
    double accumulator_ = 0;  // wall seconds not yet stepped
    long steps_ = 0;
};

}  // namespace rb
