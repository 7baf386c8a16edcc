#pragma once
// One connection to the game's database. A store is used by one writer thread at a time.
// Writes reach it through the write queue as WriteOps, in batches: a new kind of write is one
// more alternative of WriteOp (store/WriteOps.h) and its case in each store's apply, with its
// tables as a new schema step; a new kind of read is one more member here. Replay files are read
// apart, on connections of their own (store/ReplayReads.h): many reads that never wait behind a
// batch of writes.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "store/SchemaSteps.h"
#include "store/WriteOps.h"

namespace rbserver {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a committed batch added: wins whose report id was stored before are answered like the
// first report but add nothing.
struct BatchOutcome {
    StandingsCounts added{};
    std::uint64_t wins = 0;
    std::uint64_t repeats = 0;
    std::uint64_t replays = 0;
    std::uint64_t replayBytes = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // Applies every op in one transaction, or none of them (throws StoreError).
    virtual BatchOutcome applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) = 0;
    // The counters of every state, summed over their counter rows.
    virtual StandingsCounts readStandings() = 0;
    // True when other processes may write the same database, so the standings must be re-read
    // now and then even when this process stores nothing.
    virtual bool isShared() const = 0;
    // Folds at most `maxRows` wins stored before `beforeUs` into the daily counts per state and
    // party (the standings counters keep them), and forgets at most as many report ids from before
    // it, in one transaction. True when more of either may be waiting.
    virtual bool expire(std::int64_t beforeUs, std::size_t maxRows) = 0;
    // Deletes at most `maxRows` replays stored before `beforeUs`, in one transaction. True when
    // more may be waiting.
    virtual bool expireReplays(std::int64_t beforeUs, std::size_t maxRows) = 0;
};

// How far past the first win (in windows of `maxRows` ids) retention looks for the first old one.
inline constexpr std::int64_t kRetentionLookAhead = 50;

}  // namespace rbserver
