#pragma once
// What turns the scene's audio sources into sound. Every mixer advances the sources' positions by
// the game time of the frame, so positions read the same whichever mixer plays.
#include <vector>

#include "platform/audio/AudioSource.h"

namespace rb {

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // Once a frame, after the late frame calls: advance and play `sources` for `dt` seconds.
    virtual void mix(const std::vector<AudioSource*>& sources, float dt) = 0;
    // The source is going away.
    virtual void forget(AudioSource&) {}

    // The player's volumes, 0 to 1, for the music and for every other sound.
    void setBusVolumes(float music, float effects) {
        musicVolume_ = music;
        effectsVolume_ = effects;
    }
    // What a source plays at: its own volume on its bus's.
    float gainOf(const AudioSource& s) const {
        return s.volume * (s.bus == AudioSource::Bus::Music ? musicVolume_ : effectsVolume_);
    }

private:
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace rb
