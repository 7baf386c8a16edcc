/*
 * Keeps the standings counts together with the reply text built from them, so that readers share a
 * finished string. Each writer changes counts_ under mutex_ and ends with publish, which builds a
 * new text and raises version_. reply compares that version with its thread's copy and locks only
 * when they differ. A published text is never modified, so a caller may go on using an older one.
 */
#include "service/StandingsCache.h"

#include <algorithm>
#include <limits>

namespace rbserver {
namespace {

constexpr std::int64_t kMaxGameCounter = std::numeric_limits<std::int32_t>::max();

}  // namespace

// 3000000000 is shown as 2147483647 and a negative count as 0. Only the text is clamped; counts_
// keeps the real number for later additions.
std::int64_t StandingsCache::shown(std::int64_t count) { return std::clamp<std::int64_t>(count, 0, kMaxGameCounter); }

void StandingsCache::appendLine(std::string& text, std::size_t state, const StateCounts& counts) {
    text += rbdata::kStateNames[state];
    text += ',';
    text += std::to_string(shown(counts.democratic));
    text += ',';
    text += std::to_string(shown(counts.republican));
    text += '\n';
}

StandingsCache::StandingsCache() : reply_(std::make_shared<const std::string>(format({}))) {}

std::string StandingsCache::format(const StandingsCounts& counts) {
    std::string text;
    text.reserve(counts.size() * 32);
    for (std::size_t i = 0; i < counts.size(); ++i) appendLine(text, i, counts[i]);
    return text;
}

void StandingsCache::replace(const StandingsCounts& counts) {
    std::lock_guard lock(mutex_);
    counts_ = counts;
    publish();
}

void StandingsCache::add(const StandingsCounts& delta) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        counts_[i].democratic += delta[i].democratic;
        counts_[i].republican += delta[i].republican;
    }
    publish();
}

void StandingsCache::replaceStates(const StandingsCounts& counts, const std::bitset<rbdata::kStateCount>& which) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < counts_.size(); ++i)
        if (which[i]) counts_[i] = counts[i];
    publish();
}

void StandingsCache::publish() {
    reply_ = std::make_shared<const std::string>(format(counts_));
    version_.fetch_add(1, std::memory_order_release);
    // Runs under mutex_, so the watcher must not call back into a method that locks it.
    if (changed_) changed_(counts_);
}

std::shared_ptr<const std::string> StandingsCache::reply() const {
    ThreadCopy& copy = copies_.local();
    // A new thread's copy has version 0 and version_ starts at 1, so its first call fetches the
    // text.
    if (copy.version != version_.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex_);
        // version_ changes only under mutex_, so relaxed order is enough here and the version
        // matches reply_.
        copy = {version_.load(std::memory_order_relaxed), reply_};
    }
    return copy.reply;
}

}  // namespace rbserver
