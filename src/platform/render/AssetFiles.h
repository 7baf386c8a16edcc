#pragma once
// Where the renderer finds its committed files (fonts, interface pictures): in the assets folder
// (RALLYBRAWL_ASSETS when set, else the installed game's or the build tree's).
#include <filesystem>
#include <string_view>

namespace rb {

std::filesystem::path renderAssetPath(std::string_view relative);

}  // namespace rb
