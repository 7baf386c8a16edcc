#pragma once
// The standings reply, kept ready: rebuilt from the counters whenever a batch of wins commits
// (and, on a shared database, at least once a second), so a request never touches the database.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "WriteOps.h"

namespace rbserver {

class StandingsCache {
public:
    StandingsCache();

    // Take a ticket just before reading the counters; install() drops a read older than the
    // one installed, so a slow reader never puts back an earlier picture.
    std::uint64_t ticket() { return tickets_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    void install(const StandingsCounts& counts, std::uint64_t ticket);

    // The current reply text. Cheap: it copies a pointer only when a newer reply exists.
    std::shared_ptr<const std::string> reply() const;

    // "NAME,DEMOCRATIC,REPUBLICAN\n" for every state in table order. The game reads 32-bit
    // counters, so larger values are shown as the largest one it can read.
    static std::string format(const StandingsCounts& counts);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::string> reply_;
    std::uint64_t installedTicket_ = 0;
    std::atomic<std::uint64_t> version_{1};
    std::atomic<std::uint64_t> tickets_{0};
};

}  // namespace rbserver
