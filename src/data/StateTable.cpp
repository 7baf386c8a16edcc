/*
 * Scans the table in order for an exact name, skipping null records, and strips digits but keeps
 * hyphens: "NEW-YORK2" becomes "NEW-YORK".
 */
#include "data/StateTable.h"

namespace rbdata {

std::shared_ptr<State> findState(std::span<const std::shared_ptr<State>> table, std::string_view name) {
    for (const auto& s : table)
        if (s && s->name == name) return s;
    return nullptr;
}

std::string alphaOnly(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (char c : input)
        if (c < '0' || c > '9') out.push_back(c);
    return out;
}

}  // namespace rbdata
