#pragma once
// A keyframed clip (assets/animations/NAME.json, format in docs/formats.md): per bone, local
// rotations (slerped) and optional local positions (lerped) at key times, plus optional root
// motion. Clips are shared and never change once loaded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace rb {

struct BoneTrack {
    std::string bone;
    std::vector<float> times;  // ascending, seconds
    std::vector<Quat> rotations;  // empty or one per time
    std::vector<Vec3> positions;  // empty or one per time
    Quat rotationAt(float t) const;
    Vec3 positionAt(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<float> rootTimes;
    std::vector<Vec3> rootPositions;  // the root's displacement in its own space since the start
    Vec3 rootAt(float t) const;
    bool hasRootMotion() const { return !rootTimes.empty(); }
};

// Parses a clip document; throws (a std::exception with the reason) when it is malformed.
AnimationClip parseClip(const nlohmann::json& doc);
// Loads assets/animations/NAME.json once and keeps it; null (and a log line) when it is missing
// or malformed.
std::shared_ptr<const AnimationClip> loadClip(std::string_view name);

}  // namespace rb
