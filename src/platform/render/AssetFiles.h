#pragma once
// Where the renderer finds its committed files (fonts, interface pictures): RALLYBRAWL_ASSETS when
// set, else the source tree's assets/ folder.
#include <filesystem>
#include <string_view>

namespace rb {

std::filesystem::path renderAssetPath(std::string_view relative);

}  // namespace rb
