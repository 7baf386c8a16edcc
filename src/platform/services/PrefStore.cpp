#include "platform/services/PrefStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace rb {
namespace {

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable: the folder's entry is flushed too.
void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PrefStore* prefs() { return hasEngine() ? engine().system<PrefStore>() : nullptr; }

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PrefStore::~PrefStore() { save(); }

void PrefStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // a new player: an empty store
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    bool good = !doc.is_discarded() && doc.is_object();
    std::vector<std::pair<std::string, Value>> loaded;
    if (good) {
        for (const auto& [k, v] : doc.items()) {
            if (v.is_number_integer()) {
                loaded.emplace_back(k, static_cast<int>(v.get<long long>()));
            } else if (v.is_string()) {
                loaded.emplace_back(k, v.get<std::string>());
            } else {
                good = false;
                break;
            }
        }
    }
    if (good) {
        values_ = std::move(loaded);
        return;
    }
    // Never overwrite what we could not read: keep it aside for a person to look at.
    const std::filesystem::path bad = file_.string() + ".bad";
    std::filesystem::rename(file_, bad, ec);
    log("Preference store " + file_.string() + " could not be read; starting empty, old file kept as " + bad.string());
}

bool PrefStore::hasKey(std::string_view key) const {
    for (const auto& [k, v] : values_)
        if (k == key) return true;
    return false;
}

int PrefStore::getInt(std::string_view key, int fallback) const {
    for (const auto& [k, v] : values_)
        if (k == key) return std::holds_alternative<int>(v) ? std::get<int>(v) : fallback;
    return fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
    for (const auto& [k, v] : values_)
        if (k == key) return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string(fallback);
    return std::string(fallback);
}

void PrefStore::set(std::string_view key, Value v) {
    dirty_ = true;
    for (auto& [k, old] : values_)
        if (k == key) {
            old = std::move(v);
            return;
        }
    values_.emplace_back(std::string(key), std::move(v));
}

void PrefStore::setInt(std::string_view key, int value) { set(key, value); }

void PrefStore::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void PrefStore::deleteKey(std::string_view key) {
    std::erase_if(values_, [&](const auto& kv) { return kv.first == key; });
    dirty_ = true;
}

bool PrefStore::save() {
    if (!dirty_) return true;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values_) {
        if (std::holds_alternative<int>(v))
            doc[k] = std::get<int>(v);
        else
            doc[k] = std::get<std::string>(v);
    }
    const std::string text = doc.dump(1) + "\n";
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string tmp = file_.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("Preference store: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        log("Preference store: cannot save " + file_.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(file_.parent_path());
    dirty_ = false;
    return true;
}

}  // namespace rb
