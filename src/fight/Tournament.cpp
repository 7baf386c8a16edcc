/*
 * Plays two schedules of bouts through playAll and prints the results as tables. Each schedule is
 * one flat list built block after block, and the results come back in the same order, so the
 * printing loops find a cell's bouts by position alone; a change to the nesting of a schedule
 * needs the same change where its results are read. Tally does the arithmetic for both tables. run
 * creates a temporary data folder first, lends it to both sets of bouts and deletes it last.
 */
#include "fight/Tournament.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "fight/Difficulty.h"
#include "fight/TournamentWorkers.h"
#include "platform/app/Options.h"

namespace {

using Tournament::BoutResult;

// Totals of a set of bouts.
struct Tally {
    int bouts = 0, ended = 0, player1Wins = 0, byClock = 0, putBacks = 0;
    long fightTicks = 0, closeTicks = 0, overlapTicks = 0;
    double seconds = 0, player1Score = 0, player2Score = 0;
    std::vector<float> lengths;      // of the bouts that ended
    std::vector<float> allLengths;   // of every bout, an undecided one at its cap

    void add(const BoutResult& r) {
        ++bouts;
        fightTicks += r.fightTicks;
        closeTicks += r.closeTicks;
        overlapTicks += r.overlapTicks;
        putBacks += r.putBacks;
        allLengths.push_back(r.seconds);
        // An undecided bout stops here: it counts towards the bouts, ticks, put-backs and
        // allLengths, but not towards the wins, the clock decisions or the sums behind the means.
        if (!r.ended) return;
        ++ended;
        byClock += r.byClock;
        lengths.push_back(r.seconds);
        player1Wins += r.player1Won;
        seconds += r.seconds;
        player1Score += r.player1Score;
        player2Score += r.player2Score;
    }
    // The share is of all bouts, undecided ones included, so the three percentages of a row add up
    // to 100: with 10 bouts, 9 ended and 5 won by fighter 1, printRow shows 50, 40 and 10.
    double percent(long n) const { return bouts ? 100.0 * static_cast<double>(n) / bouts : 0.0; }
    // Divides by the ended bouts because add() sums seconds and scores for those alone; 0 when
    // none ended.
    double mean(double sum) const { return ended ? sum / ended : 0.0; }
    // Ticks are pooled over the bouts before dividing, so a long bout weighs more than a short
    // one.
    double tickShare(long n) const {
        return fightTicks ? 100.0 * static_cast<double>(n) / static_cast<double>(fightTicks) : 0.0;
    }
    int endedWithin(float limit) const {
        return static_cast<int>(std::count_if(lengths.begin(), lengths.end(), [limit](float s) { return s <= limit; }));
    }
    // Takes a copy because sorting would reorder the caller's list. An even count averages the
    // middle two: 30, 50, 70 and 90 give 60.
    static double median(std::vector<float> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const std::size_t mid = v.size() / 2;
        return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
    }
};

// A bout should be decided by a knock-out within this much game time.
constexpr float kPlayableSeconds = 180.0f;

void printRow(const char* p1, const char* p2, const Tally& t) {
    std::printf("%-9s %-9s %6d %7.1f %7.1f %7.1f %9.1f %8.0f %8.0f %8d\n", p1, p2, t.bouts, t.percent(t.player1Wins),
                t.percent(t.ended - t.player1Wins), t.percent(t.bouts - t.ended), t.mean(t.seconds),
                t.mean(t.player1Score), t.mean(t.player2Score), t.putBacks);
}

// The bot's command as a row's name: its last word, which names the script.
std::string botName(const std::string& command) {
    // Cuts after the last space or slash, whichever comes later: "python3 bots/rush.py" becomes
    // "bot rush.py".
    const auto space = command.find_last_of(" /");
    return "bot " + (space == std::string::npos ? command : command.substr(space + 1));
}

}  // namespace

