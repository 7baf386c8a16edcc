/*
 * Gathers news by state and, once a line is due, folds all that waits into one line.
 */
#include "screens/map/LiveNewsTicker.h"

#include <algorithm>

void LiveNewsTicker::add(std::string state, std::string line) {
    // Erasing first keeps one item per state and moves a repeated state to the end, where next()
    // takes its line from.
    std::erase_if(pending_, [&](const Item& i) { return i.state == state; });
    pending_.push_back({std::move(state), std::move(line)});
}

std::optional<std::string> LiveNewsTicker::next(float now) {
    if (pending_.empty() || (lastShown_ && now - *lastShown_ < kLineSeconds)) return std::nullopt;
    std::string line = pending_.back().line;
    if (const std::size_t more = pending_.size() - 1; more > 0)
        line += ", and " + std::to_string(more) + (more == 1 ? " more state" : " more states") + " changed colour";
    pending_.clear();
    lastShown_ = now;
    return line;
}
