/*
 * Turns the two final health values into a verdict and builds the texts and addresses that tell of
 * it. outcomeOf decides the winner from the player's health alone and asks starsForWin for a
 * rating only on a win. The other functions are independent string helpers that share no state.
 * urlTail returns a view into its argument, so the caller's text must outlive the result.
 */
#include "fight/FightResult.h"

#include "data/StateNames.h"
#include "data/WebServiceProtocol.h"
#include "platform/core/Format.h"

namespace fight {

namespace {
// Each bound belongs to the lower rating: a difference of 29 gives one star, 30 gives two, 69
// still two, 70 three.
constexpr int kOneStarAbove = 0;
constexpr int kTwoStarsAbove = 29;
constexpr int kThreeStarsAbove = 69;
}  // namespace

int starsForWin(int d) {
    if (d <= kOneStarAbove) return 0;
    if (d <= kTwoStarsAbove) return 1;
    if (d <= kThreeStarsAbove) return 2;
    return 3;
}

Outcome outcomeOf(int playerHealth, int opponentHealth) {
    Outcome o;
    o.won = playerHealth > 0;
    o.title = o.won ? "You Win!" : "You Lose!";
    // A loss leaves the difference and the stars at 0. A win can also have 0 stars: 10 against 10
    // is won with a difference of 0.
    if (!o.won) return o;
    o.healthDifference = playerHealth - opponentHealth;
    o.stars = starsForWin(o.healthDifference);
    return o;
}

std::string opponentName(std::string_view objectName) {
    const auto paren = objectName.find('(');
    // A name that begins with "(" is kept whole, as cutting there would leave it empty.
    if (paren != std::string_view::npos && paren > 0) return std::string(objectName.substr(0, paren));
    return std::string(objectName);
}

std::string shareText(int playerHealth, int playerScore, std::string_view opponent) {
    const std::string n(opponent);
    if (playerHealth <= 0)
        return "I lost a fight against " + n +
               ". Can you do better? Want to play Osgood vs Vorhaus? Play Rallybrawl on your device now! ";
    return "I've just beaten " + n + " by " + std::to_string(playerScore) +
           " points. Want to play Dunmere vs Vorhaus? Play Rallybrawl on your device now! ";
}

std::string winReportUrl(std::string_view base, std::string_view statename, std::string_view party,
                         float fighttime, std::string_view deviceId, std::string_view reportId) {
    return rbdata::winReportUrl(base, statename, party, rb::formatFloat(fighttime), deviceId, reportId);
}

std::string_view urlTail(std::string_view url) {
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

std::string pointLine(std::string_view stateKey, std::string_view partyname, bool won, std::string_view between) {
    // The match is exact, case included; other party names leave null and give an empty line.
    const char* party = partyname == "Republican" ? "the Republicans" : partyname == "Democratic" ? "the Democrats" : nullptr;
    if (!party) return {};
    return std::string(rbdata::properStateName(stateKey)) + ": +1 for " + party + "." + std::string(between) +
           (won ? "You won the rally." : "Every fight campaigns.");
}

}  // namespace fight
