#pragma once
// The browser build's data folder: the page mounts IndexedDB at it before the game starts (the
// saved progress, the device id and the settings come back from the last visit), and this keeps
// IndexedDB in step: after any frame that changed a file of the game's own state (not the log or
// the analytics events, which only ride along) and whenever the page asks, e.g. as it is hidden.
// One writes at a time; a change seen meanwhile is written as soon as that one ends.
#include <cstdint>
#include <filesystem>

namespace rb {

class WebDataFolder {
public:
    explicit WebDataFolder(std::filesystem::path dir);

    // Starts a write to IndexedDB if a watched file changed since the last one.
    void syncIfChanged();

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::uint64_t signature() const;

    std::filesystem::path dir_;
    std::uint64_t written_ = 0;
};

}  // namespace rb
