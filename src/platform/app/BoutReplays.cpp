/*
 * Records a bout's input as replay events and, for a watched replay, checks that the bout ends in
 * the same state. sceneLoaded resets the per-bout state and seeds the generator. From then on
 * input arrives through applied and the interface's pointer callbacks, and both end in add, which
 * stamps it with the coming step. beforeStep and afterStep must bracket each game step: the first
 * queues a watched replay's presses, the second counts the step and ends the bout, either through
 * finish or by comparing hashes. The free functions turn a file or its bytes into a replay and its
 * events into script input.
 */
#include "platform/app/BoutReplays.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/app/SimulationTrace.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StateHash.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

using Kind = ReplayEvent::Kind;

}  // namespace

// The player's own bindings are asked first, so a default key reused for another action still
// counts. With fist moved from A to J, J gives A, and A gives nothing unless it is bound again; if
// A now kicks, it gives S.
std::optional<Key> keyAsDefaultBinding(Key pressed, const KeyBindings& bound) {
    const KeyBindings defaults;
    if (const auto action = bound.actionOf(pressed)) return defaults[*action];
    if (defaults.actionOf(pressed)) return std::nullopt;  // the player moved this key's action away
    return pressed;                                       // the game's own keys (Esc, Enter, P, ...)
}

// A hold can start only while a replay is being watched, but a release always goes through. The
// listener hears real changes only, so repeating the same request is harmless.
void BoutReplays::hold(bool on) {
    on = on && watching();
    if (on == held_) return;
    held_ = on;
    if (holdListener_) holdListener_(held_);
}

void BoutReplays::sceneLoaded(Scene& scene) {
    Engine& engine = scene.engine();
    if (verdict_) watched_.reset();  // the replay has been watched: what follows is played
    held_ = false;
    const std::optional<Session::Bout> bout = engine.session().boutIn(scene);
    inBout_ = bout.has_value();
    engine.input().setReplaying(watched_.has_value() && inBout_);
    // A scene asked for during a step loads at that step's end: the step was the scene before's,
    // and the bout's first step is the next one, as for a scene loaded before any step.
    loadedInStep_ = stepping_;
    // The counters, the press cursor and the axis memory belong to one bout, so they restart even
    // when the new scene holds none. keepHeldInput below relies on it: its events must get step 1
    // and be compared with no earlier axis value.
    boutFinished_ = false;
    boutSteps_ = 0;
    nextPress_ = 0;
    lastAxis_.clear();
    finishedFile_.reset();
    // Scenes without a bout leave here, before the generator is reseeded.
    if (!inBout_) return;
    // The bout draws from a generator of its own start: the menus before it may have drawn any
    // number of times, and its replay must not depend on them. A generator nothing has drawn from
    // since it was seeded (a start straight into the arena, the tournament's bouts) keeps its seed,
    // so such a bout draws what it always drew.
    const std::uint32_t seed = watched_                  ? watched_->seed
                               : engine.randomUntouched() ? engine.randomSeed()
                                                          : static_cast<std::uint32_t>(engine.random()());
    // Seeding happens even when the generator keeps its own seed, which simply puts it at the same
    // start again.
    engine.seedRandom(seed);
    current_ = Replay{};
    current_.seed = seed;
    // Comes after current_ is replaced, because add appends to its events.
    if (!watched_) keepHeldInput(engine.input());
    listenToPointer(scene);
}

void BoutReplays::keepHeldInput(const Input& in) {
    // What is held as the arena loads (a key kept down since the menu) is held in the replay's
    // first step too.
    const KeyBindings bound = keyBindings();
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (!in.getKey(key)) continue;
        if (const std::optional<Key> as = keyAsDefaultBinding(key, bound)) add(Kind::KeyDown, keyName(*as));
    }
    for (const char* axis : {"Horizontal", "Vertical"})
        if (const float v = in.deviceAxis(axis); v != 0) add(Kind::Axis, axis, v);
    for (const char* button : {"fist", "kick", "block"})
        if (in.getButton(button)) add(Kind::ButtonDown, button);
}

// Keys and buttons are let go only where they are down, while both axes are zeroed regardless.
void BoutReplays::releaseHeldInput(Input& in) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k)
        if (in.getKey(static_cast<Key>(k))) in.setKey(static_cast<Key>(k), false);
    for (const char* axis : {"Horizontal", "Vertical"}) in.setAxis(axis, 0);
    for (const char* button : {"fist", "kick", "block"})
        if (in.getButton(button)) in.setButton(button, false);
}

