#include "data/StandingsAge.h"

#include <array>

#include "platform/services/PrefStore.h"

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

void noteStandingsReceived(rb::PrefStore* store, std::time_t now) {
    if (store) store->setString(kStandingsTimeKey, std::to_string(static_cast<long long>(now)));
}

std::optional<std::time_t> standingsReceivedAt(const rb::PrefStore* store) {
    if (!store || !store->hasKey(kStandingsTimeKey)) return std::nullopt;
    try {
        return static_cast<std::time_t>(std::stoll(store->getString(kStandingsTimeKey)));
    } catch (const std::exception&) {
        return std::nullopt;  // not a number: as if never
    }
}

std::string staleStandingsLine(std::optional<std::time_t> receivedAt, std::time_t now) {
    if (!receivedAt) return std::string("Standings kept on this device; ") + kUnreachable;
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm then = localTime(*receivedAt), today = localTime(now);
    std::string when = twoDigits(then.tm_hour) + ":" + twoDigits(then.tm_min);
    if (then.tm_year != today.tm_year || then.tm_yday != today.tm_yday)
        when = std::string(kMonths[static_cast<std::size_t>(then.tm_mon)]) + " " + std::to_string(then.tm_mday) + ", " + when;
    return "Standings from " + when + "; " + kUnreachable;
}

}  // namespace rbdata
