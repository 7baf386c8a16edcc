#pragma once
// The audio sources of a menu's sound object, addressed by index. An index the scene data does
// not provide is skipped, so a missing source never stops a menu.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace menus {

inline std::vector<rb::AudioSource*> collectSounds(const rb::GameObject* soundObject) {
    return soundObject ? soundObject->getComponents<rb::AudioSource>() : std::vector<rb::AudioSource*>{};
}

inline rb::AudioSource* soundAt(const std::vector<rb::AudioSource*>& sounds, std::size_t index) {
    return index < sounds.size() ? sounds[index] : nullptr;
}

inline void playSound(const std::vector<rb::AudioSource*>& sounds, std::size_t index) {
    if (rb::AudioSource* s = soundAt(sounds, index)) s->play();
}

}  // namespace menus
