#pragma once
// Token buckets: `burst` tokens at most, refilled at `perMinute`; each allowed event takes one.
// Buckets live in groups (a client address) and carry a key within the group (a player id, or
// none). A group lives in one of 64 shards, and the table is bounded per shard and per group: a
// group holds at most an eighth of its shard, so a few groups that flood made-up keys never fill
// a shard for the others in it. When a group or a shard is full, buckets that have refilled
// completely are forgotten (they hold nothing a fresh bucket would not), the asking group's own
// first; while it stays full of busy buckets a new key is refused rather than let a flood of
// made-up keys push out a real one and hand it a fresh burst.
#include <array>
#include <functional>
#include <chrono>
#include <cstddef>
#include <limits>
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

    struct Decision {
        bool allowed = true;
        std::chrono::seconds retryAfter{0};  // when refused: until a token is back
    };

    RateLimiter(RateLimit limit, std::size_t maxKeys,
                std::size_t maxKeysPerGroup = std::numeric_limits<std::size_t>::max());

    Decision take(std::string_view group, std::string_view key, Clock::time_point now);
    Decision take(std::string_view group, Clock::time_point now) { return take(group, {}, now); }
    // Whether take() would allow it now, without taking a token or making a bucket.
    Decision peek(std::string_view group, Clock::time_point now);

    static constexpr auto kSweepInterval = std::chrono::seconds(1);  // per group and per shard
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kGroupShareOfShard = 8;  // a group holds at most 1/8 of its shard

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    struct Group {
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point lastSweep{};
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Group> groups;
        std::size_t keys = 0;
        Clock::time_point lastSweep{};
    };
    Shard& shardOf(std::string_view group) { return shards_[std::hash<std::string_view>{}(group) % kShards]; }
    double refilled(const Bucket& b, Clock::time_point now) const;
    std::chrono::seconds untilTokens(double tokens) const;
    std::size_t sweep(Group& group, Clock::time_point now) const;  // buckets forgotten
    bool makeRoom(Shard& shard, Group& group, Clock::time_point now);

    RateLimit limit_;
    std::size_t maxKeysPerShard_;
    std::size_t maxKeysPerGroup_;
    std::array<Shard, kShards> shards_;
};

}  // namespace rbserver
