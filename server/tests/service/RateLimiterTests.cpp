// Token buckets per client address and per player at it: bursts, refills, the time to come
// back, and a table that stays bounded without handing a spent bucket a fresh burst.
#include <gtest/gtest.h>

#include <string>

#include "service/RateLimiter.h"

namespace {

using rbserver::RateLimit;
using rbserver::RateLimiter;
using namespace std::chrono_literals;

const RateLimiter::Clock::time_point kStart{1000s};

TEST(RateLimiter, ABurstThenOneTokenPerRefill) {
    RateLimiter limiter(RateLimit{6.0, 3.0}, 1'000'000);  // one token every 10 s
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a", kStart).allowed) << i;
    const auto refused = limiter.take("a", kStart);
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.retryAfter, 10s);
    const auto later = limiter.take("a", kStart + 4s);
    EXPECT_GE(later.retryAfter, 6s) << "the time left until the token is back, in whole seconds up";
    EXPECT_LE(later.retryAfter, 7s);
    EXPECT_FALSE(limiter.take("a", kStart + 9s).allowed);
    EXPECT_TRUE(limiter.take("a", kStart + 11s).allowed);
    EXPECT_FALSE(limiter.take("a", kStart + 11s).allowed);
    EXPECT_TRUE(limiter.take("b", kStart).allowed) << "every group has its own bucket";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a", kStart + 1h).allowed) << "refilled to the burst, no further";
    EXPECT_FALSE(limiter.take("a", kStart + 1h).allowed);
}

TEST(RateLimiter, PeekTellsWithoutTaking) {
    RateLimiter limiter(RateLimit{60.0, 1.0}, 1'000'000);
    EXPECT_TRUE(limiter.peek("a", kStart).allowed) << "an unknown group would be allowed";
    EXPECT_TRUE(limiter.peek("a", kStart).allowed);
    EXPECT_TRUE(limiter.take("a", kStart).allowed);
    const auto peeked = limiter.peek("a", kStart);
    EXPECT_FALSE(peeked.allowed);
    EXPECT_EQ(peeked.retryAfter, 1s);
    EXPECT_TRUE(limiter.take("a", kStart + 2s).allowed);
}

TEST(RateLimiter, PlayersOfOneAddressHaveBucketsOfTheirOwn) {
    RateLimiter limiter(RateLimit{6.0, 1.0}, 1'000'000);
    EXPECT_TRUE(limiter.take("203.0.113.1", "alice", kStart).allowed);
    EXPECT_FALSE(limiter.take("203.0.113.1", "alice", kStart).allowed);
    EXPECT_TRUE(limiter.take("203.0.113.1", "bob", kStart).allowed);
    EXPECT_TRUE(limiter.take("203.0.113.2", "alice", kStart).allowed) << "the same player at another address";
}

// A group full of busy buckets refuses a new key rather than forget a spent one, which would
// hand that player a fresh burst; buckets that have refilled completely make room again.
TEST(RateLimiter, AFullGroupRefusesNewKeysUntilABucketHasRefilled) {
    RateLimiter limiter(RateLimit{60.0, 2.0}, 1'000'000, 2);  // two keys a group; a token a second
    EXPECT_TRUE(limiter.take("g", "spent", kStart).allowed);
    EXPECT_TRUE(limiter.take("g", "spent", kStart).allowed);
    EXPECT_TRUE(limiter.take("g", "busy", kStart).allowed);
    const auto refused = limiter.take("g", "new", kStart);
    EXPECT_FALSE(refused.allowed);
    EXPECT_GE(refused.retryAfter, 1s);
    EXPECT_FALSE(limiter.take("g", "spent", kStart).allowed) << "still spent: it was not pushed out";
    EXPECT_TRUE(limiter.take("g2", "other", kStart).allowed) << "other groups are not held up";
    EXPECT_TRUE(limiter.take("g", "new", kStart + 3s).allowed) << "both refilled, so forgotten";
    EXPECT_TRUE(limiter.take("g", "spent", kStart + 3s).allowed);
}

// One group that floods made-up keys fills at most an eighth of its shard.
TEST(RateLimiter, OneGroupTakesAtMostAnEighthOfItsShard) {
    constexpr std::size_t kKeys = 64 * 80;  // 80 a shard: 10 a group
    RateLimiter limiter(RateLimit{1.0, 5.0}, kKeys);
    int allowed = 0;
    for (int i = 0; i < 100; ++i) allowed += limiter.take("flood", "key" + std::to_string(i), kStart).allowed;
    EXPECT_EQ(allowed, 10);
}

}  // namespace
