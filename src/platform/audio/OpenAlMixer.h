#pragma once
// Plays the sources through OpenAL Soft on the default output device. The sources' positions
// still follow game time; OpenAL is told to seek whenever a source starts or is moved. The master
// gain follows a limiter so that the sum of the voices never clips. OpenAL's current context is
// process-wide, so one process has one sound device mixer: engines side by side (the tournament's
// threads, tests) run headless on the null mixer.
#include <map>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/MixLimiter.h"

namespace rb {

struct AudioClip;

class OpenAlMixer : public AudioMixer {
public:
    // Null when no output device opens.
    static std::unique_ptr<OpenAlMixer> open();
    ~OpenAlMixer() override;

    void mix(const std::vector<AudioSource*>& sources, float dt) override;
    void forget(AudioSource& s) override;

private:
    struct Device;
    explicit OpenAlMixer(std::unique_ptr<Device> d);
    unsigned bufferFor(const AudioClip& clip);
    unsigned voiceFor(AudioSource& s);
    void mirror(AudioSource& s);
    static float worstSum(const std::vector<AudioSource*>& sources);

    std::unique_ptr<Device> device_;
    std::map<const AudioClip*, unsigned> buffers_;
    std::map<AudioSource*, unsigned> voices_;
    MixLimiter limiter_;
};

}  // namespace rb
