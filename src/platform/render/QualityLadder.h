#pragma once
// How much of the scene the renderer draws, chosen from the time between drawn frames: a ladder
// of rungs from the best (everything, at full size) down, each a quality level (QualityDetail.h)
// and the fraction of the window's size a side the 3D scene is drawn at (then stretched to the
// window; the interface is never scaled). While frames run late it steps a rung down (several when
// they run far too late); once they keep up it tries a rung up, waiting longer each time a rung
// proved too slow. A new scene starts at the top with those waits forgotten. However long a frame
// takes, it counts: a slow phone draws a few frames a second, and only the page tells a pause (a
// hidden page, a loop that stood still), by pause(). Owned by the renderer; pure arithmetic, no GL.
#include <span>
#include <vector>

namespace rb {

struct QualityRung {
    int quality = 0;          // quality level (quality::kFull and on)
    float sceneScale = 1.0f;  // fraction of the window's size a side
};

class QualityLadder {
public:
    // `rungs` from the best down; a single rung (or none: everything at full size) never changes.
    explicit QualityLadder(std::span<const QualityRung> rungs);

    // Takes the wall time since the previous drawn frame; `now` is a monotonic clock in seconds.
    void frameDrawn(double frameSeconds, double now);
    // The frames stood still (the page was hidden, a scene was being built): the time until the
    // next frame says nothing of how fast they are drawn, and is not counted.
    void pause();
    // Another scene costs what it costs: back to the top rung, and rungs that were too slow
    // before may be tried again soon.
    void newScene();
    // For tools: stays on rung `rung` (clamped to the ladder) whatever the frames and scenes, until
    // a negative one lets the frames choose again.
    void hold(int rung);
    int rungIndex() const { return rung_; }
    const QualityRung& rung() const { return rungs_[static_cast<std::size_t>(rung_)]; }
    int quality() const { return rung().quality; }
    float sceneScale() const { return rung().sceneScale; }
    bool fixed() const { return rungs_.size() == 1 || held_; }

    // A verdict over this many frames, or fewer once they have taken kVerdictSeconds: at 3 frames
    // a second the first verdict comes within a second.
    static constexpr int kFramesMeasured = 10;
    static constexpr double kVerdictSeconds = 0.5;
    // Against a display of 60 frames a second.
    static constexpr double kLateSeconds = 1.0 / 55;    // mean frame time above this: a rung down
    static constexpr double kOnTimeSeconds = 1.0 / 58;  // below this: on time
    static constexpr int kMostRungsAStep = 3;           // rungs one verdict of very late frames steps down
    static constexpr double kFirstRetrySeconds = 2.0;   // on time this long before trying a rung up
    static constexpr double kLongestRetrySeconds = 32.0;

private:
    void clearVerdict();

    std::vector<QualityRung> rungs_;
    int rung_ = 0;
    bool held_ = false;
    int frames_ = 0;
    double sum_ = 0;
    bool skipNext_ = false;              // the next frame follows a pause
    double onTimeSince_ = -1;            // when frames last became on time; -1: not on time
    std::vector<double> retrySeconds_;   // per rung: on time this long (at least kFirstRetrySeconds) before trying it again
};

}  // namespace rb
