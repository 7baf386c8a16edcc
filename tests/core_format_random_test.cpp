// Numbers as the game writes them, and the engine-wide random draws.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"

TEST(Format, FloatsUseTheGeneralFormatWithSevenDigits) {
    // Covers both ends of plain notation: 0.0001 stays plain while 1e-5 becomes "1E-05", and
    // 12345678 has eight digits, so it is rounded to seven as "1.234568E+07". Negative zero loses
    // its sign.
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {37.5f, "37.5"},        {0.25f, "0.25"},   {1e-5f, "1E-05"},       {0.0f, "0"},
        {-0.0f, "0"},           {100.0f, "100"},   {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
        {0.1f, "0.1"},          {-2.5f, "-2.5"},   {3.14159265f, "3.141593"}, {0.0001f, "0.0001"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(rb::formatFloat(c.value), c.text) << c.value;
}

TEST(Random, IntegerDrawsStayBelowTheExclusiveBoundAndReachEveryValue) {
    rb::Random::seed(7);
    std::set<int> seen;
    // With a fixed seed the 2000 draws are the same on every run, so the check for all nine values
    // cannot fail by chance.
    for (int i = 0; i < 2000; ++i) {
        const int v = rb::Random::range(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 9);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(rb::Random::range(5, 5), 5) << "an empty range gives its lower bound";
}

TEST(Random, FloatDrawsStayWithinBothBounds) {
    rb::Random::seed(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = rb::Random::range(3.0f, 5.0f);
        ASSERT_GE(v, 3.0f);
        // Unlike the integer range, the float range may return its upper bound, hence LE and not
        // LT.
        ASSERT_LE(v, 5.0f);
    }
}

TEST(Random, SameSeedGivesTheSameSequence) {
    rb::Random::seed(42);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) a.push_back(rb::Random::range(0, 1000));
    rb::Random::seed(42);
    for (int i = 0; i < 50; ++i) b.push_back(rb::Random::range(0, 1000));
    EXPECT_EQ(a, b);
}

// Each engine draws from its own generator: a fresh one starts from the default seed whatever the
// engines before it drew, and one on another thread neither moves nor follows this thread's.
TEST(Random, EachEngineDrawsFromItsOwnGenerator) {
    // The draw calls name no engine; the generator follows from the thread and the engine living
    // on it.
    const auto draws = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(rb::Random::range(0, 1000));
        return v;
    };
    std::vector<int> first;
    {
        // The inner scope ends this engine, so the next one on this thread would show any state
        // left over from its eight draws.
        rb::Engine earlier;
        first = draws();
    }
    rb::Engine engine;
    std::vector<int> onThread;
    // The join comes before onThread is read, so the two threads never touch it at once.
    std::thread([&] {
        rb::Engine other;
        onThread = draws();
    }).join();
    // This engine existed before the thread drew but draws only now, so draws made over there
    // would shift its sequence.
    EXPECT_EQ(draws(), first);
    EXPECT_EQ(onThread, first);
}
