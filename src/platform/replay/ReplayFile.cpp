/*
 * Turns a recorded bout into a compact byte string and back. encodeReplay pushes the fields
 * through a Writer, and decodeReplay pulls them through a Reader in the same order, so a change to
 * one side needs the same change on the other. The bytes carry no field tags: a header, a table of
 * names, then the events, which point into that table. Bad input ends in a ReplayError, so a
 * caller of decodeReplay gets a whole Replay or none.
 */
#include "platform/replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace rb {
namespace {

constexpr std::string_view kMagic = "RBRP";
// An axis value on the sticks' grid of 1/64ths is written in one byte under its own kind.
constexpr std::uint8_t kAxisStep = 10;
// A power of two, so scaling by it and back loses nothing: 0.5 becomes 32 and returns as exactly
// 0.5.
constexpr float kAxisSteps = 64;
constexpr std::uint8_t kFormat = 1;
using Kind = ReplayEvent::Kind;

// A float's bits and back (memcpy: the browser's library has no std::bit_cast yet).
std::uint32_t floatBits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
float bitsFloat(std::uint32_t b) {
    float f = 0;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Both sides ask this whether a name's place follows the kind byte; if they disagreed, the reader
// would take later bytes for the wrong fields.
bool hasName(Kind k) { return k != Kind::FocusIn && k != Kind::FocusOut; }
// Relies on the kinds being numbered without gaps from KeyDown to FocusOut. kAxisStep lies outside
// that range, so the decoder tests for it separately.
bool known(std::uint8_t k) { return k >= static_cast<std::uint8_t>(Kind::KeyDown) && k <= static_cast<std::uint8_t>(Kind::FocusOut); }

class Writer {
public:
    void bytes(std::string_view b) { out_ += b; }
    void u8(std::uint8_t v) { out_ += static_cast<char>(v); }
    // Low byte first, whatever the machine's own byte order.
    void fixed(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as
    // 0xAC 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    void name(const std::string& s) {
        if (s.size() > kMaxReplayName) throw ReplayError("A name in the replay is too long.");
        varint(s.size());
        bytes(s);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Holds only a view, so the bytes must outlive it. Each read goes through need() before it touches
// them.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool atEnd() const { return pos_ == in_.size(); }
    std::size_t remaining() const { return in_.size() - pos_; }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::uint64_t fixed(int n) {
        need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        // The inner cast to an unsigned byte matters: where char is signed, a byte of 0x80 or more
        // would otherwise spread ones over the higher bytes.
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_++])) << (8 * i);
        return v;
    }
    std::uint64_t varint(std::uint64_t max) {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            // Nine bytes carry 63 bits, so the last shift allowed is 56 and none reaches the width
            // of v.
            if (shift > 56) throw ReplayError("The replay is damaged: a number in it is too long.");
            const std::uint8_t b = u8();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (v > max) throw ReplayError("The replay is damaged: a number in it is out of bounds.");
        return v;
    }
    std::string name() {
        const std::size_t n = static_cast<std::size_t>(varint(kMaxReplayName));
        need(n);
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }

private:
    void need(std::size_t n) const {
        // pos_ never passes the end, so the subtraction cannot wrap, as pos_ + n could for a huge
        // n.
        if (in_.size() - pos_ < n) throw ReplayError("The replay is cut short.");
    }
    std::string_view in_;
    std::size_t pos_ = 0;
};

// Names are words of the game's (keys, axes, objects, candidates, states): printable ASCII.
void checkName(const std::string& s, bool mayBeEmpty) {
    if (s.empty() && !mayBeEmpty) throw ReplayError("The replay is damaged: a name in it is empty.");
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) throw ReplayError("The replay is damaged: a name in it is not plain text.");
}

}  // namespace

std::string encodeReplay(const Replay& r) {
    Writer w;
    w.bytes(kMagic);
    w.u8(kFormat);
    w.varint(r.simulationVersion);
    w.fixed(r.seed, 4);
    for (const std::string* s : {&r.p1, &r.p2, &r.state, &r.difficulty}) w.name(*s);
    w.varint(r.steps);
    w.fixed(r.finalHash, 8);
    // Each name once, in the order of first use; the events name them by their place.
    std::vector<std::string> names;
    // Gives names.size() for a name not yet listed, which the loop below uses as its test for a
    // new one. Events naming A, B, A list A and B and get places 0, 1, 0.
    const auto placeOf = [&](const std::string& n) {
        const auto it = std::find(names.begin(), names.end(), n);
        return static_cast<std::size_t>(it - names.begin());
    };
    for (const ReplayEvent& e : r.events)
        if (hasName(e.kind) && placeOf(e.name) == names.size()) names.push_back(e.name);
    w.varint(names.size());
    for (const std::string& n : names) w.name(n);
    w.varint(r.events.size());
    std::uint32_t last = 0;
    for (const ReplayEvent& e : r.events) {
        // The differences are unsigned, so a step going back would wrap to a huge one. Steps 10,
        // 10, 15 are stored as 10, 0, 5.
        if (e.step < last) throw ReplayError("Replay events must come in step order.");
        w.varint(e.step - last);
        last = e.step;
        const float steps = e.value * kAxisSteps;
        // 0.25 gives 16 and fits the grid; 0.3 gives about 19.2 and keeps its four raw bytes. NaN
        // never equals itself, so it also goes the long way.
        const bool onGrid = e.kind == Kind::Axis && steps == std::round(steps) && std::abs(steps) <= kAxisSteps;
        w.u8(onGrid ? kAxisStep : static_cast<std::uint8_t>(e.kind));
        if (hasName(e.kind)) w.varint(placeOf(e.name));
        // Through a signed byte first, so negative values survive: -0.5 gives -32, stored as 0xE0.
        if (onGrid) w.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(steps)));
        else if (e.kind == Kind::Axis) w.fixed(floatBits(e.value), 4);
    }
    std::string out = w.take();
    if (out.size() > kMaxReplayBytes) throw ReplayError("The replay is too large.");
    return out;
}

