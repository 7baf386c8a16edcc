/*
 * Cuts the stream into events one byte at a time, so reads may split anywhere. feed() gathers a
 * line, endLine() splits it into name and value, field() stores them in the pending block, and a
 * blank line has dispatch() emit that block. Half-read state stays in the members between calls,
 * so restart() must come before the first bytes of a new connection.
 */
#include "platform/services/EventStreamParser.h"

#include <algorithm>

namespace rb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Longer delays than this are taken as this (a day in milliseconds).
constexpr long long kLongestRetryMs = 24LL * 3600 * 1000;

std::optional<long long> digitsValue(std::string_view s) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    long long v = 0;
    // Capping at each digit keeps the sum from overflowing however long the number is: 90000000
    // ends as 86400000.
    for (char c : s) v = std::min(kLongestRetryMs, v * 10 + (c - '0'));
    return v;
}

}  // namespace

bool EventStreamParser::feed(std::string_view bytes, std::vector<ServerSentEvent>& out) {
    for (const char c : bytes) {
        if (broken_) return false;
        // The carriage return has already ended the line, so a line feed after it is dropped, even
        // when it arrives in the next read.
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r' || c == '\n') {
            afterCarriageReturn_ = c == '\r';
            if (!endLine(out)) broken_ = true;
            continue;
        }
        line_.push_back(c);
        if (!started_) {
            // The byte order mark may come split over several reads.
            if (line_ == kByteOrderMark) {
                line_.clear();
                started_ = true;
            } else if (!kByteOrderMark.starts_with(line_)) {
                // These bytes can no longer become the mark, so they stay as ordinary text.
                started_ = true;
            }
        }
        if (line_.size() > kMaxBlockBytes) broken_ = true;
    }
    return !broken_;
}

void EventStreamParser::restart() {
    line_.clear();
    data_.clear();
    type_.clear();
    // Drops an id from a block that was cut off before its blank line.
    idBuffer_ = lastEventId_;
    afterCarriageReturn_ = false;
    started_ = false;
    broken_ = false;
}

bool EventStreamParser::endLine(std::vector<ServerSentEvent>& out) {
    started_ = true;
    const std::string_view line(line_);
    if (line.empty()) {
        dispatch(out);
    } else if (line.front() != ':') {  // not a comment (the server's keep-alive)
        const std::size_t colon = line.find(':');
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        // One space at most is removed; a second one belongs to the value.
        if (value.starts_with(' ')) value.remove_prefix(1);
        field(line.substr(0, colon), value);
    }
    // The views above point into line_, so it may be cleared only after field() has copied from
    // them.
    line_.clear();
    return data_.size() <= kMaxBlockBytes;
}

void EventStreamParser::field(std::string_view name, std::string_view value) {
    if (name == "data") {
        data_.append(value);
        data_.push_back('\n');
    } else if (name == "id") {
        // An empty value is accepted and resets the id; one holding a null character is ignored.
        if (value.find('\0') == std::string_view::npos) idBuffer_ = value;
    } else if (name == "retry") {
        if (const auto ms = digitsValue(value)) retry_ = ms;
    } else if (name == "event") {
        type_ = value;
    }
}

void EventStreamParser::dispatch(std::vector<ServerSentEvent>& out) {
    lastEventId_ = idBuffer_;
    // An empty data line still left a line feed here, so it yields an event with empty text; a
    // block without data lines stops.
    if (data_.empty()) {
        type_.clear();
        return;
    }
    data_.pop_back();  // the line feed after the last data line
    out.push_back({type_.empty() ? "message" : type_, std::move(data_), lastEventId_});
    data_.clear();
    type_.clear();
}

}  // namespace rb
