// Stand-in for the audio sources until the audio system lands in src/platform/audio: it keeps
// the position and the playing flag so the menus behave, and plays nothing. Built only while
// src/platform/audio has no sources of its own (see src/CMakeLists.txt).
#include "platform/audio/AudioSource.h"

namespace rb {

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
}
void AudioSource::pause() {
    if (playing_) paused_ = true;
}
void AudioSource::unPause() { paused_ = false; }
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}
void AudioSource::setTime(float seconds) { time_ = seconds; }
float AudioSource::clipLength() const { return 0; }
void AudioSource::awake() {
    if (playOnAwake) play();
}
void AudioSource::onDestroy() {}
void AudioSource::advance(float dt) {
    if (playing_ && !paused_) time_ += dt;
}

}  // namespace rb
