#pragma once
// The player's settings, kept as settings.json in the data folder (never in prefs.json, which
// holds the progress): volumes, fullscreen, window size and place, the frame counter, whether the
// controls card has been seen, the computer's difficulty, the bout's keys and the last match. Written crash-safe
// like the preference store; a file that cannot be read is kept aside as settings.json.bad (.bad.1
// and so on) and the defaults are used. A value of the wrong type or out of range falls back to its
// default alone.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/KeyBindings.h"
#include "platform/services/StoreFile.h"

namespace rb {

struct Settings {
    static constexpr int kMaxVolume = 100;  // percent
    int musicVolume = 80;
    int effectsVolume = 100;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;  // screen coordinates
    std::optional<int> windowX, windowY;         // unset: the desktop places the window
    bool showFps = false;
    bool controlsCardSeen = false;
    KeyBindings keys;  // a set that binds a key twice or a reserved one falls back to the defaults whole
    std::string difficulty = "classic";  // the computer's; the game knows the names
    // The last match: the candidates picked last (their models' names) and the state fought for
    // last (the state table's name); empty until there is one. The game knows the names.
    std::string lastOwnFighter, lastOpponent, lastState;

    bool operator==(const Settings&) const = default;
};

// The largest window inside (screen coordinates) the display has room for, its frame included.
struct WindowRoom {
    int width = 0, height = 0;
    bool operator==(const WindowRoom&) const = default;
};

class SettingsStore : public EngineSystem {
public:
    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore() override;

    const Settings& settings() const { return settings_; }
    // Changes from the settings screen: applied by whoever reads them, saved at the end of the frame.
    void change(const Settings& s);
    // The window was moved or resized by the player: remembered, saved with the next save or at exit
    // (a drag moves the window on every frame; it is not worth a disk write each time).
    void rememberWindow(int x, int y, int width, int height);
    // Remembers the last match (what the next run starts from): saved with the next save or at
    // exit, as a window's place is, so a pick never waits for the disk.
    void rememberLastMatch(std::string Settings::*field, std::string value);
    // A difficulty given on the command line: in force for this run, never saved; a choice the
    // player makes afterwards replaces it and is saved.
    void holdDifficultyForThisRun(const std::string& difficulty);

    // Writes to disk now if anything changed; true when the file is up to date.
    bool save();
    void endFrame(Scene&) override;

    // Told by the window's runner, for the settings screen's list of window sizes; none where
    // there is no desktop to fit (headless, the browser). Never saved.
    const std::optional<WindowRoom>& windowRoom() const { return windowRoom_; }
    void setWindowRoom(std::optional<WindowRoom> room) { windowRoom_ = room; }

    const std::filesystem::path& file() const { return file_.path(); }
    // Why the settings are not on disk; empty while saves go through.
    const std::string& saveFailure() const { return file_.failure(); }

private:
    void load();

    StoreFile file_;
    Settings settings_;
    std::optional<std::string> savedDifficulty_;  // the file's while a run's own is in force
    bool dirty_ = false;       // save at the end of the frame
    bool lazyDirty_ = false;   // save with the next save or at exit
    std::optional<WindowRoom> windowRoom_;
};

// The settings of the running engine (null when none was added).
SettingsStore* settingsStore();
// The bout's keys of the running engine's settings; the defaults without any.
KeyBindings keyBindings();

}  // namespace rb
