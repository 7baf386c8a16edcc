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

// Index of the state with exactly this name, or -1.
constexpr int stateIndex(std::string_view name) {
    for (int i = 0; i < kStateCount; ++i)
        if (kStateNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

}  // namespace rbdata