Replay decodeReplay(std::string_view bytes) {
    if (bytes.size() > kMaxReplayBytes) throw ReplayError("The replay is too large (more than 64 KiB).");
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        // A file that ends inside the magic, even an empty one, counts as cut short, not as
        // foreign.
        if (bytes.size() < kMagic.size() && kMagic.substr(0, bytes.size()) == bytes) throw ReplayError("The replay is cut short.");
        throw ReplayError("This is not a replay of this game.");
    }
    Reader in(bytes.substr(kMagic.size()));
    if (const std::uint8_t format = in.u8(); format != kFormat)
        throw ReplayError("The replay was written by another version of the game (file format " + std::to_string(format) +
                          ").");
    Replay r;
    r.simulationVersion = static_cast<std::uint32_t>(in.varint(UINT32_MAX));
    // Checked before the rest is read, so a replay from another simulation is refused for its
    // version and not for some later mismatch.
    if (r.simulationVersion != kSimulationVersion)
        throw ReplayError("The replay was recorded by another version of the game (simulation " +
                          std::to_string(r.simulationVersion) + "; this game plays " +
                          std::to_string(kSimulationVersion) + ").");
    r.seed = static_cast<std::uint32_t>(in.fixed(4));
    for (std::string* s : {&r.p1, &r.p2, &r.state, &r.difficulty}) {
        *s = in.name();
        checkName(*s, s == &r.state);  // a bout may be fought for no state
    }
    r.steps = static_cast<std::uint32_t>(in.varint(kMaxReplaySteps));
    if (r.steps == 0) throw ReplayError("The replay is damaged: its bout has no steps.");
    r.finalHash = in.fixed(8);
    // A name takes a byte at least, an event two: no count can promise more than the file holds.
    const std::size_t nameCount = static_cast<std::size_t>(in.varint(kMaxReplayBytes));
    if (nameCount > in.remaining()) throw ReplayError("The replay is cut short.");
    std::vector<std::string> names(nameCount);
    for (std::string& n : names) {
        n = in.name();
        checkName(n, false);
    }
    const std::size_t count = static_cast<std::size_t>(in.varint(kMaxReplayBytes));
    // The smallest event is a step difference and a kind byte, so 10 bytes left allow at most 5
    // events. Checking first also bounds the reserve below.
    if (count > in.remaining() / 2) throw ReplayError("The replay is cut short.");
    r.events.reserve(count);
    std::uint64_t step = 0;
    for (std::size_t i = 0; i < count; ++i) {
        ReplayEvent e;
        // Adding unsigned differences means the steps can only stay or rise, which keeps the
        // events in order without a separate check.
        step += in.varint(kMaxReplaySteps);
        if (step > r.steps) throw ReplayError("The replay is damaged: an event lies after the bout's end.");
        e.step = static_cast<std::uint32_t>(step);
        const std::uint8_t kind = in.u8();
        if (!known(kind) && kind != kAxisStep) throw ReplayError("The replay is damaged: it holds an unknown event.");
        e.kind = kind == kAxisStep ? Kind::Axis : static_cast<Kind>(kind);
        if (hasName(e.kind)) {
            const std::size_t place = static_cast<std::size_t>(in.varint(kMaxReplayBytes));
            if (place >= names.size()) throw ReplayError("The replay is damaged: an event names nothing it lists.");
            e.name = names[place];
        }
        if (kind == kAxisStep) {
            e.value = static_cast<float>(static_cast<std::int8_t>(in.u8())) / kAxisSteps;
            // A signed byte over 64 spans -2 to about 1.98, so the range still needs checking.
            if (!(e.value >= -1.0f && e.value <= 1.0f)) throw ReplayError("The replay is damaged: an axis value is out of bounds.");
        } else if (e.kind == Kind::Axis) {
            e.value = bitsFloat(static_cast<std::uint32_t>(in.fixed(4)));
            // Written as a negated test so that NaN, which fails both comparisons, is refused too.
            if (!(e.value >= -1.0f && e.value <= 1.0f)) throw ReplayError("The replay is damaged: an axis value is out of bounds.");
        }
        r.events.push_back(std::move(e));
    }
    if (!in.atEnd()) throw ReplayError("The replay is damaged: it goes on after its last event.");
    return r;
}

}  // namespace rb
