#pragma once
// The pure rules of a fight's result: who won and how it shows (the title, the stars of a win),
// the share texts and the win report's address. The director applies them; tests call them
// directly.
#include <string>
#include <string_view>

namespace fight {

// Stars of a won fight by the health difference (player minus opponent): 0 to 3.
int starsForWin(int healthDifference);

// A fight's result from the two fighters' health at its end: the player with health 0 or less
// has lost, whatever the opponent's.
struct Outcome {
    bool won = false;
    int healthDifference = 0;  // player minus opponent; only a win reads it
    int stars = 0;             // of a win; a loss shows the skull instead
    std::string_view title;    // "You Win!" or "You Lose!"
};
Outcome outcomeOf(int playerHealth, int opponentHealth);

// The opponent's name from its object name: the text before the first "(" when that stands past
// the start, otherwise the whole name ("Osgood(Clone)" -> "Osgood").
std::string opponentName(std::string_view objectName);

inline constexpr std::string_view kShareSubject = "Osgood vs Vorhaus -- Game";
// The share text of a fight (it ends with a space); a player with health 0 or less has lost.
std::string shareText(int playerHealth, int playerScore, std::string_view opponent);
// Told after a share whose link could not be the bout's yet: its replay has not reached the web
// service (no network, or its answer not yet in).
inline constexpr std::string_view kBoutNotSentNotice = "Not sent yet: shared without the bout's link";

// The win report's full address; the values are sent unescaped, as the service expects them, and
// the report's id comes last.
std::string winReportUrl(std::string_view base, std::string_view statename, std::string_view party,
                         float fighttime, std::string_view deviceId, std::string_view reportId);
// The result screen's line that says where the bout's point went and why: "Texas: +1 for the
// Republicans." then "You won the rally." after a win, "Every fight campaigns." after a loss, which
// counts the same;
// empty for a party that gets no point. `stateKey` is the state table's key, `partyname` the
// player's candidate's; `between` stands between the two sentences (a line break on screen).
std::string pointLine(std::string_view stateKey, std::string_view partyname, bool won, std::string_view between = " ");

// Text after the last "/" of an address.
std::string_view urlTail(std::string_view url);

}  // namespace fight
