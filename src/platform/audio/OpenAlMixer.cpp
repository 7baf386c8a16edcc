/*
 * Plays the scene's sources through OpenAL by making one device voice per source follow that
 * source's state. The source's game-time position leads: a voice is started, paused or stopped to
 * match it and otherwise runs on by itself. Sample data is uploaded once per clip and shared
 * between voices. After the voices are updated, the limiter sets the listener's gain from the
 * loudest sum they may reach.
 */
#include "platform/audio/OpenAlMixer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace rb {

struct OpenAlMixer::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ~Device() {
        // A context must not be current when it is destroyed, and a device closes only after its
        // contexts are gone. Either pointer may be null when opening stopped halfway.
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

namespace {

// While it lives, standard error goes nowhere: the sound library and the system's audio layers
// print their own lines while they look for a device; the game says in one line what came of it.
class QuietStandardError {
public:
    QuietStandardError() {
        // Flushes first, so text already buffered still reaches the real standard error.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStandardError() {
        // Pushes out what was buffered meanwhile while the descriptor still points to /dev/null.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenAlMixer> OpenAlMixer::open() {
    auto d = std::make_unique<Device>();
    // Declared after the device holder and so destroyed before it: on an early return standard
    // error is back before the device closes.
    const QuietStandardError quiet;
    d->device = alcOpenDevice(nullptr);
    if (!d->device) return nullptr;
    // OpenAL Soft's own output limiter catches what the master gain below cannot foresee (an
    // OpenAL without the extension just mixes).
#ifdef ALC_OUTPUT_LIMITER_SOFT
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#else
    const ALCint attributes[] = {0};
#endif
    d->context = alcCreateContext(d->device, attributes);
    if (!d->context || !alcMakeContextCurrent(d->context)) return nullptr;
    return std::unique_ptr<OpenAlMixer>(new OpenAlMixer(std::move(d)));
}

OpenAlMixer::OpenAlMixer(std::unique_ptr<Device> d) : device_(std::move(d)) {}

OpenAlMixer::~OpenAlMixer() {
    // Voices go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. The device member outlives this body, so the context is still there for these calls.
    for (auto& [src, voice] : voices_) {
        alSourceStop(voice);
        alDeleteSources(1, &voice);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
}

unsigned OpenAlMixer::bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples here; the size is in bytes, twice the number of samples.
    alBufferData(buffer, format, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)),
                 clip.sampleRate);
    buffers_.emplace(&clip, buffer);
    return buffer;
}

unsigned OpenAlMixer::voiceFor(AudioSource& s) {
    if (auto it = voices_.find(&s); it != voices_.end()) return it->second;
    ALuint voice = 0;
    alGenSources(1, &voice);
    voices_.emplace(&s, voice);
    return voice;
}

void OpenAlMixer::mirror(AudioSource& s) {
    if (!s.clip()) return;
    const ALuint voice = voiceFor(s);
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    alSourcef(voice, AL_GAIN, gainOf(s));
    alSourcei(voice, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    if (s.isPlaying()) {
        // A new voice is in the initial state. A stopped one can also belong to a source that
        // still plays, when the device reached the end ahead of game time.
        if (s.restartRequested || state == AL_INITIAL || state == AL_STOPPED) {
            // The buffer can be changed only on a voice that is not playing or paused, and the
            // offset needs the buffer in place, so the order of these four calls matters.
            alSourceStop(voice);
            alSourcei(voice, AL_BUFFER, static_cast<ALint>(bufferFor(*s.clip())));
            alSourcef(voice, AL_SEC_OFFSET, s.time());
            alSourcePlay(voice);
        } else if (state == AL_PAUSED) {
            alSourcePlay(voice);
        }
    } else if (state == AL_PLAYING) {
        // The position tells the two cases apart: pause() keeps it, while stop() rewinds it to 0.
        if (s.time() > 0)
            alSourcePause(voice);
        else
            alSourceStop(voice);
    }
    s.restartRequested = false;
}

float OpenAlMixer::worstSum(const std::vector<AudioSource*>& sources) {
    float sum = 0;
    for (const AudioSource* s : sources) {
        if (!s->isPlaying() || !s->clip()) continue;
        const float t = s->time();
        // Looks a little to both sides of the position, since the device may be slightly behind or
        // ahead of game time. Adding peaks assumes that they all coincide, the worst case.
        sum += s->volume * s->clip()->peakBetween(t - MixLimiter::kLookBehind, t + MixLimiter::kLookAhead, s->loop);
    }
    return sum;
}

void OpenAlMixer::mix(const std::vector<AudioSource*>& sources, float dt) {
    // Held updates: the voices that start this frame and the master gain for them land together.
    alcSuspendContext(device_->context);
    for (AudioSource* s : sources) {
        const bool restart = s->restartRequested;
        s->advance(dt);
        s->restartRequested = restart;
        mirror(*s);
    }
    // Measured after the loop, so voices that started in this frame already count.
    alListenerf(AL_GAIN, limiter_.update(worstSum(sources), dt));
    alcProcessContext(device_->context);
}

void OpenAlMixer::forget(AudioSource& s) {
    auto it = voices_.find(&s);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    // The key is the source's address. Left in place, it could hand this deleted voice to a later
    // source created at the same address.
    voices_.erase(it);
}

}  // namespace rb