// The callbacks copy the names they are given, since the kept events outlive the views. They also
// capture this object, so it must live as long as the interface may call them.
void BoutReplays::listenToPointer(Scene& scene) {
    UiSystem* ui = scene.engine().system<UiSystem>();
    if (!ui || watched_) return;
    ui->setPointerEffects({
        [this](std::string_view axis, float value) { add(Kind::Axis, std::string(axis), value); },
        [this](std::string_view button, bool down) { add(down ? Kind::ButtonDown : Kind::ButtonUp, std::string(button)); },
        [this](std::string_view object) { add(Kind::Press, std::string(object)); },
    });
}

// Input before step N and input the interface produces during step N both get the stamp N, because
// boutSteps_ goes up only in afterStep. With 41 steps done, either one is stamped 42.
void BoutReplays::add(Kind kind, std::string name, float value) {
    if (!inBout_ || boutFinished_ || watched_) return;
    if (kind == Kind::Axis) {
        const auto it = lastAxis_.find(name);
        // An axis not seen yet counts as resting at zero. The values 0, 0.5, 0.5, 0 therefore keep
        // two events: 0.5 and the return to 0.
        if ((it == lastAxis_.end() && value == 0) || (it != lastAxis_.end() && it->second == value)) return;
        lastAxis_[name] = value;
    }
    current_.events.push_back({static_cast<std::uint32_t>(boutSteps_ + 1), kind, std::move(name), value});
}

void BoutReplays::applied(const ScriptEvent& e) {
    if (!inBout_ || watched_) return;
    const bool down = e.phase == ScriptEvent::Phase::Down;
    switch (e.kind) {
        case ScriptEvent::Kind::Key:
            if (const std::optional<Key> as = keyAsDefaultBinding(e.key, keyBindings()))
                add(down ? Kind::KeyDown : Kind::KeyUp, keyName(*as));
            break;
        case ScriptEvent::Kind::Axis: add(Kind::Axis, e.name, e.value); break;
        case ScriptEvent::Kind::Button: add(down ? Kind::ButtonDown : Kind::ButtonUp, e.name); break;
        case ScriptEvent::Kind::Click: add(Kind::Click, e.name); break;
        case ScriptEvent::Kind::Focus: add(e.value != 0 ? Kind::FocusIn : Kind::FocusOut); break;
        // Screen positions mean nothing on another screen: the interface tells what they did.
        case ScriptEvent::Kind::Pointer:
        case ScriptEvent::Kind::Touch:
        case ScriptEvent::Kind::Screenshot:
        case ScriptEvent::Kind::Quit: break;
    }
}

void BoutReplays::beforeStep(Engine& engine) {
    // Set before the early return, because sceneLoaded reads it in played bouts and menus too.
    stepping_ = true;
    if (!watched_ || !inBout_ || boutFinished_) return;
    UiSystem* ui = engine.system<UiSystem>();
    const auto step = static_cast<std::uint32_t>(boutSteps_ + 1);
    const std::vector<ReplayEvent>& events = watched_->events;
    // The cursor passes every kind of event but queues presses alone; the others reach the game
    // through replayInput. This relies on events being in ascending step order. With a key and a
    // press at step 3 and a press at step 7, step 3 moves the cursor to index 2 and queues one
    // press.
    for (; nextPress_ < events.size() && events[nextPress_].step <= step; ++nextPress_)
        if (events[nextPress_].kind == Kind::Press && ui) ui->queuePress(events[nextPress_].name);
}

void BoutReplays::afterStep(Engine& engine) {
    stepping_ = false;
    // The flag is cleared as it is read, so just the step that loaded the scene goes uncounted.
    if (std::exchange(loadedInStep_, false)) return;
    if (!inBout_ || boutFinished_ || !engine.scene()) return;
    ++boutSteps_;
    if (watched_) {
        // A replay of 600 steps returns here until the 600th has run, then falls through to the
        // check.
        if (boutSteps_ < static_cast<long>(watched_->steps)) return;
        // Whatever the verdict, the replay has no input left: the rest is the player's, who holds
        // nothing of what the replay held.
        boutFinished_ = true;
        held_ = false;
        releaseHeldInput(engine.input());
        engine.input().setReplaying(false);
        const std::uint64_t hash = simulationHash(engine);
        // Setting the verdict makes watching() false, so no new hold can start, and the next scene
        // load drops the replay.
        verdict_ = hash == watched_->finalHash;
        if (*verdict_)
            log(LogLevel::Info, "Replay: the bout played as it was fought (" + std::to_string(boutSteps_) + " steps, state " +
                                    StateHash::hex(hash) + ")");
        else
            log(LogLevel::Warning, "Replay: this replay did not play as it was fought: after step " +
                                       std::to_string(boutSteps_) + " the state is " + StateHash::hex(hash) +
                                       ", the replay expects " + StateHash::hex(watched_->finalHash));
        return;
    }
    const std::optional<Session::Bout> bout = engine.session().boutIn(*engine.scene());
    if (bout && bout->over) finish(engine, *bout);
}

