#pragma once
// Keeps the sum of the playing voices under full scale. OpenAL adds the voices sample by sample;
// the loudest that sum can get in the next moments is the sum of each voice's peak over its next
// stretch of clip, times its gain. When that would pass kCeiling the master gain drops at once, in
// the same update that starts the loud voice, and then recovers slowly, so a pile of blows and
// voices gets quieter together instead of clipping.
namespace rb {

class MixLimiter {
public:
    static constexpr float kCeiling = 0.9f;             // of full scale: headroom for resampling
    static constexpr float kReleasePerSecond = 1.5f;    // master gain regained per second at most
    static constexpr float kLookBehind = 0.05f;         // seconds of clip before the position
    static constexpr float kLookAhead = 0.2f;           // seconds after it: the device's latency and a frame

    // `worstSum`: the sum of peak times gain of the voices that play now. Returns the master gain.
    float update(float worstSum, float dt);
    float gain() const { return gain_; }

private:
    float gain_ = 1.0f;
};

}  // namespace rb
