// The asset cache the engines of every thread share: one asset per name whoever loads it first,
// and a load that found nothing is tried again.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/AssetCache.h"

TEST(AssetCache, ThreadsAskingAtOnceAllGetTheOneStoredAsset) {
    rb::AssetCache<int> cache;
    std::atomic<int> loads{0};
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<const int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { got[t] = cache.get("clip", [&] { return std::make_shared<const int>(++loads); }); });
    for (auto& t : threads) t.join();
    for (const auto& g : got) EXPECT_EQ(g, got[0]);
    EXPECT_EQ(cache.get("clip", [] { return std::make_shared<const int>(-1); }), got[0]) << "kept once stored";
    EXPECT_GE(loads.load(), 1);
}

TEST(AssetCache, AMissingAssetIsNotKeptAndIsTriedAgain) {
    rb::AssetCache<int> cache;
    int tries = 0;
    const auto missing = [&] {
        ++tries;
        return std::shared_ptr<const int>();
    };
    EXPECT_EQ(cache.get("gone", missing), nullptr);
    EXPECT_EQ(cache.get("gone", missing), nullptr);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(*cache.get("gone", [] { return std::make_shared<const int>(7); }), 7);
}
