#include "platform/app/StepLoop.h"

#include "platform/app/ScriptPlayback.h"
#include "platform/core/Engine.h"

namespace rb {

StepLoop::StepLoop(Engine& engine, std::vector<ScriptEvent> script) : engine_(engine), script_(std::move(script)) {}

int StepLoop::drawnFrame(double wallSeconds) {
    accumulator_ += wallSeconds > 0 ? wallSeconds : 0;
    int owed = static_cast<int>(accumulator_ / kStepSeconds);
    if (owed > kMaxStepsPerFrame) {
        owed = kMaxStepsPerFrame;
        accumulator_ = owed * kStepSeconds;  // the rest of a long stall is dropped
    }
    int ran = 0;
    for (; ran < owed && !engine_.quitRequested(); ++ran) {
        accumulator_ -= kStepSeconds;
        runStep();
    }
    engine_.render();
    return ran;
}

void StepLoop::runStep() {
    const long step = ++steps_;
    auto apply = [&](ScriptEvent e) {
        e.frame = step;
        applyScriptEvent(engine_, e);
        if (recorder_) recorder_(e);
    };
    while (nextScripted_ < script_.size() && script_[nextScripted_].frame <= step) apply(script_[nextScripted_++]);
    for (ScriptEvent& e : live_.takeStep()) apply(std::move(e));
    engine_.step(static_cast<float>(kStepSeconds));
}

}  // namespace rb
