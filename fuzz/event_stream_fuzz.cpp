// Fuzzes the event-stream parse: however the stream's bytes are cut into reads (the first byte
// picks two cuts), the same events come out, with the same last id and retry delay; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/EventStreamParser.h"

namespace {

struct Parsed {
    std::vector<rb::ServerSentEvent> events;
    bool sound = true;
    std::string lastId;
    std::optional<long long> retry;
};

Parsed parse(const std::vector<std::string_view>& reads) {
    rb::EventStreamParser p;
    Parsed out;
    for (std::string_view r : reads) out.sound = p.feed(r, out.events) && out.sound;
    out.lastId = p.lastEventId();
    out.retry = p.retryMilliseconds();
    return out;
}

bool same(const Parsed& a, const Parsed& b) {
    if (a.sound != b.sound || a.lastId != b.lastId || a.retry != b.retry || a.events.size() != b.events.size())
        return false;
    for (std::size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].data != b.events[i].data || a.events[i].id != b.events[i].id || a.events[i].type != b.events[i].type)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t a = text.empty() ? 0 : (data[0] & 0x0F) * text.size() / 16;
    const std::size_t b = text.empty() ? 0 : a + ((data[0] >> 4) * (text.size() - a)) / 16;
    const Parsed whole = parse({text});
    const Parsed cut = parse({text.substr(0, a), text.substr(a, b - a), text.substr(b)});
    if (!same(whole, cut)) std::abort();
    return 0;
}
