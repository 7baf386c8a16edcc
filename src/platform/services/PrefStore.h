#pragma once
// The preference store: string keys to integers or strings, kept as prefs.json (one JSON object)
// in the data folder. Writes are crash-safe: a temporary file is written, flushed and renamed over
// the old one, so the file on disk is always the old or the new one, whole. Values set during a
// frame reach the disk at the end of that frame (and at exit); a store that cannot write says so
// once in the log and keeps trying at the end of every frame that changed something.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/StoreFile.h"

namespace rb {

class PrefStore : public EngineSystem {
public:
    using Value = std::variant<int, std::string>;

    // Opens (or starts) the store at `file`. An unreadable file is kept aside as file + ".bad"
    // (".bad.1" and so on when that is taken).
    explicit PrefStore(std::filesystem::path file);
    ~PrefStore() override;

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    std::size_t size() const { return values_.size(); }

    // Writes to disk now if anything changed; true when the file is up to date.
    bool save();
    void endFrame(Scene&) override { save(); }

    const std::filesystem::path& file() const { return file_.path(); }
    // Why the progress is not on disk; empty while saves go through.
    const std::string& saveFailure() const { return file_.failure(); }

private:
    void load();
    void set(std::string_view key, Value v);

    StoreFile file_;
    std::vector<std::pair<std::string, Value>> values_;  // in the order keys were first written
    bool dirty_ = false;
};

// The store of the running engine (null when none was added).
PrefStore* prefs();

}  // namespace rb
