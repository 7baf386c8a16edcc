#pragma once
// One connection to the game's database. A store is used by one writer thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "WriteOps.h"

namespace rbserver {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;
    // Applies every op in one transaction, or none of them (throws StoreError).
    virtual void applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) = 0;
    // The counters of every state, summed over their counter rows.
    virtual StandingsCounts readStandings() = 0;
    // True when other processes may write the same database, so the standings must be re-read
    // now and then even when this process stores nothing.
    virtual bool isShared() const = 0;
};

// Opens one more connection; the schema is already migrated when a factory exists.
using StoreFactory = std::function<std::unique_ptr<Store>(int connectionIndex)>;

// Schema versions this server knows; a newer database is refused at start.
inline constexpr int kSchemaVersion = 2;

}  // namespace rbserver
