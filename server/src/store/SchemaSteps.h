#pragma once
// The schema's numbered steps, the same for both stores, and what a server may do with a database
// that has some of them. Each applied step is recorded in `schema_steps` with the oldest server
// (by the schema version it knows) that can still run against the database once the step is in:
// a step that only adds tables or columns keeps the oldest of the step before, so the servers of
// one database can be upgraded one at a time while the others go on serving. A step that changes
// what older servers rely on raises it, and those servers are then refused at their next start.
//
// Servers from before `schema_steps` read only `schema_version`: they refuse a database whose
// version there is above theirs (kLegacyVersion) and migrate one below it. That row therefore
// holds kLegacyVersion, or the oldest server allowed once that is newer.
#include <array>
#include <string>

namespace rbserver {

// Schema versions this server knows.
inline constexpr int kSchemaVersion = 4;
inline constexpr int kLegacyVersion = 2;  // the last release that knew schema_version alone

// The oldest server that can run once step i + 1 is applied.
inline constexpr std::array<int, kSchemaVersion> kOldestServerAfterStep = {
    1,  // 1: players, app_starts, wins, state_counters
    1,  // 2: health_probe (a table added)
    1,  // 3: wins_daily and report_ids (tables added)
    1,  // 4: replays (a table added)
};

// What a database's schema records say: the steps applied and the oldest server they allow.
struct SchemaState {
    int steps = 0;
    int oldestServer = 0;
};

// From the two tables' values (0 where a table has no row): `legacyVersion` from schema_version,
// `recordedSteps` and `recordedOldest` from schema_steps.
SchemaState schemaStateOf(int legacyVersion, int recordedSteps, int recordedOldest);

// Throws StoreError when this server must not run against a database in `state`.
void requireRunnable(const SchemaState& state);

// The oldest server allowed once the first `steps` steps are applied.
int oldestServerAfter(int steps);

// What schema_version holds for a database that allows servers from `oldestServer`.
int legacyVersionFor(int oldestServer);

}  // namespace rbserver
