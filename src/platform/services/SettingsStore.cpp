/*
 * Keeps the settings in memory and mirrors them to one JSON file. The constructor lays the file's
 * usable values over the defaults, and later changes set one of two flags. dirty_ makes endFrame()
 * save in the same frame; lazyDirty_ waits for such a save or for the destructor. Each save writes
 * the full set, so it covers both kinds of change. A difficulty held for one run is in force in
 * memory, while the one to be saved is kept beside it.
 */
#include "platform/services/SettingsStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>


namespace rb {
namespace {

// These limits serve both for reading the file and for clamping in rememberWindow(), so a
// remembered window is accepted again at the next start.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxWindowOffset = 65536;  // beyond any desktop of several screens
constexpr std::size_t kMaxNameLength = 32;  // a name kept as a string setting

void readInt(const nlohmann::json& doc, const char* key, int lo, int hi, int& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return;
    // Read wide and compared before narrowing: 4294967376 cast straight to int would commonly
    // become 80 and pass as a volume. A value such as 80.0 is not an integer in JSON terms and is
    // ignored.
    const long long v = it->get<long long>();
    if (v >= lo && v <= hi) out = static_cast<int>(v);
}

void readOptionalInt(const nlohmann::json& doc, const char* key, std::optional<int>& out) {
    // readInt() does not report whether it found anything, so a value it can never store, 65537,
    // stands for nothing found and leaves the optional unset.
    constexpr int kUnset = kMaxWindowOffset + 1;  // outside the range readInt accepts
    int v = kUnset;
    readInt(doc, key, -kMaxWindowOffset, kMaxWindowOffset, v);
    if (v != kUnset) out = v;
}

void readBool(const nlohmann::json& doc, const char* key, bool& out) {
    const auto it = doc.find(key);
    if (it != doc.end() && it->is_boolean()) out = it->get<bool>();
}

// Each action by its name, each key by its script name; anything unknown keeps its default, and a
// set that ends up binding a key twice (or a reserved one) is the defaults whole.
void readKeys(const nlohmann::json& doc, KeyBindings& out) {
    const auto it = doc.find("keys");
    if (it == doc.end() || !it->is_object()) return;
    // Starts from the default keys, so actions the file does not name are still bound.
    KeyBindings read;
    for (const auto& [name, value] : it->items()) {
        const std::optional<BoundAction> action = actionFromName(name);
        const std::optional<Key> key = value.is_string() ? keyFromName(value.get<std::string>()) : std::nullopt;
        if (action && key) read.keys[static_cast<std::size_t>(*action)] = *key;
    }
    // Judged only when complete: a single key from the file may clash with another action's
    // default, and then none of the file's keys are taken.
    if (read.valid()) out = read;
}

// The limit is in bytes: 32 are accepted, 33 leave the default.
void readString(const nlohmann::json& doc, const char* key, std::size_t maxLength, std::string& out) {
    const auto it = doc.find(key);
    if (it != doc.end() && it->is_string() && it->get_ref<const std::string&>().size() <= maxLength)
        out = it->get<std::string>();
}

}  // namespace

SettingsStore* settingsStore() { return hasEngine() ? engine().system<SettingsStore>() : nullptr; }

KeyBindings keyBindings() {
    const SettingsStore* store = settingsStore();
    return store ? store->settings().keys : KeyBindings{};
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file), "Settings") { load(); }

SettingsStore::~SettingsStore() {
    // save() looks at dirty_ alone, so window and last match changes have to be promoted here or
    // they would be lost at exit.
    if (lazyDirty_) dirty_ = true;
    save();
}

