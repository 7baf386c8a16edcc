#pragma once
// How large the 3D scene is drawn, as a fraction of the window's size on each side, chosen from
// the time between drawn frames: when frames run late the scene is drawn smaller (and stretched
// to the window), and once they keep up it tries larger again, waiting longer each time a size
// proved too slow. The interface is not scaled. Owned by the renderer; pure arithmetic, no GL.
namespace rb {

class SceneScale {
public:
    // `minimum` 1 keeps the scene at full size whatever the frame times.
    explicit SceneScale(float minimum);

    // Takes the wall time since the previous drawn frame; `now` is a monotonic clock in seconds.
    void frameDrawn(double frameSeconds, double now);
    float scale() const { return kSteps[level_]; }
    // A new scene costs what it costs: sizes that were too slow before may be tried again soon.
    void forgetSlowSizes();
    bool fixed() const { return maxLevel_ == 0; }

    static constexpr int kLevels = 6;
    static constexpr float kSteps[kLevels] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    static constexpr int kFramesMeasured = 20;          // frames in one verdict
    // Against a display of 60 frames a second.
    static constexpr double kLateSeconds = 1.0 / 55;    // mean frame time above this: smaller
    static constexpr double kOnTimeSeconds = 1.0 / 58;  // below this: on time
    static constexpr double kPauseSeconds = 0.25;       // a longer gap is a pause (hidden tab, load)
    static constexpr double kFirstRetrySeconds = 2.0;   // on time this long before trying larger
    static constexpr double kLongestRetrySeconds = 32.0;

private:
    int maxLevel_;
    int level_ = 0;
    int frames_ = 0;
    double sum_ = 0;
    double onTimeSince_ = -1;                         // when frames last became on time; -1: not on time
    double retrySeconds_[kLevels] = {};  // per level: on time this long (at least kFirstRetrySeconds) before trying it again
};

}  // namespace rb
