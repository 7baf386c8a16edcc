// Fuzzes the standings parse: any reply either applies completely or stops with a reason, never
// touches a state it does not name, and applying a complete reply twice changes nothing more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "data/StateNames.h"
#include "data/WebServiceProtocol.h"

namespace {

std::array<std::shared_ptr<State>, rbdata::kStateCount> table() {
    std::array<std::shared_ptr<State>, rbdata::kStateCount> t;
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = std::make_shared<State>();
        t[i]->name = std::string(rbdata::kStateNames[i]);
    }
    return t;
}

bool named(std::string_view body, std::string_view name) { return body.find(name) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    auto first = table();
    const rbdata::StandingsOutcome outcome = rbdata::applyStandings(body, first);
    if (outcome.complete != outcome.error.empty()) std::abort();
    for (const auto& s : first)
        if ((s->democraticCount != 0 || s->republicanCount != 0) && !named(body, s->name)) std::abort();
    if (outcome.complete) {
        auto second = first;
        for (auto& s : second) s = std::make_shared<State>(*s);
        if (!rbdata::applyStandings(body, second).complete) std::abort();
        for (std::size_t i = 0; i < first.size(); ++i)
            if (first[i]->democraticCount != second[i]->democraticCount ||
                first[i]->republicanCount != second[i]->republicanCount)
                std::abort();
    }
    return 0;
}
