#pragma once
// The line the interface shows while the data folder cannot be written, so that a player knows
// before a bout that its point will not be kept: what is not saved and in which folder.
#include <filesystem>
#include <string>

namespace rb {

// "Progress cannot be saved in ~/.local/share/rallybrawl" (or "Settings ...") while the store's
// saves fail; empty while everything is saved.
std::string saveFailureNotice();
// `folder` as a player reads it: the home folder written as ~.
std::string shortFolderName(const std::filesystem::path& folder);

}  // namespace rb
