/*
 * Turns the wall time of drawn frames into fixed-length engine steps. drawnFrame works out how
 * many steps are owed, caps them with stepBudget, runs them through runStep and renders once. The
 * time those steps took feeds a running mean, which sets the budget of the next frame.
 */
#include "platform/app/StepLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/app/ScriptPlayback.h"
#include "platform/core/Engine.h"

namespace rb {

namespace {

constexpr double kCostSmoothing = 0.2;  // weight of the latest frame's steps in the running mean

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

StepLoop::StepLoop(Engine& engine, std::vector<ScriptEvent> script)
    : engine_(engine), script_(std::move(script)), clock_(steadySeconds) {}

int StepLoop::stepBudget() const {
    if (stepCost_ <= 0) return kMaxCatchUpSteps;
    constexpr double kRounding = 1e-6;  // 0.1 / 0.025 is 3.9999... in doubles
    // At 0.04 s a step, 2.5 steps fit and 2 may run; at 0.2 s none would fit, but the clamp still
    // allows one so the game moves on.
    const double affordable = std::floor(kStepWorkBudgetSeconds / stepCost_ + kRounding);
    return static_cast<int>(std::clamp(affordable, 1.0, static_cast<double>(kMaxCatchUpSteps)));
}

int StepLoop::drawnFrame(double wallSeconds) {
    if (held_) {
        accumulator_ = 0;
        engine_.render();
        return 0;
    }
    accumulator_ += wallSeconds > 0 ? wallSeconds : 0;
    int owed = static_cast<int>(accumulator_ / kStepSeconds);
    const int budget = stepBudget();
    if (owed > budget) {
        owed = budget;
        // With 15 steps owed and a budget of 4, the accumulator is cut to 4 steps' worth, which
        // the loop below uses up.
        accumulator_ = owed * kStepSeconds;  // the rest of a stall, or what slow steps cannot make up, is dropped
    }
    const double start = clock_();
    int ran = 0;
    for (; ran < owed && !engine_.quitRequested(); ++ran) {
        accumulator_ -= kStepSeconds;
        runStep();
    }
    if (ran > 0) {
        const double cost = (clock_() - start) / ran;
        // The first measurement is taken whole; after that a mean of 0.010 s and a new cost of
        // 0.020 s give 0.012 s.
        stepCost_ = stepCost_ <= 0 ? cost : stepCost_ + kCostSmoothing * (cost - stepCost_);
    }
    engine_.render();
    return ran;
}

void StepLoop::runStep() {
    const long step = ++steps_;
    if (beforeStep_) beforeStep_();
    auto apply = [&](ScriptEvent e) {
        // Stamped before the recorder sees it, so a live event is recorded with the step that took
        // it.
        e.frame = step;
        applyScriptEvent(engine_, e);
        if (recorder_) recorder_(e);
    };
    while (nextScripted_ < script_.size() && script_[nextScripted_].frame <= step) apply(script_[nextScripted_++]);
    // Live events follow the scripted ones due by this step; those takeStep holds back wait for a
    // later step.
    for (ScriptEvent& e : live_.takeStep()) apply(std::move(e));
    engine_.step(static_cast<float>(kStepSeconds));
    if (afterStep_) afterStep_(step);
}

}  // namespace rb
