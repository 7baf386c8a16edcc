#pragma once
// Where the game's files are and whether they are all there. RALLYBRAWL_ASSETS wins when set. An
// installed game (PREFIX/bin/rallybrawl) reads PREFIX/share/rallybrawl/assets from any working
// folder and never falls back to the tree it was built from; a binary of the build tree reads
// the source tree's assets/.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

// The assets folder a binary at `exe` reads (without RALLYBRAWL_ASSETS): beside it when
// installed there, the source tree's when it lies in the build tree, else where an install
// would have put them.
std::filesystem::path assetsDirFor(const std::filesystem::path& exe);

// The files of `expected` (paths relative to `dir`) that `dir` lacks or holds empty.
std::vector<std::string> missingAssets(const std::filesystem::path& dir, std::span<const std::string_view> expected);
// What is wrong with `dir` against `expected`, said in one line; empty when every file is there.
std::string assetProblem(const std::filesystem::path& dir, std::span<const std::string_view> expected);
// The same against every file this build's assets folder holds.
std::string assetProblem(const std::filesystem::path& dir);

}  // namespace rb
