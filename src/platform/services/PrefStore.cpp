/*
 * Keeps integer and string preferences in memory as an ordered list and mirrors them to a JSON
 * file. The constructor loads the file, setters only mark the store dirty, and save() writes it
 * whole, at the latest from the destructor.
 */
#include "platform/services/PrefStore.h"

#include <nlohmann/json.hpp>

namespace rb {

PrefStore* prefs() { return hasEngine() ? engine().system<PrefStore>() : nullptr; }

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file), "Preference store") { load(); }

PrefStore::~PrefStore() { save(); }

void PrefStore::load() {
    const std::optional<std::string> text = file_.read();
    if (!text) return;  // a new player: an empty store
    // With exceptions off, broken text gives a discarded document, tested next.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text, nullptr, false);
    bool good = !doc.is_discarded() && doc.is_object();
    // Filled apart from values_, so a bad entry halfway leaves no partial store.
    std::vector<std::pair<std::string, Value>> loaded;
    if (good) {
        for (const auto& [k, v] : doc.items()) {
            if (v.is_number_integer()) {
                loaded.emplace_back(k, static_cast<int>(v.get<long long>()));
            } else if (v.is_string()) {
                loaded.emplace_back(k, v.get<std::string>());
            } else {
                // One value of another kind, such as true or 1.5, rejects the whole file.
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
    file_.setAside("starting empty");
}

bool PrefStore::hasKey(std::string_view key) const {
    for (const auto& [k, v] : values_)
        if (k == key) return true;
    return false;
}

int PrefStore::getInt(std::string_view key, int fallback) const {
    // A linear search; the list keeps the order in which keys were first set, and the file shows
    // the same order.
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
            // Replaces in place, so a key keeps its position and stays unique.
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
    // A failed write leaves dirty_ set, so the next save() tries again.
    if (!file_.write(doc.dump(1) + "\n")) return false;
    dirty_ = false;
    return true;
}

}  // namespace rb
