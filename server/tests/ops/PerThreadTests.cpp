// What each thread keeps of its own for an owner (log buffers, metric blocks, a copy of the
// standings reply) belongs to that owner alone: a new owner made where a freed one lay starts
// afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <new>
#include <utility>
#include <string>
#include <thread>

#include "ops/LogWriter.h"
#include "ops/Metrics.h"
#include "ops/PerThread.h"
#include "service/StandingsCache.h"

namespace {

using namespace rbserver;

// One place in memory that holds an object at a time: each made where the one before lay.
template <typename T>
class SamePlace {
public:
    SamePlace() = default;
    SamePlace(const SamePlace&) = delete;
    SamePlace& operator=(const SamePlace&) = delete;
    ~SamePlace() { reset(); }
    template <typename... Args>
    T& emplace(Args&&... args) {
        reset();
        object_ = new (storage_) T(std::forward<Args>(args)...);
        return *object_;
    }
    void reset() {
        if (object_) object_->~T();
        object_ = nullptr;
    }
    T* operator->() { return object_; }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
    T* object_ = nullptr;
};

std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

TEST(PerThreadBlocks, EachThreadHasABlockOfItsOwnAndTheOwnerSeesThemAll) {
    PerThread<int> counts;
    counts.local() += 1;
    counts.local() += 1;
    std::thread([&counts] { counts.local() += 10; }).join();
    std::thread([&counts] { counts.local() += 100; }).join();
    int sum = 0, blocks = 0;
    counts.forEach([&](const int& n) {
        sum += n;
        ++blocks;
    });
    EXPECT_EQ(sum, 112);
    EXPECT_EQ(blocks, 3);
}

TEST(PerThreadBlocks, ALogWriterMadeWhereAnotherLayWritesItsOwnLines) {
    FILE* first = std::tmpfile();
    FILE* second = std::tmpfile();
    SamePlace<LogWriter> log;
    log.emplace(fileno(first));
    log->line("first writer");
    log.reset();
    log.emplace(fileno(second));  // the same storage, so the same address
    log->line("second writer");
    log.reset();
    EXPECT_EQ(readAll(fileno(first)), "first writer\n");
    EXPECT_EQ(readAll(fileno(second)), "second writer\n");
    std::fclose(first);
    std::fclose(second);
}

TEST(PerThreadBlocks, AStandingsCacheMadeWhereAnotherLayShowsItsOwnStandings) {
    StandingsCounts ohio{};
    ohio[rbdata::stateIndex("OHIO")].democratic = 5;
    SamePlace<StandingsCache> cache;
    cache.emplace();
    cache->replace(ohio);
    ASSERT_NE(cache->reply()->find("OHIO,5,0"), std::string::npos);
    cache.reset();
    cache.emplace();
    cache->replace({});
    EXPECT_NE(cache->reply()->find("OHIO,0,0"), std::string::npos) << *cache->reply();
}

TEST(PerThreadBlocks, MetricsMadeWhereOthersLayCountFromZero) {
    SamePlace<Metrics> metrics;
    metrics.emplace();
    metrics->recordRequest(Endpoint::saveWin, 200, std::chrono::microseconds(10));
    metrics.reset();
    metrics.emplace();
    metrics->recordRequest(Endpoint::getStateStandings, 200, std::chrono::microseconds(10));
    const std::string text = metrics->render();
    EXPECT_EQ(text.find("endpoint=\"savewin\""), std::string::npos) << text;
    EXPECT_NE(text.find("rallybrawl_http_requests_total{endpoint=\"getstatestandings\",status=\"200\"} 1\n"),
              std::string::npos)
        << text;
}

}  // namespace
