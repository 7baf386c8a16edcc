#pragma once
// A fighter's sound banks: the sixteen groups (one per sex and kind of sound, each the audio
// sources of one object under "sounds/femalesounds" or "sounds/malesounds") and the scene sounds
// of "sounds" by index. Filled when the fighter starts; the sources belong to the arena scene.
#include <cstddef>
#include <vector>

namespace rb {
class AudioSource;
class Scene;
}  // namespace rb

enum class SoundKind { Fist, Kick, Hit, Jump, Die, Block, Taunt, Win };

// Scene sounds by index on "sounds".
namespace SceneSound {
constexpr std::size_t kOpening = 2;
constexpr std::size_t kFightBegins = 3;
constexpr std::size_t kPlayerWon = 4;
constexpr std::size_t kPlayerLost = 5;
constexpr std::size_t kSpellCast = 6;
constexpr std::size_t kBlowLands = 7;
constexpr std::size_t kArena = 8;
}  // namespace SceneSound

class FighterSounds {
public:
    using Sounds = std::vector<rb::AudioSource*>;

    // Looks the groups and the scene sounds up in the arena; missing objects leave them empty.
    void fill(rb::Scene& scene);
    // One source of the group: drawn from 0 to count - 2, so with two or more sources the
    // group's last one never plays.
    void playGroup(SoundKind kind, bool female) const;
    void playSceneSound(std::size_t index) const;

    Sounds femalefistSounds, femalekickSounds, femalehitSounds, femalejumpSounds, femaledieSounds,
        femaleblockSounds, femaletauntSounds, femalewinSounds;
    Sounds malefistSounds, malekickSounds, malehitSounds, malejumpSounds, maledieSounds, maleblockSounds,
        maletauntSounds, malewinSounds;
    Sounds othersounds;

private:
    const Sounds& group(SoundKind kind, bool female) const;
};
