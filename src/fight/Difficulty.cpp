/*
 * Turns a difficulty into its key and title, reads and stores the player's choice in the settings,
 * and builds the matching computer opponent. The stored form is the key, so a choice goes through
 * difficultyKey on the way out and difficultyFromKey on the way back. Without a settings store,
 * reading gives Classic and choosing does nothing.
 */
#include "fight/Difficulty.h"

#include "fight/ClassicComputer.h"
#include "fight/TacticalComputer.h"
#include "platform/core/Random.h"
#include "platform/services/SettingsStore.h"

namespace {

struct Names {
    const char* key;    // settings.json and the command line
    const char* title;  // the screens
};
// Indexed by the enum's value, so the rows must stand in the order of Difficulty: Tough is 1 and
// finds "tough".
constexpr Names kNames[] = {{"classic", "Classic"}, {"tough", "Tough"}, {"champion", "Champion"}};

const Names& namesOf(Difficulty d) { return kNames[static_cast<std::size_t>(d)]; }

}  // namespace

const char* difficultyKey(Difficulty d) { return namesOf(d).key; }

const char* difficultyTitle(Difficulty d) { return namesOf(d).title; }

// The match is exact, case included: "Tough" or an empty key gives nullopt, and the caller picks
// the fallback.
std::optional<Difficulty> difficultyFromKey(std::string_view key) {
    for (Difficulty d : kDifficulties)
        if (key == difficultyKey(d)) return d;
    return std::nullopt;
}

Difficulty nextDifficulty(Difficulty d) {
    switch (d) {
        case Difficulty::Classic: return Difficulty::Tough;
        case Difficulty::Tough: return Difficulty::Champion;
        case Difficulty::Champion: break;
    }
    return Difficulty::Classic;
}

Difficulty currentDifficulty(const rb::Engine& engine) {
    const rb::SettingsStore* store = engine.system<rb::SettingsStore>();
    if (!store) return Difficulty::Classic;
    return difficultyFromKey(store->settings().difficulty).value_or(Difficulty::Classic);
}

void chooseDifficulty(rb::Engine& engine, Difficulty d) {
    rb::SettingsStore* store = engine.system<rb::SettingsStore>();
    if (!store) return;
    // Changes a copy of the whole settings, so the other fields go back as they were.
    rb::Settings s = store->settings();
    s.difficulty = difficultyKey(d);
    store->change(s);
}

std::unique_ptr<CommandSource> makeComputer(Difficulty d) {
    if (d == Difficulty::Classic) return std::make_unique<ClassicComputer>();
    // Its own decisions draw from a generator of their own, seeded from the game's.
    const auto seed = static_cast<std::uint32_t>(rb::Random::range(0, 1 << 30));
    return std::make_unique<TacticalComputer>(d == Difficulty::Tough ? TacticsStyle::tough() : TacticsStyle::champion(),
                                              seed);
}
