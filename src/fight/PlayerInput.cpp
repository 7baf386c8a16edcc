#include "fight/PlayerInput.h"

#include "platform/input/Input.h"
#include "platform/services/SettingsStore.h"

namespace {

using namespace ActionFlag;
using namespace FightRules;

// Busy with an action that the stick does not interrupt.
constexpr Mask kBusy = fisting | kicking | blocking | dying | reeling | spelling | jumping;

}  // namespace

PlayerControls PlayerInput::read(rb::Input& in) {
    // The bout's keys as the player bound them in the settings; they feed the stick's axes too.
    const rb::KeyBindings keys = rb::keyBindings();
    using A = rb::BoundAction;
    in.setAxisKeys({keys[A::Left], keys[A::Right], keys[A::Jump], rb::Key::DownArrow});
    PlayerControls c;
    c.horizontal = in.getAxis("Horizontal");
    c.vertical = in.getAxis("Vertical");
    c.fistButton = in.getButton("fist");
    c.kickButton = in.getButton("kick");
    c.blockButton = in.getButton("block");
    const auto key = [&](A a) { return PlayerControls::Key{in.getKey(keys[a]), in.getKeyDown(keys[a])}; };
    c.jump = key(A::Jump);
    c.left = key(A::Left);
    c.right = key(A::Right);
    c.fist = key(A::Fist);
    c.kick = key(A::Kick);
    c.block = key(A::Block);
    c.spell = key(A::Spell);
    return c;
}

FighterCommand PlayerInput::decide(const BoutView& view) { return commandOf(read(input_), view); }

FighterCommand PlayerInput::commandOf(const PlayerControls& in, const BoutView& v) {
    FighterCommand c;
    c.runOuts = RunOutRules::Player;
    c.stick = in.horizontal;
    c.holdGuard = in.blockButton || in.block.held;
    auto& o = c.orders;
    const bool onTheFloor = v.self.position.y < kOnTheFloorBelow;
    if (in.vertical > kStickJump && onTheFloor) o.push_back(Order::act(Action::Jump));
    const float h = in.horizontal;
    if (h == 0) {
        o.push_back(Order::act(Action::Idle, kBusy | movingforward));
    } else {
        const bool towardsOther = (h > 0) == (v.self.position.x < v.other.position.x);
        o.push_back(Order::act(towardsOther ? Action::Forward : Action::Backward, kBusy));
    }
    if (in.fistButton) o.push_back(Order::act(Action::Fist));
    if (in.kickButton) o.push_back(Order::act(Action::Kick));
    if (in.blockButton) o.push_back(Order::act(Action::Block));
    if (in.jump.pressed && onTheFloor) o.push_back(Order::act(Action::Jump));
    if (in.left.held) o.push_back(Order::push({-kArrowForce * v.frameTime, 0, 0}));
    if (in.right.held) o.push_back(Order::push({kArrowForce * v.frameTime, 0, 0}));
    if (in.fist.pressed) o.push_back(Order::act(Action::Fist));
    if (in.kick.pressed) o.push_back(Order::act(Action::Kick));
    // Held, as the button is: a key pressed during the opening taunt, or still down after a spell
    // ended the guard, guards as soon as the fighter can.
    if (in.block.held) o.push_back(Order::act(Action::Block));
    // Like the spell button, the key casts only when the spell is offered.
    if (in.spell.pressed && v.self.state.confidence >= kFullConfidence) o.push_back(Order::act(Action::Spell));
    return c;
}
