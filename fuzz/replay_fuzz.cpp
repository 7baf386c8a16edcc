// Fuzzes the replay file's reading: any bytes either come back as a replay, which writes out to
// bytes that read back as the same replay, or are refused with a ReplayError; nothing crashes,
// hangs or reads past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rb::Replay replay;
    try {
        replay = rb::decodeReplay(bytes);
    } catch (const rb::ReplayError&) {
        return 0;
    }
    if (!(rb::decodeReplay(rb::encodeReplay(replay)) == replay)) std::abort();
    return 0;
}
