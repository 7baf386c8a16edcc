#pragma once
// Crash-safe writing of a small file: a temporary file beside it is written, flushed and renamed
// over the old one, and the folder's entry is flushed too, so the file on disk is always the old
// or the new one, whole.
#include <filesystem>
#include <string>

namespace rb {

// True when `text` is on disk as `file`; otherwise `error` says why and the old file is untouched.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);

// Moves an unreadable file aside as file + ".bad" (never overwriting what we could not read) and
// returns where it went.
std::filesystem::path keepAside(const std::filesystem::path& file);

}  // namespace rb
