#pragma once
// Crash-safe writing of a small file: a temporary file beside it is written, flushed and renamed
// over the old one, and the folder's entry is flushed too, so the file on disk is always the old
// or the new one, whole.
#include <filesystem>
#include <optional>
#include <string>

namespace rb {

// True when `text` is on disk as `file`; otherwise `error` says why and the old file is untouched.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);

// The first free name of file + ".bad", file + ".bad.1", file + ".bad.2" and so on: a copy kept
// aside earlier is never overwritten.
std::filesystem::path keptAsideName(const std::filesystem::path& file);
// Moves an unreadable file aside under keptAsideName and returns where it went; none when it could
// not be moved (the caller must then leave the file alone).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);

}  // namespace rb
