#pragma once
// A run's bouts as replays (docs/replays.md). When a scene that holds a bout loads, the engine's
// random generator starts afresh from a seed of the bout's own (the replay's when one is watched;
// else the generator's own seed when nothing has drawn from it yet, or a seed drawn from it), so
// the bout is a function of its seed, its fighters, state and difficulty and its input by step. While it runs, the input that reaches the game is kept
// by bout step: keys (as the default bindings name the actions the player's keys stood for),
// virtual axes and buttons, pads' clicks, the window's focus, and what the pointer and fingers did
// through the interface (the sticks' axes, the held buttons, the buttons a release clicked), never
// raw screen positions, so a replay plays the same on any screen. With --replay-out each bout's
// end writes the file, with the state hash after its last step; a watched replay is checked
// against that hash at the same step.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyBindings.h"
#include "platform/replay/ReplayFile.h"

namespace rb {

class BoutReplays : public EngineSystem {
public:
    // Each finished bout's replay goes to `file` (the last bout's stays).
    void recordTo(std::filesystem::path file) { recordTo_ = std::move(file); }
    // This run watches `replay`: its bout's seed comes from it.
    void watch(Replay replay) { watched_ = std::move(replay); }
    // A watched replay plays now: its last step has not run yet. From then on the player has the
    // game again (the result's buttons), and the next bout is one of their own.
    bool watching() const { return watched_.has_value() && !verdict_; }
    // The watcher's pause: while held no step runs (the runners skip them), the screen stands,
    // and nothing of the bout changes. A hold ends at a word of the watcher's, or with the replay.
    bool held() const { return held_ && watching(); }
    void hold(bool on);
    void toggleHold() { hold(!held_); }
    // Told each time the hold changes, between frames (the watching mark follows it); null: no one.
    void onHoldChanged(std::function<void(bool held)> listener) { holdListener_ = std::move(listener); }

    // Live or scripted input, applied before the next step.
    void applied(const ScriptEvent& e);
    // Before each game step: a watched replay's presses of that step wait for the interface. The
    // runners call both around every step, so that a scene loaded at a step's end starts its
    // bout's count with the step after.
    void beforeStep(Engine& engine);
    // After each game step: a finished bout is written, a watched one checked at its last step.
    void afterStep(Engine& engine);

    void sceneLoaded(Scene& scene) override;

    // The watched replay's verdict once its last step has run: true when the state matched.
    std::optional<bool> verdict() const { return verdict_; }
    // The steps of the bout so far (0 outside a bout).
    long boutSteps() const { return inBout_ ? boutSteps_ : 0; }
    // The last bout's replay, once it finished.
    const std::optional<Replay>& finished() const { return finished_; }
    // The file of the bout of the scene now loaded, once it finished, when the players' input
    // fought it (no computer or bot for a side) and it fits a replay file; none before its end.
    const std::optional<std::string>& finishedFile() const { return finishedFile_; }

private:
    void add(ReplayEvent::Kind kind, std::string name = {}, float value = 0);
    void keepHeldInput(const Input& in);
    static void releaseHeldInput(Input& in);
    void listenToPointer(Scene& scene);
    void finish(Engine& engine, const Session::Bout& bout);

    std::filesystem::path recordTo_;
    std::optional<Replay> watched_;
    std::size_t nextPress_ = 0;  // the watched replay's next event to look at for presses
    bool inBout_ = false;
    bool stepping_ = false;      // between beforeStep and afterStep
    bool loadedInStep_ = false;  // the scene loaded at the end of the step now ending
    bool boutFinished_ = false;
    long boutSteps_ = 0;
    Replay current_;
    std::map<std::string, float, std::less<>> lastAxis_;  // as last kept, so a still stick adds nothing
    std::optional<Replay> finished_;
    std::optional<std::string> finishedFile_;
    std::optional<bool> verdict_;
    bool held_ = false;
    std::function<void(bool)> holdListener_;
};

// Reads the replay `file` for watching and hands its bout to the game's session. Throws
// ReplayError with a sentence for the player when the file cannot be read, is no replay of this
// version, or names a bout this game cannot set up.
Replay replayToWatch(const std::filesystem::path& file, Session& session);
// The same for a replay's bytes (downloaded by its link).
Replay replayToWatch(std::string_view bytes, Session& session);

// The input events of a replay as the input script applies them, stamped with the bout's step
// (the ones the interface fires itself, a pointer's presses, stay with the replay). Throws
// ReplayError for a key this game does not know.
std::vector<ScriptEvent> replayInput(const Replay& replay);
// The bout's key for a key the player pressed: the default binding's key of the action it is
// bound to; a default key whose action the player moved elsewhere stands for nothing (nullopt).
std::optional<Key> keyAsDefaultBinding(Key pressed, const KeyBindings& bound);

}  // namespace rb
