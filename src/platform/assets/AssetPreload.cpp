/*
 * Turns the model, animation and sound folders into a list of load calls, one per distinct name in
 * each folder. Nothing is loaded here: the work happens when the caller runs an entry. Models come
 * first, then animations, then sounds, each group in name order.
 */
#include "platform/assets/AssetPreload.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/animation/AnimationClip.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioClip.h"

namespace rb {
namespace {

// The names (file stems) of the files in `folder` whose extension is one of `extensions`, sorted.
std::set<std::string> stemsIn(const std::filesystem::path& folder, std::initializer_list<const char*> extensions) {
    // A set, so a sound present as both .wav and .ogg yields one name and is loaded once.
    std::set<std::string> stems;
    std::error_code ec;
    // With the error code given, a folder that can't be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; }))
            stems.insert(entry.path().stem().string());
    }
    return stems;
}

}  // namespace

std::vector<std::function<void()>> assetLoads() {
    const std::filesystem::path assets = assetsDir();
    std::vector<std::function<void()>> loads;
    // The name is captured by copy because the set it comes from is gone once the loop ends,
    // before the calls run.
    for (const std::string& name : stemsIn(assets / "models", {".json"})) loads.push_back([name] { preloadModel(name); });
    for (const std::string& name : stemsIn(assets / "animations", {".json"})) loads.push_back([name] { loadClip(name); });
    for (const std::string& name : stemsIn(assets / "sounds", {".wav", ".ogg"})) loads.push_back([name] { loadSound(name); });
    return loads;
}

}  // namespace rb
