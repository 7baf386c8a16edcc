#pragma once
// How hard the computer fights: Classic (the game's original opponent), Tough and Champion (a
// computer that reads what a player could see, after a human reaction time). Chosen on the fighter
// selection screen and in Settings, kept in settings.json as "difficulty"; --difficulty picks one
// for a run.
#include <memory>
#include <optional>
#include <string_view>

namespace rb {
class Engine;
}
class CommandSource;

enum class Difficulty { Classic, Tough, Champion };

inline constexpr Difficulty kDifficulties[] = {Difficulty::Classic, Difficulty::Tough, Difficulty::Champion};

// "classic", "tough", "champion": the names of settings.json and the command line.
const char* difficultyKey(Difficulty d);
// "Classic", "Tough", "Champion": as the screens show them.
const char* difficultyTitle(Difficulty d);
std::optional<Difficulty> difficultyFromKey(std::string_view key);
// The next one in the order above, round again after Champion.
Difficulty nextDifficulty(Difficulty d);

// The difficulty of the engine's game: its settings' choice (Classic without settings).
Difficulty currentDifficulty(const rb::Engine& engine);
// Keeps `d` as the player's choice in the engine's settings (saved with them).
void chooseDifficulty(rb::Engine& engine, Difficulty d);

// The computer opponent of a difficulty.
std::unique_ptr<CommandSource> makeComputer(Difficulty d);
