#pragma once
// What turns the scene's audio sources into sound. Every mixer advances the sources' positions by
// the game time of the frame, so positions read the same whichever mixer plays.
#include <vector>

namespace rb {

class AudioSource;

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // Once a frame, after the late frame calls: advance and play `sources` for `dt` seconds.
    virtual void mix(const std::vector<AudioSource*>& sources, float dt) = 0;
    // The source is going away.
    virtual void forget(AudioSource&) {}
};

}  // namespace rb
