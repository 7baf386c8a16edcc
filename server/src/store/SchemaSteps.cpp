/*
 * Works out which schema steps a database has had and the oldest server version that may use it,
 * and turns away a server older than that.
 */
#include "store/SchemaSteps.h"

#include <algorithm>

#include "store/Store.h"

namespace rbserver {

SchemaState schemaStateOf(int legacyVersion, int recordedSteps, int recordedOldest) {
    if (recordedSteps == 0) return {legacyVersion, legacyVersion > kLegacyVersion ? legacyVersion : 0};
    // A version in schema_version above kLegacyVersion is the oldest server allowed.
    return {recordedSteps, std::max(recordedOldest, legacyVersion > kLegacyVersion ? legacyVersion : 0)};
}

void requireRunnable(const SchemaState& state) {
    if (state.oldestServer > kSchemaVersion)
        throw StoreError("database schema version " + std::to_string(state.steps) + " needs a server of schema version " +
                         std::to_string(state.oldestServer) + " or newer; this server's is " +
                         std::to_string(kSchemaVersion));
}

// The strictest requirement among the first `steps` steps; the cap at kSchemaVersion keeps the
// index within the steps this server knows.
int oldestServerAfter(int steps) {
    int oldest = 0;
    for (int i = 0; i < std::min(steps, kSchemaVersion); ++i)
        oldest = std::max(oldest, kOldestServerAfterStep[static_cast<std::size_t>(i)]);
    return oldest;
}

// Inverse of the reading in schemaStateOf: 0 becomes kLegacyVersion, which reads back as no
// requirement.
int legacyVersionFor(int oldestServer) { return std::max(kLegacyVersion, oldestServer); }

}  // namespace rbserver