// Runs once per bout, as boutFinished_ stops both afterStep and add. The replay is encoded even
// without an output path, because finishedFile() offers it as well. A bout driven from outside is
// kept in finished_ but never encoded.
void BoutReplays::finish(Engine& engine, const Session::Bout& bout) {
    boutFinished_ = true;
    current_.p1 = bout.p1;
    current_.p2 = bout.p2;
    current_.state = bout.state;
    current_.difficulty = bout.difficulty;
    current_.steps = static_cast<std::uint32_t>(boutSteps_);
    current_.finalHash = simulationHash(engine);
    finished_ = current_;
    std::string error;
    if (!bout.drivenFromOutside) {
        try {
            finishedFile_ = encodeReplay(current_);
        } catch (const ReplayError& e) {
            error = e.what();
        }
    }
    if (recordTo_.empty()) return;
    if (bout.drivenFromOutside) {
        log(LogLevel::Warning, "Replay " + recordTo_.string() +
                                   " not written: the computer or an outside bot fought for a side, not a player's input");
        return;
    }
    // When encoding failed, the write is skipped and the error still holds the encoder's reason
    // for the log line below.
    if (finishedFile_ && writeFileAtomically(recordTo_, *finishedFile_, error)) {
        log(LogLevel::Info, "Replay written to " + recordTo_.string() + " (" + std::to_string(current_.steps) + " steps)");
        return;
    }
    log(LogLevel::Warning, "Replay " + recordTo_.string() + " not written: " + error);
}

Replay replayToWatch(const std::filesystem::path& file, Session& session) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw ReplayError("The replay cannot be read: " + ec.message() + ".");
    // Checked before reading, so an oversized file is never pulled into memory; one of exactly the
    // limit passes.
    if (size > kMaxReplayBytes) throw ReplayError("The replay is too large (more than 64 KiB).");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its flags alone, so this catches a
    // file that could not be opened.
    if (!in && !in.eof()) throw ReplayError("The replay cannot be read.");
    return replayToWatch(std::string_view(bytes), session);
}

// The keys are checked before the session is handed the bout, so a replay with an unknown key
// throws without touching it. An empty answer from the session means it accepted.
Replay replayToWatch(std::string_view bytes, Session& session) {
    Replay replay = decodeReplay(bytes);
    (void)replayInput(replay);  // every key known
    if (const std::string why = session.watch({replay.p1, replay.p2, replay.state, replay.difficulty, false}); !why.empty())
        throw ReplayError(why);
    return replay;
}

std::vector<ScriptEvent> replayInput(const Replay& replay) {
    std::vector<ScriptEvent> out;
    for (const ReplayEvent& r : replay.events) {
        ScriptEvent e;
        e.frame = r.step;
        e.name = r.name;
        e.phase = r.kind == Kind::KeyUp || r.kind == Kind::ButtonUp ? ScriptEvent::Phase::Up : ScriptEvent::Phase::Down;
        switch (r.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp: {
                const std::optional<Key> key = keyFromName(r.name);
                if (!key) throw ReplayError("The replay presses a key this game does not know (" + r.name + ").");
                e.kind = ScriptEvent::Kind::Key;
                e.key = *key;
                break;
            }
            case Kind::Axis:
                e.kind = ScriptEvent::Kind::Axis;
                e.value = r.value;
                break;
            case Kind::ButtonDown:
            case Kind::ButtonUp: e.kind = ScriptEvent::Kind::Button; break;
            case Kind::Click: e.kind = ScriptEvent::Kind::Click; break;
            // Skips the push at the end of the loop; beforeStep queues presses from the replay
            // itself.
            case Kind::Press: continue;  // the interface fires these itself (BoutReplays::routeInput)
            case Kind::FocusIn:
            case Kind::FocusOut:
                e = focusEvent(r.kind == Kind::FocusIn);
                // focusEvent replaced the whole event, including the step set above, so it is
                // stamped again.
                e.frame = r.step;
                break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace rb
