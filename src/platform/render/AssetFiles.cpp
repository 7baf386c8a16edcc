#include "platform/render/AssetFiles.h"

#include <cstdlib>

#include "platform/core/BuildSettings.h"

namespace rb {

std::filesystem::path renderAssetPath(std::string_view relative) {
    const char* env = std::getenv("RALLYBRAWL_ASSETS");
    const std::filesystem::path root =
        env && *env ? std::filesystem::path(env) : std::filesystem::path(settings::kSourceDir) / "assets";
    return root / std::filesystem::path(relative);
}

}  // namespace rb
