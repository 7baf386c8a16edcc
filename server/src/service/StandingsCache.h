#pragma once
// The standings reply, kept ready: rebuilt when a batch of wins commits (and, on a shared
// database, re-read at least once a second), so a request never touches the database.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ops/PerThread.h"
#include "store/WriteOps.h"

namespace rbserver {

class StandingsCache {
public:
    StandingsCache();

    void replace(const StandingsCounts& counts);  // a fresh read of the database
    void add(const StandingsCounts& delta);       // the wins of one committed batch
    // A fresh read of some states (`which`) of the database; the others keep their counts.
    void replaceStates(const StandingsCounts& counts, const std::bitset<rbdata::kStateCount>& which);
    // Told the new counts after every change, with the cache's lock held (so in order): the
    // streams' feed. Set before the cache is shared.
    void watch(std::function<void(const StandingsCounts&)> changed) { changed_ = std::move(changed); }

    // The current reply text. Cheap: it copies a pointer only when a newer reply exists.
    std::shared_ptr<const std::string> reply() const;

    // "NAME,DEMOCRATIC,REPUBLICAN\n" for every state in table order. The game reads 32-bit
    // counters, so larger values are shown as the largest one it can read.
    static std::string format(const StandingsCounts& counts);
    // One line of it: "NAME,DEMOCRATIC,REPUBLICAN\n".
    static void appendLine(std::string& text, std::size_t state, const StateCounts& counts);
    // A counter as the game is shown it.
    static std::int64_t shown(std::int64_t count);

private:
    void publish();  // with mutex_ held

    mutable std::mutex mutex_;
    StandingsCounts counts_{};
    std::shared_ptr<const std::string> reply_;
    std::atomic<std::uint64_t> version_{1};
    std::function<void(const StandingsCounts&)> changed_;
    // Each thread's copy of the reply, taken again only when a newer one exists.
    struct ThreadCopy {
        std::uint64_t version = 0;
        std::shared_ptr<const std::string> reply;
    };
    mutable PerThread<ThreadCopy> copies_;
};

}  // namespace rbserver
