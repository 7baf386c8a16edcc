/*
 * Advances each source and clears its restart request, as no device voice must follow.
 */
#include "platform/audio/NullMixer.h"

#include "platform/audio/AudioSource.h"

namespace rb {

void NullMixer::mix(const std::vector<AudioSource*>& sources, float dt) {
    for (AudioSource* s : sources) {
        s->advance(dt);
        s->restartRequested = false;
    }
}

}  // namespace rb
