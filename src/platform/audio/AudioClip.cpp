/*
 * Turns sound files into 16-bit interleaved samples and measures how loud a stretch of them gets.
 * loadSound asks a process-wide cache first; on a miss readSound finds the file under the assets
 * folder, hands it to decodeWav or decodeOgg, names the clip and freezes it as a shared read-only
 * object. Both decoders report failure as an empty optional, which readSound turns into a log line
 * and a null pointer.
 */
#include "platform/audio/AudioClip.h"

#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/assets/ModelLoader.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

// The top byte is widened to unsigned before its shift, since 0x80 or more moved up 24 bits does
// not fit a signed int.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kPcmFormat = 1;

}  // namespace

std::optional<AudioClip> decodeOgg(const std::filesystem::path& path) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    int frames = 0;
    {
        // Every decoder start rewrites stb_vorbis's process-wide CRC table: one decode at a time,
        // as engines on threads side by side may load sounds at once (and the start-up's check).
        static std::mutex decoding;
        const std::lock_guard<std::mutex> hold(decoding);
        frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
    }
    if (frames < 0 || !data) return std::nullopt;
    AudioClip clip;
    clip.channels = channels;
    clip.sampleRate = rate;
    // The decoder counts frames per channel, so 1000 stereo frames are 2000 samples.
    clip.samples.assign(data, data + static_cast<std::size_t>(frames) * channels);
    std::free(data);
    return clip;
}

float AudioClip::peakBetween(float from, float to, bool wraps) const {
    const long frames = channels > 0 ? static_cast<long>(samples.size()) / channels : 0;
    if (frames == 0 || to < from) return 0.0f;
    long first = static_cast<long>(from * sampleRate), last = static_cast<long>(to * sampleRate);
    if (!wraps) {
        first = std::max(first, 0L);
        last = std::min(last, frames - 1);
    } else if (last - first >= frames) {
        // The stretch covers the whole clip at least once, so a single pass over every frame finds
        // the peak.
        first = 0;
        last = frames - 1;
    }
    int peak = 0;
    for (long f = first; f <= last; ++f) {
        // Folds any frame number into the clip, negative ones too: with 100 frames, 105 reads
        // frame 5 and -3 reads frame 97.
        const long at = ((f % frames) + frames) % frames;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<std::size_t>(at * channels + c)])));
    }
    // The magnitude is taken as an int, so the lowest sample, -32768, gives exactly 1.0.
    return static_cast<float>(peak) / 32768.0f;
}

std::optional<AudioClip> decodeWav(const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    AudioClip clip;
    int bits = 0;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(&b[at + 4]);
        const std::size_t body = at + 8;
        // Compared by subtraction because body plus a huge size could wrap where size_t is 32
        // bits; the loop condition keeps body within the file.
        if (size > b.size() - body) return std::nullopt;  // a chunk running past the file
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            if (le16(&b[body]) != kPcmFormat) return std::nullopt;
            clip.channels = le16(&b[body + 2]);
            clip.sampleRate = static_cast<int>(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
            haveFormat = clip.channels > 0 && clip.sampleRate > 0 && (bits == 8 || bits == 16);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            if (bits == 16)
                for (std::size_t i = 0; i + 1 < size; i += 2) clip.samples.push_back(static_cast<std::int16_t>(le16(&b[body + i])));
            else
                for (std::size_t i = 0; i < size; ++i) clip.samples.push_back(static_cast<std::int16_t>((b[body + i] - 128) << 8));
            // Drops an incomplete last frame, so 7 stereo samples become 6; haveFormat guarantees
            // the divisor is not zero.
            clip.samples.resize(clip.samples.size() - clip.samples.size() % clip.channels);
            return clip;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

namespace {

std::shared_ptr<const AudioClip> readSound(std::string_view name) {
    const auto base = assetsDir() / "sounds" / std::string(name);
    std::optional<AudioClip> clip;
    // A WAV that opens wins over an OGG of the same name, even when it then fails to decode.
    if (std::ifstream in{base.string() + ".wav", std::ios::binary}) {
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        clip = decodeWav(bytes);
    } else if (std::filesystem::exists(base.string() + ".ogg")) {
        clip = decodeOgg(base.string() + ".ogg");
    } else {
        log(LogLevel::Warning, "Sound not found: " + std::string(name));
        return nullptr;
    }
    if (!clip) {
        log(LogLevel::Warning, "Sound " + std::string(name) + " is not a readable PCM WAV or OGG file");
        return nullptr;
    }
    clip->name = std::string(name);
    return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace

std::shared_ptr<const AudioClip> loadSound(std::string_view name) {
    static AssetCache<AudioClip> cache;
    return cache.get(name, [name] { return readSound(name); });
}

}  // namespace rb
