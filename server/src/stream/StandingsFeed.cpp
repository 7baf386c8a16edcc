/*
 * Turns changing standings into numbered events for open streams. update records the newest counts
 * and wakes the sender once; cut then makes one event of all that differs from the previous cut
 * and notes the changed states in a ring. open uses that ring to build a new stream's first event
 * and returns the cut number from which the stream goes on. mutex_ guards all of this state, and
 * the finished bytes are shared between streams.
 */
#include "stream/StandingsFeed.h"

#include <cstdio>

#include "service/StandingsCache.h"

namespace rbserver {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = kFnvOffset;
    for (const char c : text) {
        // Without the cast, a negative char would be sign-extended and flip the upper bits of the
        // hash.
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    return h;
}

// The states whose lines differ between two standings, as the game is shown them.
StateSet changedBetween(const StandingsCounts& before, const StandingsCounts& after) {
    StateSet changed;
    // Compares the shown values, so a change in a raw counter that does not alter them causes no
    // event.
    for (std::size_t i = 0; i < after.size(); ++i)
        changed[i] = StandingsCache::shown(before[i].democratic) != StandingsCache::shown(after[i].democratic) ||
                     StandingsCache::shown(before[i].republican) != StandingsCache::shown(after[i].republican);
    return changed;
}

}  // namespace

// For 14 bare bytes the frame is "e\r\n", the bytes and "\r\n", 19 in all, with bareAt 3. The text
// must not be empty: a chunk of size 0 ends an HTTP/1.1 body.
StreamPiece StreamPiece::of(std::string_view bare) {
    char size[24];
    const int n = std::snprintf(size, sizeof size, "%zx\r\n", bare.size());
    auto framed = std::make_shared<std::string>();
    framed->reserve(static_cast<std::size_t>(n) + bare.size() + 2);
    framed->append(size, static_cast<std::size_t>(n));
    framed->append(bare);
    framed->append("\r\n");
    return {std::move(framed), static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(bare.size())};
}

// The first id matches the zero counts of cutCounts_. At least one history entry is kept, as cut
// takes a remainder by the size.
StandingsFeed::StandingsFeed(std::size_t history) : cutId_(idOf({})), historySize_(std::max<std::size_t>(1, history)) {
    history_.reserve(historySize_);
}

std::string StandingsFeed::idOf(const StandingsCounts& counts) {
    char id[17];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(fnv1a(StandingsCache::format(counts))));
    return id;
}

std::string StandingsFeed::eventText(const StandingsCounts& counts, const StateSet& which) {
    // The id covers all the counts, even when only some states get a line.
    std::string text = "id: " + idOf(counts) + "\n";
    text.reserve(text.size() + which.count() * 40 + 1);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (!which[i]) continue;
        text += "data: ";
        StandingsCache::appendLine(text, i, counts[i]);
    }
    text += '\n';
    return text;
}

void StandingsFeed::onPending(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void StandingsFeed::update(const StandingsCounts& counts) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        latest_ = counts;
        if (pending_ || changedBetween(cutCounts_, latest_).none()) return;
        pending_ = true;
        // Copied here and called after the lock is released, so the callback may itself use the
        // feed.
        wake = wake_;
    }
    if (wake) wake();
}

std::optional<StandingsFeed::Cut> StandingsFeed::cut() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    const StateSet changed = changedBetween(cutCounts_, latest_);
    // Counts that went back to those of the last cut leave nothing to send.
    if (changed.none()) return std::nullopt;
    cutCounts_ = latest_;
    cutId_ = idOf(cutCounts_);
    ++seq_;
    Change entry{seq_, cutId_, changed};
    // With room for 3, cuts 1 to 3 fill slots 0 to 2 and cut 4 overwrites slot 0.
    if (history_.size() < historySize_) history_.push_back(std::move(entry));
    else history_[historyNext_] = std::move(entry);
    historyNext_ = (historyNext_ + 1) % historySize_;
    fullEvent_.reset();
    return Cut{StreamPiece::of(eventText(cutCounts_, changed)), seq_};
}

const StandingsFeed::Change* StandingsFeed::find(std::string_view id) const {
    const Change* found = nullptr;
    // The same standings can recur under one id; the newest match leaves the fewest changes to
    // resend. The pointer is good only while mutex_ is held.
    for (const Change& c : history_)
        if (c.id == id && (!found || c.seq > found->seq)) found = &c;
    return found;
}

StandingsFeed::Opening StandingsFeed::open(std::string_view lastEventId) const {
    std::lock_guard lock(mutex_);
    // What the next cut will bring is shown at once too (the standings reply shows it already);
    // that cut then repeats those lines.
    if (!lastEventId.empty()) {
        // A client whose id names the standings of the last cut misses nothing, wherever it saw
        // them (this server before a restart, another server on the same database).
        if (lastEventId == cutId_) return {std::nullopt, seq_};
        if (const Change* since = find(lastEventId)) {
            // For a client last at cut 5 when the last cut is 7, this joins the states of cuts 6
            // and 7 to those not yet cut.
            StateSet missed = changedBetween(cutCounts_, latest_);
            for (const Change& c : history_)
                if (c.seq > since->seq) missed |= c.changed;
            return {StreamPiece::of(eventText(latest_, missed)), seq_};
        }
    }
    // Not kept in fullEvent_, as latest_ can still change before the next cut.
    if (pending_) return {StreamPiece::of(eventText(latest_, StateSet{}.set())), seq_};
    if (!fullEvent_) fullEvent_ = StreamPiece::of(eventText(cutCounts_, StateSet{}.set()));
    return {fullEvent_, seq_};
}

}  // namespace rbserver
