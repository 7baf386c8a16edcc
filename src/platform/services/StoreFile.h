#pragma once
// The one file a store keeps in the data folder (prefs.json, settings.json): read whole, written
// crash-safe (AtomicFile). A damaged file is kept aside under a name of its own, never over an
// earlier copy; one that cannot be moved aside is never written over. A folder that cannot take
// the file is found when the store opens; that and a write that fails are logged once, not on
// every retry, and the reason stays readable for the notice on screen until a write goes through.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

class StoreFile {
public:
    // `what` opens the log lines ("Preference store", "Settings").
    StoreFile(std::filesystem::path file, std::string what);

    // The file's text; none when there is no file yet.
    std::optional<std::string> read() const;
    // The text read could not be used: keeps the file aside and says so in the log, with what the
    // store does instead (`fallback`, e.g. "starting empty").
    void setAside(std::string_view fallback);
    // True when `text` is on disk.
    bool write(const std::string& text);

    // Why the last write failed; empty while writes go through.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& path() const { return file_; }

private:
    void probeFolder();

    std::filesystem::path file_;
    std::string what_;
    std::string failure_;
    bool untouchable_ = false;  // damaged and still in place: writing would destroy it
};

}  // namespace rb
