#pragma once
// The real-time clock of a window: the game steps at 60 Hz of wall-clock time whatever the drawn
// frame rate. Each drawn frame adds its wall time to an accumulator and runs the whole steps it
// owes (none, one or several), each with its own input, then renders once. A frame may make up
// for kMaxCatchUpSeconds of wall time, so real time holds down to about 3 drawn frames a second,
// and a stall longer than that (a frame that took seconds) is dropped rather than caught up in a
// burst. The steps of one frame also get at most kStepWorkBudgetSeconds of the machine's time, as
// measured: where a step costs more than the 1/60 s it stands for, the game slows down rather
// than drawing ever fewer frames. Live input waits in a per-step queue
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
    static constexpr double kMaxCatchUpSeconds = 0.3;  // a 4 frames-a-second frame is 0.25 s
    static constexpr int kMaxCatchUpSteps = static_cast<int>(kMaxCatchUpSeconds / kStepSeconds);
    static constexpr double kStepWorkBudgetSeconds = 0.1;  // of stepping in one drawn frame

    // `script` holds events stamped with the step (the first is 1) before which they apply.
    StepLoop(Engine& engine, std::vector<ScriptEvent> script);

    // A live input event; it is applied before the next step that can take it.
    void queue(ScriptEvent e) { live_.push(std::move(e)); }
    // One drawn frame, `wallSeconds` after the previous one: runs the owed steps, then renders.
    // Returns the number of steps run.
    int drawnFrame(double wallSeconds);
    // Each event as it is applied, stamped with its step (for --record).
    void setRecorder(std::function<void(const ScriptEvent&)> recorder) { recorder_ = std::move(recorder); }
    // Called around each step: before its input is applied, and after it ran (with its number).
    void setStepHooks(std::function<void()> before, std::function<void(long step)> after) {
        beforeStep_ = std::move(before);
        afterStep_ = std::move(after);
    }
    // The clock the steps are timed by, in seconds (tests give one of their own).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // The steps the next frame may run at most: the catch-up window, or fewer where steps are slow.
    int stepBudget() const;
    // While held (a watched replay paused), frames are drawn and no step runs; no time is owed
    // for the hold once it ends.
    void setHeld(bool held) { held_ = held; }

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
    std::function<void()> beforeStep_;
    std::function<void(long)> afterStep_;
    std::function<double()> clock_;
    double accumulator_ = 0;  // wall seconds not yet stepped
    bool held_ = false;
    double stepCost_ = 0;     // seconds a step takes, a running mean; 0 until measured
    long steps_ = 0;
};

}  // namespace rb
