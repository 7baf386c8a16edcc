// The log kept in memory: the last lines in their order, the oldest dropped once the ring is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/LogRing.h"

TEST(LogRing, KeepsTheLastLinesOldestFirst) {
    struct Case {
        int written;
        std::vector<std::string> kept;
        std::size_t dropped;
    };
    for (const Case& c : {Case{0, {}, 0}, Case{2, {"1", "2"}, 0}, Case{3, {"1", "2", "3"}, 0},
                          Case{7, {"5", "6", "7"}, 4}}) {
        rb::LogRing ring(3);
        for (int i = 1; i <= c.written; ++i) ring.add(std::to_string(i));
        EXPECT_EQ(ring.lines(), c.kept) << c.written << " lines written";
        EXPECT_EQ(ring.dropped(), c.dropped);
        EXPECT_EQ(ring.written(), static_cast<std::size_t>(c.written));
    }
}
