/*
 * Plays one fighter through a child process spoken to in lines of JSON. At each step decide()
 * records the other fighter, sends the oldest record it keeps, reads an answer and turns the keys
 * held into a command by the player's own rules. The keys last accepted carry over to steps that
 * bring no answer. Failures go through giveUp(), which destroys the child, so nothing may use
 * child_ once alive_ is false.
 */
#include "fight/BotSource.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/services/ChildProcess.h"

namespace {

using Key = BotSource::Key;
using namespace ActionFlag;

constexpr struct {
    Key key;
    const char* name;
} kKeyNames[] = {{Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"}, {Key::A, "A"},
                 {Key::S, "S"},       {Key::D, "D"},         {Key::F, "F"}};

// Left is bit 0 and A is bit 3, so Right and A held together make 2 + 8 = 10. No key's bit is 0,
// which lets keysOf() use 0 for a name not found.
constexpr unsigned bit(Key k) { return 1u << static_cast<unsigned>(k); }

// In a window the bot's silence is counted in steps of 1/60 s.
constexpr long kWindowSilentSteps = static_cast<long>(BotSource::kSilentSeconds * 60);
constexpr std::size_t kQuotedAnswer = 80;  // characters of a malformed line the log shows

// Metres to the millimetre: short lines, and the same digits every run.
double millimetres(float metres) { return std::round(static_cast<double>(metres) * 1000.0) / 1000.0; }

nlohmann::json fighterJson(const FighterView& v) {
    return {{"x", millimetres(v.position.x)},       {"y", millimetres(v.position.y)},
            {"facing", v.facing},                   {"health", v.state.health},
            {"confidence", v.state.confidence},     {"action", BotSource::actionName(v.state)}};
}

}  // namespace

BotSource::BotSource(std::string command, int playernumber, bool waits, double silentSeconds)
    : command_(std::move(command)), playernumber_(playernumber), waits_(waits), silentSeconds_(silentSeconds) {
    std::string error;
    child_ = rb::ChildProcess::start(command_, error);
    if (!child_) giveUp("could not be started (" + error + ")");
}

// Defined here, where ChildProcess is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
BotSource::~BotSource() = default;

// The first match wins, so the order ranks the flags: a fighter both kicking and reeling reads as
// "hit".
const char* BotSource::actionName(const FighterState& s) {
    if (s.any(dying)) return "down";
    if (s.any(reeling)) return "hit";
    if (s.any(spelling)) return "spell";
    if (s.any(fisting)) return "fist";
    if (s.any(kicking)) return "kick";
    if (s.any(blocking)) return "block";
    if (s.any(jumping)) return "jump";
    if (s.any(movingforward | movingbackward)) return "walk";
    return "idle";
}

std::string BotSource::lineFor(long step, const FighterView& self, const FighterView& seen, float seenDistance) {
    const nlohmann::json line = {
        {"step", step}, {"distance", millimetres(seenDistance)}, {"me", fighterJson(self)}, {"foe", fighterJson(seen)}};
    return line.dump();
}

std::optional<unsigned> BotSource::keysOf(const std::string& answer) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no object and
    // so is refused below. An empty "keys" array is a good answer and gives 0, no keys held.
    const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) return std::nullopt;
    unsigned keys = 0;
    for (const nlohmann::json& k : j["keys"]) {
        if (!k.is_string()) return std::nullopt;
        const std::string name = k.get<std::string>();
        unsigned found = 0;
        for (const auto& kn : kKeyNames)
            if (name == kn.name) found = bit(kn.key);
        if (!found) return std::nullopt;
        keys |= found;
    }
    return keys;
}

void BotSource::giveUp(const std::string& why) {
    if (!alive_) return;
    alive_ = false;
    child_.reset();
    held_ = 0;
    const std::string who = std::to_string(playernumber_);
    rb::log(rb::LogLevel::Warning, "Bot of fighter " + who + " (" + command_ + ") " + why + ": fighter " + who +
                                       " stands idle for the rest of the bout");
}

// Headless: the answer to this step's line. In a window: the freshest answer that came within the
// wait, if any.
std::optional<unsigned> BotSource::answer(long step) {
    std::string line;
    const double wait = waits_ ? silentSeconds_ : kWindowWaitSeconds;
    const rb::ChildProcess::Read first = child_->readLine(line, wait);
    if (first == rb::ChildProcess::Read::Closed) {
        giveUp("exited");
        return std::nullopt;
    }
    if (first == rb::ChildProcess::Read::Timeout) {
        // In a window a missed wait is tolerated until more than 300 steps have gone by without an
        // answer: after one at step 100, step 400 still passes and step 401 does not.
        if (waits_ || step - lastAnswerStep_ > kWindowSilentSteps) giveUp("was silent for " + rb::formatFloat(static_cast<float>(waits_ ? silentSeconds_ : kSilentSeconds)) + " s");
        return std::nullopt;
    }
    // In a window answers may have queued up, so waiting lines are read on without a wait and the
    // newest counts. Headless, one line is read for each line written, which keeps answers paired
    // with steps.
    std::optional<unsigned> keys = keysOf(line);
    while (keys && !waits_ && child_->readLine(line, 0) == rb::ChildProcess::Read::Line) keys = keysOf(line);
    if (!keys) {
        giveUp("wrote a malformed line (\"" + line.substr(0, kQuotedAnswer) + "\")");
        return std::nullopt;
    }
    lastAnswerStep_ = step;
    return keys;
}

PlayerControls BotSource::controlsOf(unsigned keys, unsigned keysBefore) {
    PlayerControls c;
    const auto key = [&](Key k) {
        return PlayerControls::Key{(keys & bit(k)) != 0, (keys & bit(k)) != 0 && (keysBefore & bit(k)) == 0};
    };
    c.left = key(Key::Left);
    c.right = key(Key::Right);
    c.jump = key(Key::Up);
    c.fist = key(Key::A);
    c.kick = key(Key::S);
    c.block = key(Key::D);
    c.spell = key(Key::F);
    c.horizontal = (c.right.held ? 1.0f : 0.0f) - (c.left.held ? 1.0f : 0.0f);
    c.vertical = c.jump.held ? 1.0f : 0.0f;
    return c;
}

FighterCommand BotSource::decide(const BoutView& view) {
    seen_.push_back({view.other, view.distance});
    // At most 16 records remain after this, so at step 20 the front is step 5.
    if (seen_.size() > kSightDelaySteps + 1) seen_.pop_front();
    if (alive_) {
        // Before the bout's 15th step it sees the bout's first.
        const Seen& then = seen_.front();
        const double wait = waits_ ? silentSeconds_ : 0.0;
        using Write = rb::ChildProcess::Write;
        const Write written = child_->writeLine(lineFor(view.step, view.self, then.foe, then.distance), wait);
        // When answer() brings nothing, held_ is left alone: it has the last keys after a timeout
        // and 0 after giveUp().
        if (written == Write::Closed) giveUp("exited");
        else if (written == Write::Full) giveUp("stopped reading its input");
        else if (const std::optional<unsigned> keys = answer(view.step)) held_ = *keys;
    }
    const PlayerControls controls = controlsOf(held_, heldBefore_);
    // Set only after the controls are made; earlier, no key would ever count as newly pressed.
    heldBefore_ = held_;
    return PlayerInput::commandOf(controls, view);
}
