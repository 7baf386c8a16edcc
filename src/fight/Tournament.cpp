#include "fight/Tournament.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/Difficulty.h"
#include "fight/DirectStart.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "fight/Torso.h"
#include "fight/TournamentWorkers.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace {

// Totals of one pairing.
struct Tally {
    int bouts = 0, ended = 0, player1Wins = 0;
    long fightTicks = 0, closeTicks = 0, overlapTicks = 0;
    double seconds = 0, player1Score = 0, player2Score = 0;
    std::vector<float> lengths;  // of the bouts that ended

    void add(const Tournament::BoutResult& r) {
        ++bouts;
        fightTicks += r.fightTicks;
        closeTicks += r.closeTicks;
        overlapTicks += r.overlapTicks;
        if (!r.ended) return;
        ++ended;
        lengths.push_back(r.seconds);
        player1Wins += r.player1Won;
        seconds += r.seconds;
        player1Score += r.player1Score;
        player2Score += r.player2Score;
    }
    double percent(int n) const { return bouts ? 100.0 * n / bouts : 0.0; }
    double mean(double sum) const { return ended ? sum / ended : 0.0; }
    int endedWithin(float limit) const {
        return static_cast<int>(std::count_if(lengths.begin(), lengths.end(), [limit](float s) { return s <= limit; }));
    }
    double median() const {
        if (lengths.empty()) return 0.0;
        std::vector<float> sorted = lengths;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t mid = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2.0;
    }
};

// Bouts a cell of the scripted players' table.
constexpr int kPlayersBoutsPerCell = 40;

// A bout should be decided by a knock-out within this much game time.
constexpr float kPlayableSeconds = 180.0f;

void printRow(const char* p1, const char* p2, const Tally& t) {
    std::printf("%-9s %-9s %6d %7.1f %7.1f %7.1f %9.1f %8.0f %8.0f\n", p1, p2, t.bouts, t.percent(t.player1Wins),
                t.percent(t.ended - t.player1Wins), t.percent(t.bouts - t.ended), t.mean(t.seconds),
                t.mean(t.player1Score), t.mean(t.player2Score));
}

}  // namespace

