// The state table's facts beside its keys: the names a player reads and the electoral votes.
#include <gtest/gtest.h>

#include <numeric>

#include "data/StateNames.h"

namespace {

// Checks the constant facts held beside the state keys: votes found through a key's index, their
// sum, and the name shown to players. The helper uses the index as it comes, so give it only keys
// of the table.
int votesOf(std::string_view key) { return rbdata::kElectoralVotes[static_cast<std::size_t>(rbdata::stateIndex(key))]; }

TEST(StateFacts, TheFiftyStatesHoldTheCollegeWithoutTheCapital) {
    EXPECT_EQ(std::accumulate(rbdata::kElectoralVotes.begin(), rbdata::kElectoralVotes.end(), 0), 535);
    EXPECT_EQ(rbdata::kElectoralVotesTotal, 535);
    // Half of 535 is 267.5, so 268 is the smallest majority.
    EXPECT_EQ(rbdata::kElectoralVotesMajority, 268);
}

TEST(StateFacts, KnownStatesCarryTheirVotes) {
    const struct {
        const char* key;
        int votes;
    } cases[] = {{"CALIFORNIA", 54}, {"TEXAS", 40}, {"WYOMING", 3}, {"FLORIDA", 30}, {"MICHIGAN", 15}, {"NEW-HAMPAHIRE", 4}};
    for (const auto& c : cases) EXPECT_EQ(votesOf(c.key), c.votes) << c.key;
}

TEST(StateFacts, ProperNamesReadAsAPlayerWritesThem) {
    // Hyphens become spaces, capitals are lowered after each first letter, and the table's own
    // spelling is put right; an unknown key comes back unchanged.
    const struct {
        const char* key;
        const char* proper;
    } cases[] = {{"NEW-HAMPAHIRE", "New Hampshire"}, {"SOUTH-CAROLINA", "South Carolina"}, {"Rhode-Island", "Rhode Island"},
                 {"MICHIGAN", "Michigan"},          {"Connecticut", "Connecticut"},       {"no such state", "no such state"}};
    for (const auto& c : cases) EXPECT_EQ(rbdata::properStateName(c.key), c.proper) << c.key;
}

}  // namespace
