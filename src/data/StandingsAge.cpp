/*
 * Stores the moment of the last standings as decimal seconds in a small text file, reads it back,
 * and words it for the map's line while the service is away. Both times are converted to local
 * time, so the day comparison follows the device's time zone.
 */
#include "data/StandingsAge.h"

#include <array>
#include <fstream>

#include "platform/services/AtomicFile.h"

namespace rbdata {
namespace {

constexpr const char* kUnreachable = "the campaign service can't be reached";

std::tm localTime(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

void noteStandingsReceived(const std::filesystem::path& dataDir, std::time_t now) {
    std::string error;
    rb::writeFileAtomically(dataDir / kStandingsTimeFile, std::to_string(static_cast<long long>(now)) + "\n", error);
}

std::optional<std::time_t> standingsReceivedAt(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / kStandingsTimeFile);
    long long seconds = 0;
    // A missing file, text that is no number, and zero or less all count as never received.
    if (!(in >> seconds) || seconds <= 0) return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

std::string staleStandingsLine(std::optional<std::time_t> receivedAt, std::time_t now) {
    if (!receivedAt) return std::string("Standings kept on this device; ") + kUnreachable;
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm then = localTime(*receivedAt), today = localTime(now);
    std::string when = twoDigits(then.tm_hour) + ":" + twoDigits(then.tm_min);
    // The year is compared too, since tm_yday alone would take the same day of last year for
    // today.
    if (then.tm_year != today.tm_year || then.tm_yday != today.tm_yday)
        when = std::string(kMonths[static_cast<std::size_t>(then.tm_mon)]) + " " + std::to_string(then.tm_mday) + ", " + when;
    return "Standings from " + when + "; " + kUnreachable;
}

}  // namespace rbdata
