#include "fight/TournamentWorkers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include <sched.h>

#include "platform/app/Options.h"
#include "platform/assets/AssetPreload.h"

namespace Tournament {
namespace {

// One bout's place in the table: its result, and whether a worker finished it.
struct Slot {
    BoutResult result;
    bool played = false;
};

// What the workers share: the asset loads and the bouts still to take, one slot per bout (each
// written by the one worker that took its bout), and whether a worker failed.
struct Shared {
    std::vector<std::function<void()>> loads;
    std::atomic<std::size_t> nextLoad{0};
    std::atomic<std::size_t> nextBout{0};
    std::vector<Slot> slots;
    std::atomic<bool> failed{false};
};

// A worker's life: help load the assets (side by side, rather than every worker's first bout
// waiting for them one after another), then take the next bout until none is left. A bout that
// throws ends the worker; the bouts it did not finish are played again afterwards.
void work(Shared& shared, const std::vector<Bout>& bouts, const rb::Options& options) {
    std::vector<Slot>& slots = shared.slots;
    std::atomic<std::size_t>& next = shared.nextBout;
    try {
        for (std::size_t i = shared.nextLoad.fetch_add(1); i < shared.loads.size(); i = shared.nextLoad.fetch_add(1))
            shared.loads[i]();
        for (std::size_t i = next.fetch_add(1); i < bouts.size(); i = next.fetch_add(1)) {
            slots[i].result = play(bouts[i], options);
            slots[i].played = true;
        }
    } catch (...) {
        shared.failed = true;
    }
}

std::vector<BoutResult> playHere(const std::vector<Bout>& bouts, const rb::Options& options) {
    std::vector<BoutResult> results;
    results.reserve(bouts.size());
    for (const Bout& b : bouts) results.push_back(play(b, options));
    return results;
}

}  // namespace

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<BoutResult> playAll(const std::vector<Bout>& bouts, const rb::Options& options, int workers) {
    workers = std::min(workers, static_cast<int>(bouts.size()));
    if (workers <= 1) return playHere(bouts, options);
    Shared shared;
    shared.loads = rb::assetLoads();
    shared.slots.resize(bouts.size());
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        rb::Options own = options;
        own.dataDir = options.dataDir / ("worker-" + std::to_string(w));
        std::error_code ec;
        std::filesystem::create_directories(own.dataDir, ec);
        try {
            threads.emplace_back(work, std::ref(shared), std::cref(bouts), own);
        } catch (const std::system_error&) {
            break;  // fewer workers; the bouts they would have played are played below
        }
    }
    for (std::thread& t : threads) t.join();
    std::vector<BoutResult> results(bouts.size());
    int replayed = 0;
    for (std::size_t i = 0; i < bouts.size(); ++i) {
        if (shared.slots[i].played) {
            results[i] = shared.slots[i].result;
        } else {
            results[i] = play(bouts[i], options);
            ++replayed;
        }
    }
    if (shared.failed || replayed > 0)
        std::fprintf(stderr, "rallybrawl: a tournament worker failed; %d bouts were played again here\n", replayed);
    return results;
}

}  // namespace Tournament