namespace Tournament {

std::vector<std::string> candidates() {
    GameSession roster;
    roster.campaign().buildRoster();
    std::vector<std::string> names;
    for (const auto& c : roster.campaign().availableCharacters) names.push_back(c->prefabname);
    return names;
}

namespace {

// One bout from the loaded arena to the result screen or the cap, in an engine and session of its
// own; `player`, when given, plays fighter 1 from the end of the opening taunt (attract mode
// otherwise).
BoutResult playOut(const std::string& p1, const std::string& p2, std::uint32_t seed, const rb::Options& options,
                   ScriptedPlayer* player, float capSeconds) {
    BoutResult result;
    // No advertisement, no share sheet, no web requests; without a scripted player the computer
    // plays both sides. Everything a bout changes is its own engine's and session's.
    NullFightServices quiet;  // outlives the engine and its session
    auto session = std::make_unique<GameSession>();
    session->installFightServices(&quiet);
    session->run().autoplay = player == nullptr;
    // No state is fought for: the bout gives no point and sends no report.
    DirectStart::request(*session, p1, p2, "");
    rb::Engine engine;
    engine.setSession(std::move(session));
    rb::installSystems(engine, options);
    rb::Random::seed(seed);
    if (!engine.loadSceneNow("fightScene")) return result;
    const rb::GameObject* controller = engine.scene()->find("GameController");
    const ControllerScript* director = controller ? controller->getComponent<ControllerScript>() : nullptr;
    if (!director || !director->gameOverCanvas) return result;
    const float frameSeconds = 1.0f / options.fps;
    const long maxFrames = static_cast<long>(capSeconds * options.fps);
    const PlayerScript& one = director->fighter1();
    const PlayerScript& two = director->fighter2();
    for (long f = 0; f < maxFrames && !director->gameOverCanvas->enabled(); ++f) {
        if (player && one.mystate == PlayerScript::PLAYER_STATE_PLAYING)
            player->play(engine.input(), one, two, result.fightTicks);
        engine.frame(frameSeconds);
        if (one.mystate != PlayerScript::PLAYER_STATE_PLAYING) continue;
        ++result.fightTicks;
        result.closeTicks += director->getPlayerDistance() < kCloseMetres;
        const auto torso1 = torsoOf(*director->player1);
        const auto torso2 = torsoOf(*director->player2);
        result.overlapTicks += torso1 && torso2 && torsoGap(*torso1, *torso2) < 0;
    }
    result.ended = director->gameOverCanvas->enabled();
    result.player1Won = result.ended && one.health > 0;
    result.seconds = engine.time().levelTime - director->timeSinceFightStart;
    result.player1Score = one.score;
    result.player2Score = two.score;
    return result;
}

}  // namespace

BoutResult playBout(const std::string& p1, const std::string& p2, std::uint32_t seed, const rb::Options& options) {
    return playOut(p1, p2, seed, options, nullptr, kBoutCapSeconds);
}

BoutResult playScriptedBout(const std::string& p1, const std::string& p2, std::uint32_t seed, const rb::Options& options,
                            ScriptedKind kind) {
    const std::unique_ptr<ScriptedPlayer> player = makeScriptedPlayer(kind, seed);
    return playOut(p1, p2, seed, options, player.get(), kScriptedCapSeconds);
}

void printDifficultyTable(int bouts, const rb::Options& options, int workers) {
    const std::uint32_t firstSeed = options.seeded ? options.seed : 1;
    std::vector<Bout> schedule;
    for (ScriptedKind kind : kScriptedKinds)
        for (Difficulty d : kDifficulties) {
            const std::vector<Bout> cell = playersCell(kind, difficultyKey(d), bouts, firstSeed);
            schedule.insert(schedule.end(), cell.begin(), cell.end());
        }
    const std::vector<BoutResult> results = playAll(schedule, options, workers);
    std::printf("\nscripted players against the computer, %d bouts a cell: the player's win%% (undecided after %.0f s)\n",
                bouts, static_cast<double>(kScriptedCapSeconds));
    std::printf("%-11s", "player");
    for (Difficulty d : kDifficulties) std::printf(" %9s", difficultyKey(d));
    std::printf("\n");
    std::size_t at = 0;
    long ticks = 0, overlaps = 0;
    for (ScriptedKind kind : kScriptedKinds) {
        std::printf("%-11s", scriptedName(kind));
        for (std::size_t d = 0; d < std::size(kDifficulties); ++d) {
            Tally t;
            for (int i = 0; i < bouts; ++i, ++at) {
                t.add(results[at]);
                ticks += results[at].fightTicks;
                overlaps += results[at].overlapTicks;
            }
            std::printf(" %9.1f", t.percent(t.player1Wins));
        }
        std::printf("\n");
    }
    std::printf("torsos overlapping: %.2f%% of ticks\n",
                ticks ? 100.0 * static_cast<double>(overlaps) / static_cast<double>(ticks) : 0.0);
}

std::vector<Bout> playersCell(ScriptedKind player, const std::string& difficulty, int bouts, std::uint32_t firstSeed) {
    const std::vector<std::string> names = candidates();
    const std::size_t n = names.size();
    std::vector<Bout> cell;
    for (int i = 0; i < bouts; ++i) {
        const auto k = static_cast<std::size_t>(i);
        cell.push_back({names[k % n], names[k / n % n], firstSeed + static_cast<std::uint32_t>(i), player, difficulty});
    }
    return cell;
}

int run(int bouts, const rb::Options& options) {
    rb::Options quiet = options;
    quiet.headless = true;
    quiet.server = "http://127.0.0.1:9";  // never asked: the bouts report nothing
    std::error_code ec;
    quiet.dataDir = std::filesystem::temp_directory_path() / ("rallybrawl-tournament-" + std::to_string(::getpid()));
    std::filesystem::create_directories(quiet.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "rallybrawl: cannot create %s: %s\n", quiet.dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    const std::uint32_t firstSeed = options.seeded ? options.seed : 1;
    const auto started = std::chrono::steady_clock::now();
    std::printf("%d bouts per pairing, seeds %u to %u, %.0f frames a second, undecided after %.0f s\n", bouts,
                firstSeed, firstSeed + static_cast<std::uint32_t>(bouts) - 1, static_cast<double>(options.fps),
                static_cast<double>(kBoutCapSeconds));
    std::printf("%-9s %-9s %6s %7s %7s %7s %9s %8s %8s\n", "p1", "p2", "bouts", "p1 win%", "p2 win%", "undec%",
                "mean s", "p1 score", "p2 score");
    const std::vector<std::string> names = candidates();
    std::vector<Bout> schedule;
    for (const std::string& p1 : names)
        for (const std::string& p2 : names)
            for (int i = 0; i < bouts; ++i) schedule.push_back({p1, p2, firstSeed + static_cast<std::uint32_t>(i)});
    const int workers = availableCores();
    const std::vector<BoutResult> results = playAll(schedule, quiet, workers);
    Tally all;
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
                static_cast<double>(kPlayableSeconds), all.endedWithin(kPlayableSeconds), all.bouts, all.median(),
                all.player1Wins, all.ended - all.player1Wins);
    std::printf("fighters closer than %.1f m: %.1f%% of ticks\n", static_cast<double>(Tournament::kCloseMetres),
                all.fightTicks ? 100.0 * static_cast<double>(all.closeTicks) / static_cast<double>(all.fightTicks) : 0.0);
    std::printf("torsos overlapping: %.2f%% of ticks\n",
                all.fightTicks ? 100.0 * static_cast<double>(all.overlapTicks) / static_cast<double>(all.fightTicks) : 0.0);
    printDifficultyTable(kPlayersBoutsPerCell, quiet, workers);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d bouts in %.2f s on %d %s\n", all.bouts, wall, std::min(workers, all.bouts),
                std::min(workers, all.bouts) == 1 ? "core" : "cores");
    std::filesystem::remove_all(quiet.dataDir, ec);
    return 0;
}

}  // namespace Tournament
