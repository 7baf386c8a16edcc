/*
 * Resumes suspended tasks once their wait condition holds; timed waits count level time.
 */
#include "platform/core/Task.h"

#include "platform/core/Engine.h"

namespace rb {

bool Task::poll() {
    if (done()) return false;
    auto& p = handle_.promise();
    if (p.resumeWhen && !p.resumeWhen()) return false;
    // Cleared before resuming, because the resumed code may set the condition of its next wait.
    p.resumeWhen = nullptr;
    handle_.resume();
    return true;
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    const float due = engine().time().levelTime + seconds;
    h.promise().resumeWhen = [due] { return engine().time().levelTime >= due; };
}

}  // namespace rb
