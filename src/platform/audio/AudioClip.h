#pragma once
// Decoded sound: 16-bit samples, interleaved by channel. Loaded once per name and shared.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;  // frames per second
    int channels = 1;
    std::vector<std::int16_t> samples;
    float length() const {
        return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size() / channels) / sampleRate : 0.0f;
    }
    // Largest magnitude (0..1 of full scale) from `from` to `to` seconds, clamped to the clip;
    // `wraps`: a looping clip, where a stretch past the end goes on from the start.
    float peakBetween(float from, float to, bool wraps) const;
};

// PCM WAV (8 or 16 bit) from bytes; nullopt when it is not one.
std::optional<AudioClip> decodeWav(const std::vector<unsigned char>& bytes);
// An Ogg Vorbis file, decoded whole; nullopt when it cannot be.
std::optional<AudioClip> decodeOgg(const std::filesystem::path& path);
// assets/sounds/NAME.wav or NAME.ogg (what the game ships), cached; null (and a log line) when missing or unreadable.
std::shared_ptr<const AudioClip> loadSound(std::string_view name);

}  // namespace rb
