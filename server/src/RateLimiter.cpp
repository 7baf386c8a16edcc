#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace rbserver {

RateLimiter::RateLimiter(RateLimit limit, std::size_t maxKeys)
    : limit_(limit), maxKeysPerShard_(std::max<std::size_t>(1, maxKeys / kShards)) {}

double RateLimiter::refilled(const Bucket& b, Clock::time_point now) const {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.last).count();
    return std::min(limit_.burst, b.tokens + minutes * limit_.perMinute);
}

void RateLimiter::evict(Shard& shard, Clock::time_point now) {
    std::erase_if(shard.buckets, [&](const auto& kv) { return refilled(kv.second, now) >= limit_.burst; });
    // Still mostly busy keys (a flood of made-up ids): start over rather than grow without end or
    // sweep again on every new key; the per-address limit still holds such a flood back.
    if (shard.buckets.size() >= maxKeysPerShard_ * 3 / 4) shard.buckets.clear();
}

bool RateLimiter::allow(std::string_view key, Clock::time_point now) {
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(std::string{key});
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= maxKeysPerShard_) evict(shard, now);
        it = shard.buckets.emplace(std::string{key}, Bucket{limit_.burst, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = refilled(b, now);
    b.last = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace rbserver
