#pragma once
// Where a fighter's commands come from: the player's input, or the computer of one difficulty.
// The control step asks its source once a tick while the fighter plays: decide() gives this tick's
// commands through the fighter's command() and push(), then, after the bounce release, runOuts()
// ends what has played out. A source belongs to its fighter and lives as long as it.
class PlayerScript;

class CommandSource {
public:
    virtual ~CommandSource() = default;
    virtual void decide(PlayerScript& fighter) = 0;
    virtual void runOuts(PlayerScript& fighter) = 0;
};
