/*
 * Turns an action into changes on a fighter by reading a constant table, so that a punch and a
 * fall share one path. perform() tests the entry's refusal mask against the fighter's flags,
 * rewrites those flags, then starts the animation and stamps the time. The flags it leaves are
 * what the next request is tested against. Members are reached through member pointers, so one
 * table serves whichever fighter is passed in. Two orders must hold: table rows follow the Action
 * enumerators, and the flag list follows the ActionFlag bits.
 */
#include "fight/FighterActions.h"

#include <array>

#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "fight/SpellCaster.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {

using namespace ActionFlag;
using Start = FighterActions::Start;

constexpr float kQuickBlend = 0.1f;       // seconds
constexpr float kIdleSwitchBlend = 0.25f;  // seconds
// Both limits are exclusive: at exactly 1.7 the kick is a medium one, and at exactly 2.3 a far
// one.
constexpr float kNearKickDistance = 1.7f;  // metres
constexpr float kMedKickDistance = 2.3f;   // metres
constexpr float kJumpForceUp = 200.0f;
constexpr int kSpellCost = 40;
// Spells and jumps go on through the other actions; a fighter that has won stays won.
constexpr Mask kAirAndWon = spelling | jumping | winning;

// Both ends are included, because the engine's range stops before its upper bound: draw(0, 3) can
// give 0, 1, 2 or 3. A maximum in the table is therefore the highest variant number, not the
// number of variants.
int draw(int from, int to) { return rb::Random::range(from, to + 1); }
std::string variant(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

// The hooks reach into the fighter, so they live in the class that PlayerScript befriends.
struct FighterActionHooks {
    static void logIdle(PlayerScript&) { rb::log("**SETTING idle"); }
    static void logForward(PlayerScript&) {
        rb::log("Yes Forwarding");
        rb::log("Play forward animation");
    }
    // A punch starts one variant at once and blends into a second.
    static void firstFist(PlayerScript& p) { p.anim->play(variant("fist ", draw(0, p.maxFists))); }
    static void logFist(PlayerScript&) { rb::log("Fist 8"); }
    // Picks the kick when it starts, from the distance at that moment: 1.5 gives a "nearkick", 2.0
    // a "medkick" and 2.5 a "farkick", each with its own variant range. The fighter must have its
    // controller script by then.
    static std::string kickByDistance(PlayerScript& p) {
        const float d = p.gameControllerScript->getPlayerDistance();
        if (d < kNearKickDistance) return variant("nearkick ", draw(0, p.maxNearKick));
        if (d < kMedKickDistance) return variant("medkick ", draw(0, p.maxMedKick));
        std::string state = variant("farkick ", draw(0, p.maxFarKick));
        rb::log("****Kicking " + state);
        return state;
    }
    static void pushUp(PlayerScript& p) { p.anim->addForce({0, kJumpForceUp, 0}); }
    // The projectile leaves the right hand and remembers who cast it.
    static void castFromTheHand(PlayerScript& p) {
        // A skeleton without a matching hand bone casts from the fighter's own position.
        const rb::Vec3 hand = p.rightHandBone ? p.rightHandBone->position() : p.transform().position();
        // The caster is recorded on the projectile because HitResolution compares it with the
        // fighter touched and ignores a match. When castSpell returns null there is nothing to
        // tag, but the sound, the animation and the cost still follow.
        if (rb::GameObject* orb = p.gameControllerScript->castSpell(hand, p.isFacingRight()))
            orb->addComponent<SpellCaster>().caster = &p;
        p.sounds.playSceneSound(SceneSound::kSpellCast);
        rb::log("******ANIMATIONG: spell " + std::to_string(draw(0, p.maxSpell)));
    }
    // The cost stops at zero: 100 leaves 60, while 30 leaves 0. It is the spell's after hook, so a
    // refused spell costs nothing.
    static void payForTheSpell(PlayerScript& p) { p.confidence = std::max(0, p.confidence - kSpellCost); }
    static void logDie(PlayerScript& p) { rb::log(p.gameObject().name() + "**********DIE CALLED"); }

    // Rows are found by position alone, so a new Action needs its row at the same place and a
    // larger array size. Swapping two rows would compile and silently exchange two actions.
    static const std::array<FighterActions::Entry, 14>& table() {
        using P = PlayerScript;
        using H = FighterActionHooks;
        static const std::array<FighterActions::Entry, 14> kTable = {{
            // announce, refused by, sets, keeps, animation, variants, start, blend, stamp, counter, sound, before, after, state
            {nullptr, idling | winning, idling, winning, "idle ", &P::maxIdles, Start::Blend, kQuickBlend,
             &P::timeSinceLastIdle, nullptr, std::nullopt, &H::logIdle, nullptr, nullptr},
            {nullptr, 0, 0, kAll, "idle ", &P::maxIdles, Start::Blend, kIdleSwitchBlend, &P::timeSinceLastIdle, nullptr,
             std::nullopt, nullptr, nullptr, nullptr},
            {"Forwarding", movingforward, movingforward, kAirAndWon, "forward", nullptr, Start::AtOnce, 0,
             &P::timeSinceLastForward, nullptr, std::nullopt, &H::logForward, nullptr, nullptr},
            {nullptr, movingbackward, movingbackward, kAirAndWon, "backward", nullptr, Start::AtOnce, 0,
             &P::timeSinceLastBackward, nullptr, std::nullopt, nullptr, nullptr, nullptr},
            {nullptr, winning | fisting, fisting, kAirAndWon, "fist ", &P::maxFists, Start::Blend, kQuickBlend,
             &P::timeSinceLastFist, &P::fists, SoundKind::Fist, &H::firstFist, &H::logFist, nullptr},
            {nullptr, winning | kicking, kicking, kAirAndWon, "", nullptr, Start::Blend, kQuickBlend,
             &P::timeSinceLastKick, &P::kicks, SoundKind::Kick, nullptr, nullptr, &H::kickByDistance},
            {nullptr, jumping, jumping, fisting | kAirAndWon, "jump", nullptr, Start::AtOnce, 0, &P::timeSinceLastJump,
             &P::jumps, SoundKind::Jump, &H::pushUp, nullptr, nullptr},
            {nullptr, winning | blocking, blocking, jumping | winning, "block ", &P::maxBlocks, Start::AtOnce, 0,
             &P::timeSinceLastBlock, &P::blocks, SoundKind::Block, nullptr, nullptr, nullptr},
            {nullptr, winning | spelling, spelling, jumping | winning, "spell ", &P::maxSpell, Start::Blend, kQuickBlend,
             &P::timeSinceLastSpell, &P::spells, std::nullopt, &H::castFromTheHand, &H::payForTheSpell, nullptr},
            {nullptr, 0, taunting, winning, "taunt ", &P::maxTaunts, Start::AtOnce, 0, &P::timeSinceLastTaunt, nullptr,
             SoundKind::Taunt, nullptr, nullptr, nullptr},
            {nullptr, winning, winning, 0, "victory ", &P::maxWin, Start::AtOnce, 0, &P::timeSinceLastWin, nullptr,
             SoundKind::Win, nullptr, nullptr, nullptr},
            {nullptr, dying, dying, winning, "die ", &P::maxDie, Start::AtOnce, 0, &P::timeSinceLastDie, nullptr,
             SoundKind::Die, &H::logDie, nullptr, nullptr},
            {nullptr, 0, beinghitonhead, winning, "hithead ", &P::maxHitHead, Start::AtOnce, 0, &P::timeSinceLastHitHead,
             nullptr, SoundKind::Hit, nullptr, nullptr, nullptr},
            {nullptr, 0, beinghitonbody, winning, "hitbody ", &P::maxHitBody, Start::AtOnce, 0, &P::timeSinceLastHitBody,
             nullptr, SoundKind::Hit, nullptr, nullptr, nullptr},
        }};
        return kTable;
    }

    // Returns false with the fighter unchanged when the action is refused. That matters for
    // commands repeated on every tick: a second Idle neither restarts the animation nor renews the
    // stamp that idle switching waits on.
    static bool perform(PlayerScript& p, Action a) {
        const FighterActions::Entry& e = FighterActions::entry(a);
        if (e.announce) rb::log(e.announce);
        if (FighterActions::refuses(p, a)) return false;
        if (e.counter) ++(p.*e.counter);
        // Each flag is set, kept or cleared, and setting comes first. A punch during a forward
        // step in mid-air sets fisting, keeps jumping and clears movingforward. SwitchIdles sets
        // nothing and keeps the full mask, so it changes the animation without touching a flag.
        for (int bit = 0; bit < kCount; ++bit) {
            const Mask m = static_cast<Mask>(1 << bit);
            if (e.sets & m) p.*FighterActions::flag(bit) = true;
            else if (!(e.keeps & m)) p.*FighterActions::flag(bit) = false;
        }
        // The flags are already the new ones here. The punch relies on running before the
        // animation: its hook starts a variant at once, and the cross-fade below then blends out
        // of it.
        if (e.before) e.before(p);
        // A chooser takes precedence over a variant range, and a row with neither uses its
        // animation name as it stands, as "jump" does.
        const std::string state = e.chooseState ? e.chooseState(p)
                                  : e.maxVariant ? variant(e.animation, draw(0, p.*e.maxVariant))
                                                 : std::string(e.animation);
        if (e.start == Start::AtOnce) p.anim->play(state);
        else p.anim->crossFade(state, e.blendSeconds);
        // The stamp is the moment of the start, not an elapsed time, whatever the field's name
        // suggests. hasRunOut() adds a duration to it and compares the sum with now().
        p.*e.stamp = p.now();
        if (e.sound) p.sounds.playGroup(*e.sound, p.isFemale());
        if (e.after) e.after(p);
        return true;
    }
};

const FighterActions::Entry& FighterActions::entry(Action a) {
    return FighterActionHooks::table()[static_cast<std::size_t>(a)];
}

bool FighterActions::perform(PlayerScript& fighter, Action a) { return FighterActionHooks::perform(fighter, a); }

// One shared bit is enough to refuse. Fist is refused by winning and fisting, 4096 + 1 = 4097; a
// kicking fighter has bit 2 set, 2 & 4097 is 0, and the punch goes ahead.
bool FighterActions::refuses(const PlayerScript& fighter, Action a) { return (flagsOf(fighter) & entry(a).refusedBy) != 0; }

bool PlayerScript::*FighterActions::flag(int bit) {
    // The position in this list is the bit number, from fisting at 0 to winning at 12. The index
    // is not checked, so callers must stay below kCount.
    static bool PlayerScript::*const kFlags[kCount] = {
        &PlayerScript::fisting,        &PlayerScript::kicking,        &PlayerScript::idling,
        &PlayerScript::blocking,       &PlayerScript::dying,          &PlayerScript::beinghitonbody,
        &PlayerScript::beinghitonhead, &PlayerScript::movingforward,  &PlayerScript::movingbackward,
        &PlayerScript::taunting,       &PlayerScript::spelling,       &PlayerScript::jumping,
        &PlayerScript::winning};
    return kFlags[bit];
}

ActionFlag::Mask FighterActions::flagsOf(const PlayerScript& fighter) {
    // Builds the mask afresh from the fighter's bools, which remain the only record. Idling and
    // jumping together give 4 + 2048 = 2052.
    Mask m = 0;
    for (int bit = 0; bit < kCount; ++bit)
        if (fighter.*flag(bit)) m = static_cast<Mask>(m | (1 << bit));
    return m;
}
