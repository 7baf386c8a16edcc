#pragma once
// How old the standings the map shows are: the moment they last came from the web service (a
// standings reply or a live event), kept with the progress under kStandingsTimeKey as seconds
// since 1970, and the line the map shows while the service cannot be reached.
#include <ctime>
#include <optional>
#include <string>

namespace rb {
class PrefStore;
}

namespace rbdata {

inline constexpr const char* kStandingsTimeKey = "StandingsTime";

// The standings came from the service at `now`.
void noteStandingsReceived(rb::PrefStore* store, std::time_t now);
// When they last came, if ever.
std::optional<std::time_t> standingsReceivedAt(const rb::PrefStore* store);
// "Standings from 12:04; the campaign service can't be reached", with the day too when they are
// from another day ("Standings from Jan 3, 12:04; ..."), local time; "Standings kept on this
// device; ..." when they never came.
std::string staleStandingsLine(std::optional<std::time_t> receivedAt, std::time_t now);

}  // namespace rbdata
