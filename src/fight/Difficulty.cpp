#include "fight/Difficulty.h"

#include "fight/ClassicComputer.h"
#include "platform/services/SettingsStore.h"

const char* difficultyKey(Difficulty d) {
    switch (d) {
        case Difficulty::Tough: return "tough";
        case Difficulty::Champion: return "champion";
        case Difficulty::Classic: break;
    }
    return "classic";
}

const char* difficultyTitle(Difficulty d) {
    switch (d) {
        case Difficulty::Tough: return "Tough";
        case Difficulty::Champion: return "Champion";
        case Difficulty::Classic: break;
    }
    return "Classic";
}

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

Difficulty currentDifficulty() {
    const rb::SettingsStore* store = rb::settingsStore();
    if (!store) return Difficulty::Classic;
    return difficultyFromKey(store->settings().difficulty).value_or(Difficulty::Classic);
}

void chooseDifficulty(Difficulty d) {
    rb::SettingsStore* store = rb::settingsStore();
    if (!store) return;
    rb::Settings s = store->settings();
    s.difficulty = difficultyKey(d);
    store->change(s);
}

std::unique_ptr<CommandSource> makeComputer(Difficulty) { return std::make_unique<ClassicComputer>(); }
