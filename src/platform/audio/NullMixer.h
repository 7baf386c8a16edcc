#pragma once
// The silent mixer of headless runs and tests: positions advance exactly with game time.
#include "platform/audio/AudioMixer.h"

namespace rb {

class NullMixer : public AudioMixer {
public:
    void mix(const std::vector<AudioSource*>& sources, float dt) override;
};

}  // namespace rb
