// Deferred tasks and calls by name: waits in game seconds, time scale 0, waits on a request,
// ending with their component, delayed calls.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

using rbtest::LogCapture;

namespace {

// Steps a real engine frame by frame and reads the captured log to see when coroutines and delayed
// calls resume. The fixture loads a scene with one Worker on object W; a test starts a task or a
// call by name on it, runs frames and looks for the lines the Worker logs. The request is finished
// by hand, by setting its flag, so a test picks the frame in which the wait can end.
struct FakeRequest : rb::Awaitable {
    bool finished = false;
    bool isDone() const override { return finished; }
};

class Worker : public rb::Component {
public:
    FakeRequest request;
    void awake() override {
        registerMethod("ping", [] { rb::log("ping"); });
    }
    rb::Task waitHalfSecond() {
        rb::log("before wait");
        co_await rb::WaitSeconds{0.5f};
        rb::log("after wait");
    }
    rb::Task waitRequest() {
        co_await rb::WaitFor{request};
        rb::log("request finished");
    }
};

struct TasksTest : ::testing::Test {
    rb::Engine engine;
    Worker* worker = nullptr;
    LogCapture cap;
    void SetUp() override {
        rbtest::loadScene(engine, "tasks", [](rb::Scene& s) { s.createObject("W").addComponent<Worker>(); });
        worker = engine.scene()->find("W")->getComponent<Worker>();
    }
};

}  // namespace

TEST_F(TasksTest, TaskRunsAtOnceUpToItsFirstWait) {
    worker->startTask(worker->waitHalfSecond());
    EXPECT_TRUE(cap.contains("before wait"));
    EXPECT_FALSE(cap.contains("after wait"));
    rbtest::runFrames(engine, 29);  // 0.483 s
    EXPECT_FALSE(cap.contains("after wait"));
    // 31 frames in all make 0.517 s. The checks stand one frame either side of 0.5 s, because at
    // exactly 30 frames float rounding would decide.
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(cap.count("after wait"), 1);
}

TEST_F(TasksTest, GameSecondsDoNotPassAtTimeScaleZero) {
    worker->startTask(worker->waitHalfSecond());
    engine.time().timeScale = 0;
    rbtest::runFrames(engine, 120);
    EXPECT_FALSE(cap.contains("after wait"));
    engine.time().timeScale = 1;
    // 31 frames cover the whole half second again, as none of the 120 frozen frames counted
    // towards it.
    rbtest::runFrames(engine, 31);
    EXPECT_TRUE(cap.contains("after wait"));
}

TEST_F(TasksTest, TaskWaitsForItsRequest) {
    worker->startTask(worker->waitRequest());
    rbtest::runFrames(engine, 5);
    EXPECT_FALSE(cap.contains("request finished"));
    worker->request.finished = true;
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(cap.count("request finished"), 1);
}

TEST_F(TasksTest, TasksAndDelayedCallsEndWithTheirComponent) {
    worker->startTask(worker->waitHalfSecond());
    worker->invoke("ping", 0.2f);
    engine.scene()->destroy(worker->gameObject());
    // One second, well past both the 0.2 s call and the 0.5 s wait.
    rbtest::runFrames(engine, 60);
    EXPECT_FALSE(cap.contains("after wait"));
    EXPECT_FALSE(cap.contains("ping"));
}

TEST_F(TasksTest, DelayedCallRunsOnceAfterItsDelay) {
    worker->invoke("ping", 0.25f);
    rbtest::runFrames(engine, 14);  // 0.233 s
    EXPECT_FALSE(cap.contains("ping"));
    // 44 frames in all, 0.733 s: nearly three delays long, so a call that repeated would be
    // counted more than once.
    rbtest::runFrames(engine, 30);
    EXPECT_EQ(cap.count("ping"), 1);
}

TEST_F(TasksTest, CallByNameFindsRegisteredMethodsOnly) {
    EXPECT_TRUE(worker->callMethod("ping"));
    EXPECT_EQ(cap.count("ping"), 1);
    EXPECT_FALSE(worker->callMethod("pong"));
    EXPECT_TRUE(cap.contains("No method pong on W"));
}