namespace Tournament {

std::vector<Bout> playersCell(std::optional<ScriptedKind> player, const std::string& difficulty, int bouts,
                              std::uint32_t firstSeed, const std::string& bot) {
    const std::vector<std::string> names = candidates();
    const std::size_t n = names.size();
    std::vector<Bout> cell;
    for (int i = 0; i < bouts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The remainder steps fighter 1 each bout and the quotient steps fighter 2 once per round
        // of n. With four names, bout 6 pairs names[2] with names[1], and bout 16 starts the
        // pairings over with a seed 16 higher. The list of names must not be empty, since both
        // divide by n.
        cell.push_back({names[k % n], names[k / n % n], firstSeed + static_cast<std::uint32_t>(i), player, difficulty, bot});
    }
    return cell;
}

void printPlayersTable(int bouts, const rb::Options& options, int workers) {
    const std::uint32_t firstSeed = options.seeded ? options.seed : 1;
    // A row sets either player or bot; a Bout with neither would be an attract-mode one.
    struct Row {
        std::string name;
        std::optional<ScriptedKind> player;
        std::string bot;
    };
    std::vector<Row> rows;
    for (ScriptedKind kind : kScriptedKinds) rows.push_back({scriptedName(kind), kind, {}});
    if (!options.bot1.empty()) rows.push_back({botName(options.bot1), std::nullopt, options.bot1});
    std::vector<Bout> schedule;
    for (const Row& row : rows)
        for (Difficulty d : kDifficulties) {
            // Each cell gets the same pairings and seeds, so two cells differ only in who plays
            // fighter 1 and in the difficulty.
            const std::vector<Bout> cell = playersCell(row.player, difficultyKey(d), bouts, firstSeed, row.bot);
            schedule.insert(schedule.end(), cell.begin(), cell.end());
        }
    const std::vector<BoutResult> results = playAll(schedule, options, workers);
    std::printf("\nplayers against the computer, %d bouts a cell: the player's win %%, the median bout (s), the %% the "
                "clock decided, the %% undecided after %.0f s, put-backs\n",
                bouts, static_cast<double>(kScriptedCapSeconds));
    std::printf("%-16s", "player");
    for (Difficulty d : kDifficulties) std::printf(" | %-30s", difficultyKey(d));
    std::printf("\n%-16s", "");
    for (std::size_t d = 0; d < std::size(kDifficulties); ++d) std::printf(" | %5s %6s %6s %6s %4s", "win%", "med s", "clock%", "undec%", "putb");
    std::printf("\n");
    // Runs on through all the cells without a reset, in the order the schedule was filled: rows,
    // then difficulties, then bouts.
    std::size_t at = 0;
    Tally all;
    for (const Row& row : rows) {
        std::printf("%-16s", row.name.c_str());
        for (std::size_t d = 0; d < std::size(kDifficulties); ++d) {
            Tally t;
            for (int i = 0; i < bouts; ++i, ++at) {
                t.add(results[at]);
                all.add(results[at]);
            }
            // This median is over allLengths, so undecided bouts pull it up; the one in run covers
            // ended bouts only.
            std::printf(" | %5.1f %6.1f %6.1f %6.1f %4d", t.percent(t.player1Wins), Tally::median(t.allLengths),
                        t.percent(t.byClock), t.percent(t.bouts - t.ended), t.putBacks);
        }
        std::printf("\n");
    }
    std::printf("torsos overlapping: %.2f%% of ticks; put-backs: %d\n", all.tickShare(all.overlapTicks), all.putBacks);
}

int run(int bouts, const rb::Options& options) {
    rb::Options quiet = options;
    quiet.headless = true;
    quiet.server = "http://127.0.0.1:9";  // never asked: the bouts report nothing
    std::error_code ec;
    // The process id keeps the folders of two reports running at once apart.
    quiet.dataDir = std::filesystem::temp_directory_path() / ("rallybrawl-tournament-" + std::to_string(::getpid()));
    std::filesystem::create_directories(quiet.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "rallybrawl: cannot create %s: %s\n", quiet.dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    // Every pairing replays this same run of seeds: from seed 1, 40 bouts use 1 to 40.
    const std::uint32_t firstSeed = options.seeded ? options.seed : 1;
    const auto started = std::chrono::steady_clock::now();
    std::printf("%d bouts per pairing, seeds %u to %u, %.0f frames a second, undecided after %.0f s\n", bouts,
                firstSeed, firstSeed + static_cast<std::uint32_t>(bouts) - 1, static_cast<double>(options.fps),
                static_cast<double>(kBoutCapSeconds));
    std::printf("%-9s %-9s %6s %7s %7s %7s %9s %8s %8s %8s\n", "p1", "p2", "bouts", "p1 win%", "p2 win%", "undec%",
                "mean s", "p1 score", "p2 score", "putbacks");
    const std::vector<std::string> names = candidates();
    std::vector<Bout> schedule;
    for (const std::string& p1 : names)
        for (const std::string& p2 : names)
            for (int i = 0; i < bouts; ++i) schedule.push_back({p1, p2, firstSeed + static_cast<std::uint32_t>(i)});
    const int workers = availableCores();
    const std::vector<BoutResult> results = playAll(schedule, quiet, workers);
    Tally all;
    // Each step covers one pairing's block of results, and the block's first schedule entry names
    // its two fighters.
    for (std::size_t first = 0; first < results.size(); first += static_cast<std::size_t>(bouts)) {
        Tally t;
        for (std::size_t i = first; i < first + static_cast<std::size_t>(bouts); ++i) {
            t.add(results[i]);
            all.add(results[i]);
        }
        printRow(schedule[first].p1.c_str(), schedule[first].p2.c_str(), t);
    }
    printRow("all", "", all);
    std::printf("knock-outs within %.0f s: %d of %d; median bout %.1f s; fighter 1 won %d, fighter 2 won %d\n",
                static_cast<double>(kPlayableSeconds), all.endedWithin(kPlayableSeconds), all.bouts,
                Tally::median(all.lengths), all.player1Wins, all.ended - all.player1Wins);
    std::printf("fighters closer than %.1f m: %.1f%% of ticks\n", static_cast<double>(kCloseMetres),
                all.tickShare(all.closeTicks));
    std::printf("torsos overlapping: %.2f%% of ticks; put-backs: %d\n", all.tickShare(all.overlapTicks), all.putBacks);
    // Has to come before the folder is removed, as these bouts keep their data under it too.
    printPlayersTable(kPlayersBoutsPerCell, quiet, workers);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d bouts in %.2f s on %d %s\n", all.bouts, wall, std::min(workers, all.bouts),
                std::min(workers, all.bouts) == 1 ? "core" : "cores");
    // With an error code passed in, a failed deletion does not throw, and the report still returns
    // 0.
    std::filesystem::remove_all(quiet.dataDir, ec);
    return 0;
}

}  // namespace Tournament
