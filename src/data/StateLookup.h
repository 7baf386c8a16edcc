#pragma once
// A state as a player writes it on the command line, to its key in the state table: in any case,
// with spaces, hyphens or underscores between the words ("new york", "New-York", "NEW_YORK"), and
// by its proper name where the table spells the state its own way ("New Hampshire").
#include <string>
#include <string_view>

namespace rbdata {

// The state table's key for `written`; empty when it names no state.
std::string stateKeyFor(std::string_view written);

}  // namespace rbdata
