/*
 * Keeps a sound's playing state and position in game time, apart from any device. A mixer advances
 * it each frame and learns of starts and seeks through restartRequested, which it clears
 * afterwards.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

namespace rb {

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

void AudioSource::play() {
    if (!clip_ && !clipName.empty()) clip_ = loadSound(clipName);
    time_ = startAt_;
    // The set position serves one play(); the next begins at 0 again.
    startAt_ = 0;
    playing_ = true;
    paused_ = false;
    restartRequested = true;
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    startAt_ = 0;
}

void AudioSource::setTime(float seconds) {
    const float len = clipLength();
    // Without a known clip length the upper bound is the request itself, so the position is kept;
    // negative values give 0.
    time_ = std::clamp(seconds, 0.0f, len > 0 ? len : seconds > 0 ? seconds : 0.0f);
    if (!playing_ && !paused_) startAt_ = time_;
    restartRequested = restartRequested || playing_;  // the mixer seeks
}

float AudioSource::clipLength() const { return clip_ ? clip_->length() : 0.0f; }

void AudioSource::advance(float dt) {
    if (!playing_) return;
    time_ += dt;
    const float len = clipLength();
    if (time_ < len) return;
    if (loop && len > 0) {
        // Keeps the overshoot: 2.3 seconds into a 2 second loop continues at 0.3.
        time_ = std::fmod(time_, len);
        return;
    }
    stop();  // played to the end: rewound, as after stop()
}

void AudioSource::awake() {
    if (!clip_ && !clipName.empty()) clip_ = loadSound(clipName);
    // Registers before playing, so the system holds the source when its first frame is mixed.
    if (AudioSystem* sys = AudioSystem::current()) sys->add(*this);
    if (playOnAwake) play();
}

void AudioSource::onDestroy() {
    if (AudioSystem* sys = AudioSystem::current()) sys->remove(*this);
}

}  // namespace rb
