// Engine core: the lifecycle order, the frame order, removal at the end of the frame, templates,
// scene changes ending everything of the old scene.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

using rbtest::LogCapture;

namespace {

// Logs every call it gets as "<tag>.<call>".
class Recorder : public rb::Component {
public:
    // The optional hook lets a test run code in the middle of this component's awake.
    explicit Recorder(std::string tag, std::function<void(Recorder&)> onAwake = {})
        : tag_(std::move(tag)), onAwake_(std::move(onAwake)) {}
    void awake() override {
        rb::log(tag_ + ".awake");
        // The line is logged before the hook runs, so whatever the hook sets off appears after it.
        if (onAwake_) onAwake_(*this);
    }
    void start() override { rb::log(tag_ + ".start"); }
    void update() override { rb::log(tag_ + ".update"); }
    void lateUpdate() override { rb::log(tag_ + ".late"); }
    void onDestroy() override { rb::log(tag_ + ".destroy"); }

private:
    std::string tag_;
    std::function<void(Recorder&)> onAwake_;
};

}  // namespace

TEST(CoreLifecycle, SceneLoadAwakesInHierarchyOrderThenStartsCopiesLast) {
    rb::Engine e;
    rb::Registry::addTemplate("Copy", [](rb::GameObject& root) { root.addComponent<Recorder>("copy"); });
    LogCapture cap;
    rbtest::loadScene(e, "lifecycle", [](rb::Scene& s) {
        auto& a = s.createObject("A");
        a.addComponent<Recorder>("a", [](Recorder& r) {
            // The copy awakes inside A's awake, before A's child does, but its start waits until
            // the scene's own objects have started.
            r.gameObject().scene().instantiate("Copy", {0, 0, 0}, rb::Quat(1, 0, 0, 0));
        });
        auto& child = s.createObject("A/child", &a);
        child.addComponent<Recorder>("child");
        s.createObject("B").addComponent<Recorder>("b");
    });
    const std::vector<std::string> expected = {"a.awake", "copy.awake", "child.awake", "b.awake",
                                               "a.start", "child.start", "b.start",     "copy.start"};
    EXPECT_EQ(cap.lines, expected);
    ASSERT_NE(e.scene()->find("Copy(Clone)"), nullptr);
}

TEST(CoreLifecycle, FrameRunsTicksThenTasksThenLateCalls) {
    rb::Engine e;
    rbtest::loadScene(e, "frame", [](rb::Scene& s) { s.createObject("A").addComponent<Recorder>("a"); });
    // Capturing begins after the load, which has already run awake and start, so only the frame's
    // own calls are recorded.
    LogCapture cap;
    e.frame(rbtest::kFrame);
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"a.update", "a.late"}));
}

TEST(CoreLifecycle, ObjectCopiedDuringFrameStartsBeforeItsFirstTick) {
    rb::Engine e;
    rb::Registry::addTemplate("Late", [](rb::GameObject& root) { root.addComponent<Recorder>("late"); });
    rbtest::loadScene(e, "latecopy", [](rb::Scene&) {});
    // Capturing begins before the copy is made, so that its awake is recorded as well.
    LogCapture cap;
    e.scene()->instantiate("Late", {1, 2, 3}, rb::Quat(1, 0, 0, 0));
    e.frame(rbtest::kFrame);
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"late.awake", "late.start", "late.update", "late.late"}));
    EXPECT_EQ(e.scene()->find("Late(Clone)")->transform().position(), rb::Vec3(1, 2, 3));
}

TEST(CoreLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    rb::Engine e;
    rbtest::loadScene(e, "destroy", [](rb::Scene& s) {
        auto& a = s.createObject("A");
        a.addComponent<Recorder>("a");
        s.createObject("kid", &a).addComponent<Recorder>("kid");
    });
    rb::GameObject* a = e.scene()->find("A");
    // Only marks the object; its child goes with it when the frame ends.
    e.scene()->destroy(*a);
    EXPECT_NE(e.scene()->find("A"), nullptr) << "still there until the frame ends";
    LogCapture cap;
    e.frame(rbtest::kFrame);
    // Only the presence of the two lines is checked; their order is left open.
    EXPECT_TRUE(cap.contains("a.destroy"));
    EXPECT_TRUE(cap.contains("kid.destroy"));
    EXPECT_EQ(e.scene()->find("A"), nullptr);
    EXPECT_EQ(e.scene()->find("kid"), nullptr);
    EXPECT_EQ(e.scene()->objectCount(), 0u);
}

TEST(CoreLifecycle, FindSkipsInactiveObjectsAndTheirChildren) {
    rb::Engine e;
    rbtest::loadScene(e, "find", [](rb::Scene& s) {
        auto& hidden = s.createObject("Twin");
        // The inactive twin is made first, so find has to pass over it, and layer 7 tells which of
        // the two came back.
        hidden.setActive(false);
        // Inner is active itself and is skipped only because of its parent.
        s.createObject("Inner", &hidden);
        s.createObject("Twin").setLayer(7);
    });
    ASSERT_NE(e.scene()->find("Twin"), nullptr);
    EXPECT_EQ(e.scene()->find("Twin")->layer(), 7);
    EXPECT_EQ(e.scene()->find("Inner"), nullptr);
}

TEST(CoreLifecycle, SceneChangeAtEndOfFrameEndsOldSceneAndItsTasks) {
    rb::Engine e;
    // Leaves two kinds of delayed work behind, a waiting task and a delayed call; both have to end
    // with the scene.
    struct Waiter : rb::Component {
        void start() override {
            // The lambda must capture nothing: its closure is gone as soon as this statement ends,
            // long before the task would resume.
            startTask([]() -> rb::Task {
                co_await rb::WaitSeconds{0.05f};
                rb::log("task resumed");
            }());
            invoke("late", 0.05f);
            registerMethod("late", [] { rb::log("delayed call"); });
        }
    };
    rb::Registry::addScene("other", [](rb::Scene& s) { s.createObject("O"); });
    rbtest::loadScene(e, "first", [](rb::Scene& s) { s.createObject("W").addComponent<Waiter>(); });
    LogCapture cap;
    e.loadScene("other");
    EXPECT_EQ(e.scene()->name(), "first") << "the change waits for the end of the frame";
    e.frame(rbtest::kFrame);
    EXPECT_EQ(e.scene()->name(), "other");
    // Ten frames run well past the 0.05 seconds, so work that had survived the change would have
    // logged by now.
    rbtest::runFrames(e, 10);
    EXPECT_FALSE(cap.contains("task resumed"));
    EXPECT_FALSE(cap.contains("delayed call"));
    // The level time starts again with the new scene: the frame that made the change is not
    // counted, only the ten after it.
    EXPECT_FLOAT_EQ(e.time().levelTime, 10 * rbtest::kFrame);
}
