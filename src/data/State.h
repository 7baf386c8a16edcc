#pragma once
// One US state of the campaign with its two party counters.
#include <cstdint>
#include <string>

class State {
public:
    State() = default;

    std::int32_t republicanCount = 0;
    std::int32_t democraticCount = 0;
    std::string name;  // the key on the map, in the standings and the win report; compared exactly
};
