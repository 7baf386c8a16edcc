// Fuzzes the rate limiter against a model that never forgets a bucket: the limiter forgets only
// buckets that have refilled completely (no different from a new one) and refuses new keys when
// its table is full, so it may refuse where the model would allow, but never allows where the
// model's bucket is empty, and a peek tells exactly what the model holds. Each operation is three
// bytes: the group and key (and whether to peek), and how far the clock moves first.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "service/RateLimiter.h"

namespace {

using rbserver::RateLimit;
using rbserver::RateLimiter;

constexpr RateLimit kLimit{60.0, 3.0};  // a token a second, three at once

struct Bucket {
    double tokens;
    RateLimiter::Clock::time_point last;
};

void require(bool holds) {
    if (!holds) std::abort();
}

// The limiter's own arithmetic, so that the two agree to the last bit.
double refilled(const Bucket& b, RateLimiter::Clock::time_point now) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.last).count();
    return std::min(kLimit.burst, b.tokens + minutes * kLimit.perMinute);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // 64 keys in all: one a shard, so that groups and shards fill up quickly.
    RateLimiter limiter(kLimit, 64 * 4, 2);
    std::map<std::pair<std::string, std::string>, Bucket> model;
    auto now = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const std::string group = "g" + std::to_string(data[i] & 7);
        const int keyByte = (data[i] >> 3) & 7;
        const std::string key = keyByte == 0 ? std::string{} : "k" + std::to_string(keyByte);
        const bool peek = (data[i] & 0x80) != 0;
        now += std::chrono::milliseconds(data[i + 1] * 50 + data[i + 2]);
        auto [it, fresh] = model.try_emplace({group, key}, Bucket{kLimit.burst, now});
        const double tokens = fresh ? kLimit.burst : refilled(it->second, now);
        if (peek) {
            const auto d = limiter.peek(group, now);
            const auto groupBucket = model.find({group, std::string{}});
            const double groupTokens = groupBucket == model.end() ? kLimit.burst : refilled(groupBucket->second, now);
            require(d.allowed == (groupTokens >= 1.0));
            if (!d.allowed) require(d.retryAfter >= std::chrono::seconds(1));
            continue;
        }
        const auto d = limiter.take(group, key, now);
        if (d.allowed) {
            require(tokens >= 1.0);
            it->second = {tokens - 1.0, now};
        } else {
            require(d.retryAfter >= std::chrono::seconds(1));
            // Refused for want of a token, or of room for a new key: the model keeps its tokens.
            it->second = {tokens, now};
        }
    }
    return 0;
}
