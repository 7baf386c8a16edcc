#pragma once
// A 64-bit fingerprint of the simulation's state, built up value by value (FNV-1a taken a 32-bit
// word at a time, low word first, the same on every machine). Floats count by their bits, so two states hash
// alike only when every value is the same to the last bit: the trace of a bout (--trace) and a
// replay's final check compare builds and runs with it.
#include <cstdint>
#include <string>

namespace rb {

class StateHash {
public:
    void add(std::uint64_t v);
    void add(std::uint32_t v);
    void add(std::int32_t v) { add(static_cast<std::uint32_t>(v)); }
    void add(float v);
    void add(bool v) { add(static_cast<std::uint32_t>(v ? 1 : 0)); }
    std::uint64_t value() const { return hash_; }

    // The value as the trace writes it: 16 lower-case hex digits.
    static std::string hex(std::uint64_t v);

private:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    std::uint64_t hash_ = kOffsetBasis;
};

}  // namespace rb
