#pragma once
// Token buckets by key (a player or a client address): `burst` tokens at most, refilled at
// `perMinute`; each allowed event takes one.
#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rbserver {

struct RateLimit {
    double perMinute = 6.0;
    double burst = 10.0;
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // At most about maxKeys buckets are kept; full buckets are forgotten first.
    RateLimiter(RateLimit limit, std::size_t maxKeys);

    bool allow(std::string_view key, Clock::time_point now);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 64;

    double refilled(const Bucket& b, Clock::time_point now) const;
    void evict(Shard& shard, Clock::time_point now);

    RateLimit limit_;
    std::size_t maxKeysPerShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace rbserver
