#pragma once
// Deferred tasks: C++20 coroutines owned by a component. A task runs at once when started, up to
// its first wait; the scene resumes it on a later frame when the wait is over, and destroys it
// (with everything it holds) when its component ends.
#include <coroutine>
#include <functional>
#include <utility>

namespace rb {

// Anything a task can wait for: asked once per frame whether it has finished.
class Awaitable {
public:
    virtual ~Awaitable() = default;
    virtual bool isDone() const = 0;
};

class Task {
public:
    struct promise_type {
        std::function<bool()> resumeWhen;  // set by the wait the task is suspended at
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes the task if its wait is over; returns true if it ran.
    bool poll();
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_{};
};

// co_await WaitSeconds{0.5f}: game seconds, which do not pass at time scale 0.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resumes on the first frame on which pred() holds.
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Task::Handle h) { h.promise().resumeWhen = std::move(pred); }
    void await_resume() const noexcept {}
};

// co_await someRequest (anything deriving from Awaitable): resumes when it has finished.
struct WaitFor {
    const Awaitable& what;
    bool await_ready() const { return what.isDone(); }
    void await_suspend(Task::Handle h) const {
        const Awaitable* w = &what;
        h.promise().resumeWhen = [w] { return w->isDone(); };
    }
    void await_resume() const noexcept {}
};

}  // namespace rb
