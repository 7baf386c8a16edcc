/*
 * Chooses a mixer once, then passes it the registered sources at the end of each frame. Sources
 * add and remove themselves as they wake and are destroyed; the list holds plain pointers and owns
 * none of them.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullMixer.h"
#include "platform/audio/OpenAlMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"

namespace rb {
namespace {

std::unique_ptr<AudioMixer> pickMixer(bool silent) {
    if (silent) return std::make_unique<NullMixer>();
    if (auto al = OpenAlMixer::open()) return al;
    log(LogLevel::Warning, "Audio: no sound device opened, playing silently");
    return std::make_unique<NullMixer>();
}

}  // namespace

AudioSystem::AudioSystem(bool silent) : mixer_(pickMixer(silent)) {
    // A null mixer that was not asked for means that opening a device failed. The other
    // constructor leaves this false.
    lacksDevice_ = !silent && dynamic_cast<NullMixer*>(mixer_.get()) != nullptr;
}
AudioSystem::AudioSystem(std::unique_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::current() { return hasEngine() ? engine().system<AudioSystem>() : nullptr; }

void AudioSystem::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
    // The mixer gives up its voice while the source still exists.
    mixer_->forget(s);
    std::erase(sources_, &s);
}

void AudioSystem::endFrame(Scene& scene) {
    if (const SettingsStore* store = settingsStore()) {
        const Settings& s = store->settings();
        const auto full = static_cast<float>(Settings::kMaxVolume);
        // Set before mixing, so a changed setting is heard in the same frame. Without a store the
        // last volumes stay.
        mixer_->setBusVolumes(static_cast<float>(s.musicVolume) / full, static_cast<float>(s.effectsVolume) / full);
    }
    mixer_->mix(sources_, scene.engine().time().deltaTime);
}

}  // namespace rb
