#include "fight/ClassicComputer.h"

namespace {

using namespace ActionFlag;
using namespace FightRules;

// What keeps each decision from acting, looked at in its turn: an earlier decision of the same
// tick may have set or cleared these.
constexpr Mask kIdleUnless = fisting | kicking | blocking | dying | reeling | movingforward | spelling |
                             movingbackward | winning;
constexpr Mask kForwardUnless = reeling | movingbackward | dying | winning;
constexpr Mask kStrikeUnless = fisting | kicking | blocking | dying | reeling | spelling | winning;
constexpr Mask kJumpUnless = fisting | blocking | dying | reeling | spelling | winning;
constexpr Mask kBlockUnless = dying | winning;
constexpr Mask kSpellUnless = fisting | blocking | dying | reeling | spelling | winning;

}  // namespace

FighterCommand ClassicComputer::decide(const BoutView& v) {
    FighterCommand c;
    c.runOuts = RunOutRules::Computer;
    const FighterState& self = v.self.state;
    auto& o = c.orders;
    // Its step towards the player is helped along by a push.
    if (self.any(movingforward)) {
        const float towards = v.self.position.x > v.other.position.x ? -1.0f : 1.0f;
        o.push_back(Order::push({towards * kStepForce * v.frameTime, 0, 0}));
    }
    o.push_back(Order::act(Action::Idle, kIdleUnless));
    if (v.distance > kApproachDistance) o.push_back(Order::act(Action::Forward, kForwardUnless));
    o.push_back(Order::act(Action::Fist, kStrikeUnless).after(kFistCooldown).announcing("AI FIST"));
    o.push_back(Order::act(Action::Kick, kStrikeUnless).after(kKickCooldown).announcing("AI KICK"));
    o.push_back(Order::act(Action::Jump, kJumpUnless).after(kJumpCooldown));
    // The block's cool-down is drawn whether or not the player is striking.
    o.push_back(Order::act(Action::Block, kBlockUnless).after(kBlockCooldown).onlyIf(v.other.state.any(striking)));
    // The spell's is drawn only at full confidence.
    if (self.confidence >= kFullConfidence) o.push_back(Order::act(Action::Spell, kSpellUnless).after(kSpellCooldown));
    return c;
}
