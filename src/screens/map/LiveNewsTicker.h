#pragma once
// The pace of the map's line about live changes: at most one new line a second. News that comes
// faster waits for the next line, which tells the latest change and how many more came with it,
// so none goes untold; a state that changes again before its line is shown is told once, as it is
// now.
#include <optional>
#include <string>
#include <vector>

class LiveNewsTicker {
public:
    static constexpr float kLineSeconds = 1.0f;  // at least this between two lines

    void add(std::string state, std::string line);
    // The line to show at `now` (seconds on one clock), when one is due.
    std::optional<std::string> next(float now);
    bool waiting() const { return !pending_.empty(); }

private:
    struct Item {
        std::string state;
        std::string line;
    };
    std::vector<Item> pending_;
    std::optional<float> lastShown_;
};
