#pragma once
// Finding a state of the campaign's table by the name the map, the service and the arena use.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/State.h"

namespace rbdata {

// The first record of `table` named exactly `name` (ordinal, case-sensitive), or null.
std::shared_ptr<State> findState(std::span<const std::shared_ptr<State>> table, std::string_view name);

// `input` without its decimal digits: the map object "HAWAII2" belongs to the state "HAWAII".
std::string alphaOnly(std::string_view input);

}  // namespace rbdata
