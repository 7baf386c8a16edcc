/*
 * Finds the assets folder and describes what it lacks. The search goes from the environment
 * variable to the running binary's own location, and to the source tree when that location can't
 * be read. The check is separate: it takes a folder, gathers the absent or empty files and turns
 * them into one message, with an empty string meaning no problem.
 */
#include "platform/assets/AssetFolder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/assets/AssetList.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/BuildSettings.h"

namespace rb {
namespace {

constexpr std::size_t kNamedAtMost = 3;  // missing files the message names before "and N more"

bool inside(const std::filesystem::path& file, const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path f = std::filesystem::weakly_canonical(file, ec);
    const std::filesystem::path d = std::filesystem::weakly_canonical(dir, ec);
    if (ec || d.empty()) return false;
    // Compares whole path components, so /build2/game is not inside /build although the text
    // begins alike. The file is inside when every component of the folder was matched.
    const auto [end, rest] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return end == d.end();
}

}  // namespace

std::filesystem::path assetsDirFor(const std::filesystem::path& exe) {
    std::error_code ec;
    // Two steps up from the binary: /usr/bin/rallybrawl gives /usr/share/rallybrawl/assets.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "rallybrawl" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    if (inside(exe, settings::kBuildDir)) return std::filesystem::path(settings::kSourceDir) / "assets";
    // The folder doesn't exist here; returning it anyway lets a later check name the place where
    // the files were expected.
    return installed;
}

std::filesystem::path assetsDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("RALLYBRAWL_ASSETS"); env && *env) return env;
    std::error_code ec;
    // This link names the running binary itself, so the result doesn't depend on the working
    // folder or on how the game was called.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return assetsDirFor(exe);
    return std::filesystem::path(settings::kSourceDir) / "assets";
}

std::vector<std::string> missingAssets(const std::filesystem::path& dir, std::span<const std::string_view> expected) {
    std::vector<std::string> missing;
    for (const std::string_view name : expected) {
        std::error_code ec;
        const std::filesystem::path file = dir / name;
        // A failed size query returns the largest value rather than zero, so the error code is
        // tested as well, after the call that sets it.
        if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec)
            missing.emplace_back(name);
    }
    return missing;
}

std::string assetProblem(const std::filesystem::path& dir, std::span<const std::string_view> expected) {
    std::error_code ec;
    // Tested first, since without the folder every expected file would be reported as missing.
    if (!std::filesystem::is_directory(dir, ec))
        return "no assets folder at " + dir.string() + " (reinstall the game, or set RALLYBRAWL_ASSETS to its assets folder)";
    const std::vector<std::string> missing = missingAssets(dir, expected);
    if (missing.empty()) return {};
    std::string names;
    for (std::size_t i = 0; i < missing.size() && i < kNamedAtMost; ++i) names += (i ? ", " : "") + missing[i];
    // With five files missing, three are named and "and 2 more" follows.
    if (missing.size() > kNamedAtMost) names += " and " + std::to_string(missing.size() - kNamedAtMost) + " more";
    return "the assets in " + dir.string() + " are incomplete: " + std::to_string(missing.size()) + " of " +
           std::to_string(expected.size()) + " files missing or empty (" + names + ")";
}

std::string assetProblem(const std::filesystem::path& dir) { return assetProblem(dir, generated::kAssetFiles); }

}  // namespace rb
