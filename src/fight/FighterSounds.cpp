/*
 * Collects the arena's audio sources into banks by sex and kind, then plays from them on request.
 * fill() must run first, since playback only reads the vectors. The order of SoundKind ties the
 * parts together: object names, the lists given to fillSex() and the arrays in group() all follow
 * it, and nothing checks that they agree.
 */
#include "fight/FighterSounds.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace {

// The kind objects under each sex, in the order of SoundKind. Note the singular "tauntsound".
const char* const kKindObjects[] = {"fistsounds", "kicksounds", "hitsounds",   "jumpsounds",
                                    "diesounds",  "blocksounds", "tauntsound", "winsounds"};

// The groups must come in the order of kKindObjects. The index advances even when a kind object is
// missing, so one gap leaves its own group untouched and does not shift the later ones.
void fillSex(rb::GameObject* sexSounds, std::initializer_list<FighterSounds::Sounds*> groups) {
    if (!sexSounds) return;
    std::size_t i = 0;
    for (FighterSounds::Sounds* g : groups)
        if (rb::GameObject* kind = sexSounds->findChild(kKindObjects[i++])) *g = kind->getComponents<rb::AudioSource>();
}

}  // namespace

void FighterSounds::fill(rb::Scene& scene) {
    rb::GameObject* sounds = scene.find("sounds");
    if (!sounds) return;
    fillSex(sounds->findChild("femalesounds"),
            {&femalefistSounds, &femalekickSounds, &femalehitSounds, &femalejumpSounds, &femaledieSounds,
             &femaleblockSounds, &femaletauntSounds, &femalewinSounds});
    fillSex(sounds->findChild("malesounds"),
            {&malefistSounds, &malekickSounds, &malehitSounds, &malejumpSounds, &maledieSounds, &maleblockSounds,
             &maletauntSounds, &malewinSounds});
    othersounds = sounds->getComponents<rb::AudioSource>();
}

const FighterSounds::Sounds& FighterSounds::group(SoundKind kind, bool female) const {
    const Sounds* female_[] = {&femalefistSounds, &femalekickSounds, &femalehitSounds,   &femalejumpSounds,
                               &femaledieSounds,  &femaleblockSounds, &femaletauntSounds, &femalewinSounds};
    const Sounds* male_[] = {&malefistSounds, &malekickSounds, &malehitSounds,   &malejumpSounds,
                             &maledieSounds,  &maleblockSounds, &maletauntSounds, &malewinSounds};
    // The enumerator is used directly as the index: Block is 5, which selects the sixth group of
    // the chosen sex.
    return *(female ? female_ : male_)[static_cast<std::size_t>(kind)];
}

void FighterSounds::playGroup(SoundKind kind, bool female) const {
    const Sounds& g = group(kind, female);
    if (g.empty()) return;
    const int count = static_cast<int>(g.size());
    g[static_cast<std::size_t>(rb::Random::range(0, count - 1))]->play();
}

void FighterSounds::playSceneSound(std::size_t index) const {
    // An index past the end is silently ignored, so an arena with six sources plays indexes 0 to 5
    // and skips kSpellCast, which is 6.
    if (index < othersounds.size()) othersounds[index]->play();
}
