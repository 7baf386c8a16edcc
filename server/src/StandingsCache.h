#pragma once
// The standings reply, kept ready: rebuilt when a batch of wins commits (and, on a shared
// database, re-read at least once a second), so a request never touches the database.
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

    void replace(const StandingsCounts& counts);  // a fresh read of the database
    void add(const StandingsCounts& delta);       // the wins of one committed batch

    // The current reply text. Cheap: it copies a pointer only when a newer reply exists.
    std::shared_ptr<const std::string> reply() const;

    // "NAME,DEMOCRATIC,REPUBLICAN\n" for every state in table order. The game reads 32-bit
    // counters, so larger values are shown as the largest one it can read.
    static std::string format(const StandingsCounts& counts);

private:
    void publish();  // with mutex_ held

    mutable std::mutex mutex_;
    StandingsCounts counts_{};
    std::shared_ptr<const std::string> reply_;
    std::atomic<std::uint64_t> version_{1};
};

}  // namespace rbserver
