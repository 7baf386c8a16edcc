/*
 * Joins the path to the assets folder; an absolute argument replaces that folder.
 */
#include "platform/render/AssetFiles.h"

#include "platform/assets/ModelLoader.h"

namespace rb {

std::filesystem::path renderAssetPath(std::string_view relative) { return assetsDir() / std::filesystem::path(relative); }

}  // namespace rb
