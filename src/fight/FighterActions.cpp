/*
 * Runs each fighter action from one table row, turning a state and an action into a changed state
 * and an ordered list of events for the caller to play. entry() picks the row, refuses() tests its
 * mask, and perform() walks its fields and calls its hooks, which may change the state or add
 * events of their own. Variants come from the shared random generator, so the number and order of
 * draws matter: adding, dropping or moving one changes what later draws return. keepStepping
 * stands apart and only restamps and replays a step.
 */
#include "fight/FighterActions.h"

#include <algorithm>
#include <array>

#include "platform/core/Random.h"

namespace {

using namespace ActionFlag;
using namespace FightRules;
using Start = FighterActions::Start;
using S = FighterState;

// Spells and jumps go on through the other actions; a fighter that has won stays won.
constexpr Mask kAirAndWon = spelling | jumping | winning;
// Cannot be 0, because a top of 0 is a real range with one variant, as in "hithead 0".
constexpr std::int32_t kNoVariants = -1;

// Both ends are included: the 1 is added because range() leaves out its upper end, so draw(0, 8)
// can give 8.
int draw(int from, int to) { return rb::Random::range(from, to + 1); }
std::string variant(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

FighterEvent event(FighterEvent::Kind kind, std::string text = {}) {
    FighterEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}
FighterEvent logLine(std::string text) { return event(FighterEvent::Kind::Log, std::move(text)); }

void logIdle(S&, const ActionContext&, FighterEvents& out) { out.push_back(logLine("**SETTING idle")); }
void logForward(S&, const ActionContext&, FighterEvents& out) {
    out.push_back(logLine("Yes Forwarding"));
    out.push_back(logLine("Play forward animation"));
}
// A punch starts one variant at once and blends into a second.
void firstFist(S&, const ActionContext&, FighterEvents& out) {
    // This draw comes before the one perform() makes for the blend, so a punch takes two draws,
    // and both may give the same variant.
    out.push_back(event(FighterEvent::Kind::Play, variant("fist ", draw(0, maxFists))));
}
void logFist(S&, const ActionContext&, FighterEvents& out) { out.push_back(logLine("Fist 8")); }
// Both limits are strict: at exactly 1.7 the kick is a medium one, at exactly 2.3 a far one. The
// far kick's log line lands ahead of its animation, because perform() adds that event after this
// returns.
std::string kickByDistance(const ActionContext& c, FighterEvents& out) {
    if (c.distance < kNearKickDistance) return variant("nearkick ", draw(0, maxNearKick));
    if (c.distance < kMedKickDistance) return variant("medkick ", draw(0, maxMedKick));
    std::string state = variant("farkick ", draw(0, maxFarKick));
    out.push_back(logLine("****Kicking " + state));
    return state;
}
void pushUp(S&, const ActionContext&, FighterEvents& out) {
    FighterEvent e = event(FighterEvent::Kind::Push);
    e.force = {0, kJumpForceUp, 0};
    out.push_back(e);
}
// The projectile leaves the right hand; the spell's scene sound plays.
void castFromTheHand(S&, const ActionContext&, FighterEvents& out) {
    out.push_back(event(FighterEvent::Kind::CastSpell));
    FighterEvent sound = event(FighterEvent::Kind::SceneSound);
    sound.index = SceneSound::kSpellCast;
    out.push_back(sound);
    // This number is drawn for the log alone. perform() draws the animation's variant afterwards,
    // so the two can differ, and removing this line would shift the later draws.
    out.push_back(logLine("******ANIMATIONG: spell " + std::to_string(draw(0, maxSpell))));
}
// Stops at 0: confidence 100 becomes 60, and 25 becomes 0. Nothing in the table refuses a cast for
// low confidence, so that test belongs to the caller.
void payForTheSpell(S& s, const ActionContext&, FighterEvents&) { s.confidence = std::max(0, s.confidence - kSpellCost); }
void logDie(S&, const ActionContext& c, FighterEvents& out) {
    out.push_back(logLine(std::string(c.name) + "**********DIE CALLED"));
}

// Rows must stand in the order of the Action enum, since entry() indexes by its value. A row whose
// own flag also refuses it cannot run again until that flag is cleared: a second punch is refused
// while fisting is set. Taunts and hits have an empty refusal mask and so can restart at any time.
const std::array<FighterActions::Entry, 14>& table() {
    static const std::array<FighterActions::Entry, 14> kTable = {{
        // announce, refused by, sets, keeps, animation, variants, start, blend, stamp, counter, sound, before, after, state
        {nullptr, idling | winning, idling, winning, "idle ", maxIdles, Start::Blend, kQuickBlendSeconds,
         &S::timeSinceLastIdle, nullptr, std::nullopt, logIdle, nullptr, nullptr},
        {nullptr, 0, 0, kActions, "idle ", maxIdles, Start::Blend, kIdleSwitchBlendSeconds, &S::timeSinceLastIdle,
         nullptr, std::nullopt, nullptr, nullptr, nullptr},
        {"Forwarding", movingforward, movingforward, kAirAndWon, "forward", kNoVariants, Start::AtOnce, 0,
         &S::timeSinceLastForward, nullptr, std::nullopt, logForward, nullptr, nullptr},
        {nullptr, movingbackward, movingbackward, kAirAndWon, "backward", kNoVariants, Start::AtOnce, 0,
         &S::timeSinceLastBackward, nullptr, std::nullopt, nullptr, nullptr, nullptr},
        {nullptr, winning | fisting, fisting, kAirAndWon, "fist ", maxFists, Start::Blend, kQuickBlendSeconds,
         &S::timeSinceLastFist, &S::fists, SoundKind::Fist, firstFist, logFist, nullptr},
        {nullptr, winning | kicking, kicking, kAirAndWon, "", kNoVariants, Start::Blend, kQuickBlendSeconds,
         &S::timeSinceLastKick, &S::kicks, SoundKind::Kick, nullptr, nullptr, kickByDistance},
        {nullptr, jumping, jumping, fisting | kAirAndWon, "jump", kNoVariants, Start::AtOnce, 0, &S::timeSinceLastJump,
         &S::jumps, SoundKind::Jump, pushUp, nullptr, nullptr},
        {nullptr, winning | blocking, blocking, jumping | winning, "block ", maxBlocks, Start::AtOnce, 0,
         &S::timeSinceLastBlock, &S::blocks, SoundKind::Block, nullptr, nullptr, nullptr},
        {nullptr, winning | spelling, spelling, jumping | winning, "spell ", maxSpell, Start::Blend, kQuickBlendSeconds,
         &S::timeSinceLastSpell, &S::spells, std::nullopt, castFromTheHand, payForTheSpell, nullptr},
        {nullptr, 0, taunting, winning, "taunt ", maxTaunts, Start::AtOnce, 0, &S::timeSinceLastTaunt, nullptr,
         SoundKind::Taunt, nullptr, nullptr, nullptr},
        {nullptr, winning, winning, 0, "victory ", maxWin, Start::AtOnce, 0, &S::timeSinceLastWin, nullptr,
         SoundKind::Win, nullptr, nullptr, nullptr},
        {nullptr, dying, dying, winning, "die ", maxDie, Start::AtOnce, 0, &S::timeSinceLastDie, nullptr, SoundKind::Die,
         logDie, nullptr, nullptr},
        {nullptr, 0, beinghitonhead, winning, "hithead ", maxHitHead, Start::AtOnce, 0, &S::timeSinceLastHitHead,
         nullptr, SoundKind::Hit, nullptr, nullptr, nullptr},
        {nullptr, 0, beinghitonbody, winning, "hitbody ", maxHitBody, Start::AtOnce, 0, &S::timeSinceLastHitBody,
         nullptr, SoundKind::Hit, nullptr, nullptr, nullptr},
    }};
    return kTable;
}

}  // namespace

const FighterActions::Entry& FighterActions::entry(Action a) { return table()[static_cast<std::size_t>(a)]; }

// Looks at flags only; distance, timing and confidence play no part.
bool FighterActions::refuses(const FighterState& state, Action a) { return state.any(entry(a).refusedBy); }

ActionOutcome FighterActions::perform(FighterState& s, Action a, const ActionContext& context) {
    const Entry& e = entry(a);
    ActionOutcome out;
    // Logged even when the action is then refused, so a refused outcome can still carry an event.
    if (e.announce) out.events.push_back(logLine(e.announce));
    if (refuses(s, a)) return out;
    out.ran = true;
    if (e.counter) ++(s.*e.counter);
    // Its own flag set, the kept ones as they are, every other action flag cleared; bouncing stays.
    const Mask keep = static_cast<Mask>(e.keeps | static_cast<Mask>(~kActions));
    // For example, a block begun while kicking and jumping clears kicking, keeps jumping and sets
    // blocking.
    s.flags = static_cast<Mask>((s.flags & keep) | e.sets);
    if (e.before) e.before(s, context, out.events);
    // A chooser goes first, then a drawn variant, then the plain name. The kick's row has an empty
    // animation, so it depends on its chooser for a state to start.
    const std::string state = e.chooseState              ? e.chooseState(context, out.events)
                              : e.maxVariant != kNoVariants ? variant(e.animation, draw(0, e.maxVariant))
                                                            : std::string(e.animation);
    FighterEvent animate = event(e.start == Start::AtOnce ? FighterEvent::Kind::Play : FighterEvent::Kind::CrossFade, state);
    animate.seconds = e.start == Start::AtOnce ? 0.0f : e.blendSeconds;
    out.events.push_back(std::move(animate));
    // Written without a null test, unlike the counter, so every row must name a stamp.
    s.*e.stamp = context.now;
    if (e.sound) {
        FighterEvent sound = event(FighterEvent::Kind::Sound);
        sound.sound = *e.sound;
        out.events.push_back(sound);
    }
    // Runs last, so the hook sees the new flags and stamp, and its events follow the animation and
    // the sound.
    if (e.after) e.after(s, context, out.events);
    return out;
}

// Skips the refusal test and leaves flags and counters alone. The row's animation is played as it
// stands, so this suits only rows with a full state name, such as "forward"; a prefix like "fist "
// would lack its number.
FighterEvents FighterActions::keepStepping(FighterState& s, Action step, float now) {
    s.*entry(step).stamp = now;
    return {event(FighterEvent::Kind::Play, entry(step).animation)};
}
