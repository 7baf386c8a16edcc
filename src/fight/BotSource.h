#pragma once
// An outside bot as a fighter's command source (docs/bots.md). The bot is a program started
// through /bin/sh -c; at each game step of the bout it gets one JSON line on its standard input,
// {"step":N,"distance":D,"me":{...},"foe":{...}}, with its own fighter as it is now and the other
// fighter and the distance as they were 15 steps before (what a player would have seen by then),
// and answers with one line, {"keys":["Right","A"]}: the keys it holds in that step. Its keys go
// through the player's rules (PlayerInput::commandOf) as a keyboard's would, with the game's own
// key names whatever the player bound. Headless, the game waits for every answer (up to 5 s), so
// a deterministic bot plays a deterministic bout; in a window it waits at most 2 ms and otherwise
// keeps the last answer. A bot that cannot start, exits, writes a malformed line or stays silent
// for 5 s gets one log line naming it, and its fighter stands idle for the rest of the bout.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "fight/CommandSource.h"
#include "fight/PlayerInput.h"

namespace rb {
class ChildProcess;
}

class BotSource : public CommandSource {
public:
    // The steps between what the bot sees of the other fighter and the step it plays.
    static constexpr int kSightDelaySteps = 15;
    // Headless: how long the game waits for an answer before it gives up on the bot.
    static constexpr double kSilentSeconds = 5.0;
    // In a window: how long a step waits for an answer before it keeps the last one.
    static constexpr double kWindowWaitSeconds = 0.002;

    // The keys a bot may hold, by their names in its answers.
    enum class Key { Left, Right, Up, A, S, D, F };

    // `playernumber` names the bot in the log; `waits`: headless (every answer waited for, up to
    // `silentSeconds`).
    BotSource(std::string command, int playernumber, bool waits, double silentSeconds = kSilentSeconds);
    ~BotSource() override;

    FighterCommand decide(const BoutView& view) override;
    // False once the bot has been given up on: its fighter stands idle.
    bool alive() const { return alive_; }

    // The line the bot gets at a step: `self` now, `seen` and `seenDistance` as seen.
    static std::string lineFor(long step, const FighterView& self, const FighterView& seen, float seenDistance);
    // The keys of an answer line (a bit per Key), or nothing when the line is malformed.
    static std::optional<unsigned> keysOf(const std::string& answer);
    // A fighter's action as the bot reads it: "idle", "walk", "jump", "fist", "kick", "block",
    // "spell", "hit" or "down".
    static const char* actionName(const FighterState& state);
    // The controls a bot's keys make, as the keyboard's would: the movement keys feed the stick's
    // axes; a key held now and not in the step before is pressed.
    static PlayerControls controlsOf(unsigned keys, unsigned keysBefore);

private:
    struct Seen {
        FighterView foe;
        float distance = 0;
    };
    void giveUp(const std::string& why);
    std::optional<unsigned> answer(long step);

    std::string command_;
    int playernumber_;
    bool waits_;
    double silentSeconds_;
    std::unique_ptr<rb::ChildProcess> child_;
    bool alive_ = true;
    std::deque<Seen> seen_;   // the last kSightDelaySteps + 1 steps, oldest first
    unsigned held_ = 0;       // the keys of the last answer
    unsigned heldBefore_ = 0; // the keys held in the step before this one
    long lastAnswerStep_ = 0;  // in a window: silence is counted from here
};
