#pragma once
// The last lines of the game's log, kept in memory: a bounded ring that drops its oldest line
// once full. The browser build keeps the log here instead of the page's console, and the page
// reads it back on request (window.rallybrawl.log()).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class LogRing {
public:
    explicit LogRing(std::size_t capacity);

    void add(std::string_view line);
    // The kept lines, oldest first.
    std::vector<std::string> lines() const;
    // Lines dropped to make room since the ring began, and all lines it was given.
    std::size_t dropped() const { return dropped_; }
    std::size_t written() const { return dropped_ + count_; }
    std::size_t capacity() const { return slots_.size(); }

private:
    std::vector<std::string> slots_;
    std::size_t next_ = 0;   // slot the next line goes to
    std::size_t count_ = 0;  // lines held, at most the capacity
    std::size_t dropped_ = 0;
};

}  // namespace rb
