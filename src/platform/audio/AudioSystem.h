#pragma once
// Keeps the scene's audio sources and hands them to a mixer once a frame: OpenAL when an output
// device opens, else (and always when `silent`: headless or muted) the null mixer.
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace rb {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(bool silent);
    explicit AudioSystem(std::unique_ptr<AudioMixer> mixer);
    ~AudioSystem() override;
    static AudioSystem* current();

    void add(AudioSource& s);
    void remove(AudioSource& s);
    void endFrame(Scene&) override;
    // A sound device was wanted but none opened: the game plays silently and says so once.
    bool lacksDevice() const { return lacksDevice_; }

private:
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<AudioSource*> sources_;  // wake-up order
    bool lacksDevice_ = false;
};

}  // namespace rb
