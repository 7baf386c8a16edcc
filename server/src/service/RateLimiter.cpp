/*
 * Limits events per key with token buckets that are refilled on demand: nothing runs in the
 * background, and a bucket's tokens are worked out from the time since it was last used. A group's
 * name hashes to one shard, whose mutex take and peek hold throughout, so the private helpers rely
 * on their caller's lock. take asks makeRoom before it adds a key, while peek only reads.
 * shard.keys must stay the sum of the bucket counts of the shard's groups, so adding or sweeping
 * buckets has to adjust it.
 */
#include "service/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace rbserver {

// Each limit is at least 1, so tiny settings still admit a key. With maxKeys 65536 a shard holds
// 1024 keys, and a group at most 128.
RateLimiter::RateLimiter(RateLimit limit, std::size_t maxKeys, std::size_t maxKeysPerGroup)
    : limit_(limit),
      maxKeysPerShard_(std::max<std::size_t>(1, maxKeys / kShards)),
      maxKeysPerGroup_(std::max<std::size_t>(1, std::min(maxKeysPerGroup, maxKeysPerShard_ / kGroupShareOfShard))) {}

// At 6 a minute, a bucket left with 2 tokens 30 seconds ago now has 2 + 0.5 * 6 = 5.
double RateLimiter::refilled(const Bucket& b, Clock::time_point now) const {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.last).count();
    return std::min(limit_.burst, b.tokens + minutes * limit_.perMinute);
}

// Rounded up, so that a caller who waits this long finds a whole token: 0.25 tokens at 6 a minute
// lack 7.5 seconds, given as 8.
std::chrono::seconds RateLimiter::untilTokens(double tokens) const {
    const double seconds = std::max(0.0, 1.0 - tokens) * 60.0 / limit_.perMinute;
    return std::chrono::seconds(std::max<long long>(1, static_cast<long long>(std::ceil(seconds))));
}

std::size_t RateLimiter::sweep(Group& group, Clock::time_point now) const {
    group.lastSweep = now;
    return std::erase_if(group.buckets, [&](const auto& kv) { return refilled(kv.second, now) >= limit_.burst; });
}

// Sweeps at most once a second each, so a flood against a full table costs a lookup, not a scan.
// The asking group's own refilled buckets go first: a full shard is then often its own doing.
bool RateLimiter::makeRoom(Shard& shard, Group& group, Clock::time_point now) {
    const bool full = group.buckets.size() >= maxKeysPerGroup_ || shard.keys >= maxKeysPerShard_;
    if (full && now - group.lastSweep >= kSweepInterval) shard.keys -= sweep(group, now);
    // Sweeping the other groups cannot help a group that is at its own limit.
    if (group.buckets.size() >= maxKeysPerGroup_) return false;
    if (shard.keys >= maxKeysPerShard_ && now - shard.lastSweep >= kSweepInterval) {
        shard.lastSweep = now;
        for (auto& [name, g] : shard.groups)
            if (&g != &group) shard.keys -= sweep(g, now);
        // The asking group stays even when empty, because take still holds an iterator to it.
        std::erase_if(shard.groups, [&](const auto& kv) { return kv.second.buckets.empty() && &kv.second != &group; });
    }
    return group.buckets.size() < maxKeysPerGroup_ && shard.keys < maxKeysPerShard_;
}

RateLimiter::Decision RateLimiter::peek(std::string_view group, Clock::time_point now) {
    Shard& shard = shardOf(group);
    std::lock_guard lock(shard.mutex);
    const auto g = shard.groups.find(std::string{group});
    if (g == shard.groups.end()) return {};
    // The empty key is the bucket that take(group, now) uses.
    const auto it = g->second.buckets.find(std::string{});
    if (it == g->second.buckets.end()) return {};
    const double tokens = refilled(it->second, now);
    if (tokens < 1.0) return {false, untilTokens(tokens)};
    return {};
}

RateLimiter::Decision RateLimiter::take(std::string_view group, std::string_view key, Clock::time_point now) {
    Shard& shard = shardOf(group);
    std::lock_guard lock(shard.mutex);
    auto g = shard.groups.find(std::string{group});
    if (g == shard.groups.end()) g = shard.groups.emplace(std::string{group}, Group{}).first;
    auto it = g->second.buckets.find(std::string{key});
    if (it == g->second.buckets.end()) {
        if (!makeRoom(shard, g->second, now)) {
            // A refused key must not leave its newly made group behind: empty groups are not
            // counted in shard.keys.
            if (g->second.buckets.empty()) shard.groups.erase(g);
            return {false, untilTokens(0.0)};
        }
        it = g->second.buckets.emplace(std::string{key}, Bucket{limit_.burst, now}).first;
        ++shard.keys;
    }
    Bucket& b = it->second;
    // Tokens and time are stored together, on a refusal too, or the same elapsed time would be
    // credited twice.
    b.tokens = refilled(b, now);
    b.last = now;
    if (b.tokens < 1.0) return {false, untilTokens(b.tokens)};
    b.tokens -= 1.0;
    return {true, {}};
}

}  // namespace rbserver
