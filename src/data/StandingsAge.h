#pragma once
// How old the standings the map shows are: the moment they last came from the web service (a
// standings reply or a live event), kept in the data folder as kStandingsTimeFile (seconds since
// 1970, written crash-safe; the progress store's keys stay as they are), and the line the map
// shows while the service cannot be reached.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace rbdata {

inline constexpr const char* kStandingsTimeFile = "standings-time.txt";

// The standings came from the service at `now`; a folder that cannot be written keeps the old time.
void noteStandingsReceived(const std::filesystem::path& dataDir, std::time_t now);
// When they last came, if ever (an unreadable file: never).
std::optional<std::time_t> standingsReceivedAt(const std::filesystem::path& dataDir);
// "Standings from 12:04; the campaign service can't be reached", with the day too when they are
// from another day ("Standings from Jan 3, 12:04; ..."), local time; "Standings kept on this
// device; ..." when they never came.
std::string staleStandingsLine(std::optional<std::time_t> receivedAt, std::time_t now);

}  // namespace rbdata
