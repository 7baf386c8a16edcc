/*
 * Reads animation clips from JSON and samples them at a given time. loadClip asks the cache, which
 * falls back on readClip and through it parseClip; parsing throws on bad data, and readClip turns
 * that into a warning and a null clip. Sampling finds the keys around the time and blends them,
 * without checking the lists, so it depends on the order and counts that parsing enforces.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/ModelLoader.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

// Index i of the key before t and the weight of key i + 1.
std::pair<std::size_t, float> segment(const std::vector<float>& times, float t) {
    // Outside the keys, or with a single one, the weight is 0, so the end key is held and sample
    // does not reach for a key past the end.
    if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
    if (t >= times.back()) return {times.size() - 1, 0.0f};
    // Finds the first key later than t; the one before it starts the segment. With times 0, 0.5
    // and 1, t = 0.75 gives index 1 and weight 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t i = static_cast<std::size_t>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (t - times[i]) / span : 0.0f};
}

template <class T, class Mix>
T sample(const std::vector<float>& times, const std::vector<T>& keys, float t, Mix mix) {
    const auto [i, w] = segment(times, t);
    return w > 0 ? mix(keys[i], keys[i + 1], w) : keys[i];
}

Vec3 vec3(const nlohmann::json& a) { return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()}; }
Quat quat(const nlohmann::json& a) {
    // The file lists x, y, z, w while the constructor takes w first. Normalising keeps rounded
    // file values fit for slerp, which expects unit quaternions.
    return glm::normalize(Quat(a.at(3).get<float>(), a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()));
}

std::vector<float> keyTimes(const nlohmann::json& j) {
    auto times = j.at("times").get<std::vector<float>>();
    // Equal neighbouring times pass this check; only a step backwards is refused.
    if (times.empty() || !std::is_sorted(times.begin(), times.end()))
        throw std::runtime_error("key times must be ascending and not empty");
    return times;
}

template <class T, class Read>
std::vector<T> keys(const nlohmann::json& j, const char* field, std::size_t count, Read read) {
    std::vector<T> out;
    // An absent field is allowed and gives an empty list, before the count is compared.
    if (!j.contains(field)) return out;
    for (const auto& k : j.at(field)) out.push_back(read(k));
    if (out.size() != count) throw std::runtime_error(std::string(field) + " and times differ in count");
    return out;
}

}  // namespace

// Call only when the track has rotations: parsing leaves the list empty if the field is absent,
// and sample reads at least one key. The same holds for positionAt and positions.
Quat BoneTrack::rotationAt(float t) const {
    return sample(times, rotations, t, [](const Quat& a, const Quat& b, float w) { return glm::slerp(a, b, w); });
}

Vec3 BoneTrack::positionAt(float t) const {
    return sample(times, positions, t, [](const Vec3& a, const Vec3& b, float w) { return glm::mix(a, b, w); });
}

Vec3 AnimationClip::rootAt(float t) const {
    if (rootTimes.empty()) return Vec3(0);
    return sample(rootTimes, rootPositions, t, [](const Vec3& a, const Vec3& b, float w) { return glm::mix(a, b, w); });
}

AnimationClip parseClip(const nlohmann::json& doc) {
    if (doc.value("format", "") != "rallybrawl-clip") throw std::runtime_error("not a rallybrawl-clip");
    AnimationClip clip;
    clip.name = doc.value("name", "");
    clip.length = doc.at("length").get<float>();
    clip.loop = doc.value("loop", false);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(clip.length >= 0)) throw std::runtime_error("negative length");
    // Kept in a named variable because items() only refers to the object, and a temporary could be
    // gone before the loop runs.
    const nlohmann::json tracks = doc.value("tracks", nlohmann::json::object());
    for (const auto& [bone, j] : tracks.items()) {
        BoneTrack track;
        track.bone = bone;
        track.times = keyTimes(j);
        track.rotations = keys<Quat>(j, "rotations", track.times.size(), quat);
        track.positions = keys<Vec3>(j, "positions", track.times.size(), vec3);
        clip.tracks.push_back(std::move(track));
    }
    if (doc.contains("rootMotion")) {
        const auto& r = doc.at("rootMotion");
        clip.rootTimes = keyTimes(r);
        clip.rootPositions = keys<Vec3>(r, "positions", clip.rootTimes.size(), vec3);
        // Root times without positions are dropped, because rootAt judges by the times alone
        // whether there is anything to sample.
        if (clip.rootPositions.empty()) clip.rootTimes.clear();
    }
    return clip;
}

namespace {

std::shared_ptr<const AnimationClip> readClip(std::string_view name) {
    const auto path = assetsDir() / "animations" / (std::string(name) + ".json");
    std::ifstream in(path);
    if (!in) {
        log(LogLevel::Warning, "Animation clip not found: " + std::string(name));
        return nullptr;
    }
    try {
        return std::make_shared<const AnimationClip>(parseClip(nlohmann::json::parse(in)));
    } catch (const std::exception& e) {
        log(LogLevel::Warning, "Animation clip " + std::string(name) + " is malformed: " + e.what());
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const AnimationClip> loadClip(std::string_view name) {
    // One cache serves all callers for the life of the program. The lambda holds only a view of
    // the name, so it has to run before this call returns.
    static AssetCache<AnimationClip> cache;
    return cache.get(name, [name] { return readClip(name); });
}

}  // namespace rb
