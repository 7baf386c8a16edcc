#pragma once
// The 50 states of the campaign in their fixed table order. A state's name is its key on the map,
// in the web service's standings and in the win report, compared exactly (case-sensitive), so the
// odd spellings below are deliberate and must never be "corrected".
#include <array>
#include <string_view>

namespace rbdata {

inline constexpr int kStateCount = 50;

inline constexpr std::array<std::string_view, kStateCount> kStateNames = {
    "ALABAMA",       "ALASKA",         "ARIZONA",      "ARKANSAS",      "CALIFORNIA",
    "COLORADO",      "Connecticut",    "DELAWARE",     "FLORIDA",       "GEORGIA",
    "HAWAII",        "IDAHO",          "ILLINOIS",     "INDIANA",       "IOWA",
    "KANSAS",        "KENTUCKY",       "LOUISIANA",    "MAINE",         "MARYLAND",
    "MASSACHUSETTS", "MINNESOTA",      "MISSISSIPPI",  "MISSOURI",      "MONTANA",
    "NEBRASKA",      "NEVADA",         "NEW-HAMPAHIRE", "New-Jersey",   "NEW-MEXICO",
    "NEW-YORK",      "NORTH-CAROLINA", "NORTH-DAKOTA", "OHIO",          "OKLAHOMA",
    "OREGON",        "PENNSYLVANIA",   "Rhode-Island", "SOUTH-CAROLINA", "SOUTH-DAKOTA",
    "TENNESSEE",     "TEXAS",          "MICHIGAN",     "UTAH",          "VERMONT",
    "VIRGINIA",      "WASHINGTON",     "WEST-VIRGINIA", "WISCONSIN",    "WYOMING",
};

// How a player reads each state's name, in the table's order: titles and labels show these, while
// the key above stays what the map, the service and the stored progress use.
inline constexpr std::array<std::string_view, kStateCount> kStateProperNames = {
    "Alabama", "Alaska", "Arizona", "Arkansas", "California",
    "Colorado", "Connecticut", "Delaware", "Florida", "Georgia",
    "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa",
    "Kansas", "Kentucky", "Louisiana", "Maine", "Maryland",
    "Massachusetts", "Minnesota", "Mississippi", "Missouri", "Montana",
    "Nebraska", "Nevada", "New Hampshire", "New Jersey", "New Mexico",
    "New York", "North Carolina", "North Dakota", "Ohio", "Oklahoma",
    "Oregon", "Pennsylvania", "Rhode Island", "South Carolina", "South Dakota",
    "Tennessee", "Texas", "Michigan", "Utah", "Vermont",
    "Virginia", "Washington", "West Virginia", "Wisconsin", "Wyoming",
};

// Each state's electoral votes, in the table's order: the apportionment after the 2020 census.
// The 50 states hold 535 of them (the capital's 3 are not fought for); a majority of 535 is 268.
inline constexpr std::array<int, kStateCount> kElectoralVotes = {
    9, 3, 11, 6, 54, 10, 7, 3, 30, 16,
    4, 4, 19, 11, 6, 6, 8, 8, 4, 10,
    11, 10, 6, 10, 4, 5, 6, 4, 14, 5,
    28, 16, 3, 17, 7, 8, 19, 4, 9, 3,
    11, 40, 15, 6, 3, 13, 12, 4, 10, 3,
};
inline constexpr int kElectoralVotesTotal = 535;
inline constexpr int kElectoralVotesMajority = kElectoralVotesTotal / 2 + 1;

// Index of the state with exactly this name, or -1.
constexpr int stateIndex(std::string_view name) {
    for (int i = 0; i < kStateCount; ++i)
        if (kStateNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// The proper name of the state keyed `name` ("New Hampshire" for "NEW-HAMPAHIRE"), or the key
// itself when it names no state.
constexpr std::string_view properStateName(std::string_view name) {
    const int i = stateIndex(name);
    return i < 0 ? name : kStateProperNames[static_cast<std::size_t>(i)];
}

}  // namespace rbdata