void SettingsStore::load() {
    const std::optional<std::string> text = file_.read();
    if (!text) return;  // first run: the defaults
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // Valid JSON that is not an object, such as a list, is set aside as well. Nothing is marked
    // dirty, so no new file is written until something changes.
    if (doc.is_discarded() || !doc.is_object()) {
        file_.setAside("using the defaults");
        return;
    }
    // Each reader leaves its target alone when the value is missing or unusable: a musicVolume of
    // 150 keeps the default 80 and the other values still load.
    readInt(doc, "musicVolume", 0, Settings::kMaxVolume, settings_.musicVolume);
    readInt(doc, "effectsVolume", 0, Settings::kMaxVolume, settings_.effectsVolume);
    readBool(doc, "fullscreen", settings_.fullscreen);
    readInt(doc, "windowWidth", kMinWindowWidth, kMaxWindowSide, settings_.windowWidth);
    readInt(doc, "windowHeight", kMinWindowHeight, kMaxWindowSide, settings_.windowHeight);
    readOptionalInt(doc, "windowX", settings_.windowX);
    readOptionalInt(doc, "windowY", settings_.windowY);
    readBool(doc, "showFps", settings_.showFps);
    readBool(doc, "controlsCardSeen", settings_.controlsCardSeen);
    readKeys(doc, settings_.keys);
    readString(doc, "difficulty", kMaxNameLength, settings_.difficulty);
    readString(doc, "lastOwnFighter", kMaxNameLength, settings_.lastOwnFighter);
    readString(doc, "lastOpponent", kMaxNameLength, settings_.lastOpponent);
    readString(doc, "lastState", kMaxNameLength, settings_.lastState);
}

void SettingsStore::change(const Settings& s) {
    if (s == settings_) return;
    // Must run before the assignment below, while the old difficulty can still be compared. A
    // changed one is the player's choice and ends the held value; changing only a volume keeps it,
    // provided the caller began with a copy of settings().
    if (s.difficulty != settings_.difficulty) savedDifficulty_.reset();
    settings_ = s;
    dirty_ = true;
}

// The member pointer picks which name to set. An equal value leaves the flag alone, so repeating a
// pick causes no write.
void SettingsStore::rememberLastMatch(std::string Settings::*field, std::string value) {
    std::string& kept = settings_.*field;
    if (kept == value) return;
    kept = std::move(value);
    lazyDirty_ = true;
}

void SettingsStore::rememberWindow(int x, int y, int width, int height) {
    Settings s = settings_;
    s.windowX = std::clamp(x, -kMaxWindowOffset, kMaxWindowOffset);
    s.windowY = std::clamp(y, -kMaxWindowOffset, kMaxWindowOffset);
    // Clamped rather than rejected, unlike values from the file: a width of 200 is remembered as
    // 320.
    s.windowWidth = std::clamp(width, kMinWindowWidth, kMaxWindowSide);
    s.windowHeight = std::clamp(height, kMinWindowHeight, kMaxWindowSide);
    if (s == settings_) return;
    settings_ = s;
    lazyDirty_ = true;
}

void SettingsStore::holdDifficultyForThisRun(const std::string& difficulty) {
    // Only the first call notes the saved difficulty; a second would otherwise take the first held
    // one for the file's. No flag is set, so holding a difficulty causes no write by itself.
    if (!savedDifficulty_) savedDifficulty_ = settings_.difficulty;
    settings_.difficulty = difficulty;
}

bool SettingsStore::save() {
    // lazyDirty_ alone does not start a write.
    if (!dirty_) return true;
    nlohmann::ordered_json doc = {{"musicVolume", settings_.musicVolume},
                                  {"effectsVolume", settings_.effectsVolume},
                                  {"fullscreen", settings_.fullscreen},
                                  {"windowWidth", settings_.windowWidth},
                                  {"windowHeight", settings_.windowHeight}};
    // The position is written as a pair or not at all.
    if (settings_.windowX && settings_.windowY) {
        doc["windowX"] = *settings_.windowX;
        doc["windowY"] = *settings_.windowY;
    }
    doc["showFps"] = settings_.showFps;
    doc["controlsCardSeen"] = settings_.controlsCardSeen;
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    // Stored by action name and key name, so the file does not depend on the numbers behind either
    // enum.
    for (std::size_t i = 0; i < kBoundActions; ++i)
        keys[std::string(actionName(static_cast<BoundAction>(i)))] = keyName(settings_.keys.keys[i]);
    doc["keys"] = keys;
    // While a difficulty is held for this run, the earlier one goes to disk.
    doc["difficulty"] = savedDifficulty_.value_or(settings_.difficulty);
    doc["lastOwnFighter"] = settings_.lastOwnFighter;
    doc["lastOpponent"] = settings_.lastOpponent;
    doc["lastState"] = settings_.lastState;
    // A failed write leaves both flags set, so endFrame() tries again on the next frame.
    if (!file_.write(doc.dump(1) + "\n")) return false;
    dirty_ = lazyDirty_ = false;
    return true;
}

void SettingsStore::endFrame(Scene&) {
    if (dirty_) save();
}

}  // namespace rb
