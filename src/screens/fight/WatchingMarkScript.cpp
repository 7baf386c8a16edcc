#include "screens/fight/WatchingMarkScript.h"

#include "data/GameSession.h"
#include "platform/app/BoutReplays.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

void WatchingMarkScript::start() {
    // The session counts a bout for nothing while a replay plays; once watched, bouts count again.
    replays_ = engine().system<rb::BoutReplays>();
    const rb::BoutReplays* replays = replays_;
    session_.run().watching = replays && replays->watching();
    const bool watching = session_.run().watching;
    if (canvas) canvas->setEnabled(watching);
    if (controls) controls->drawn = !watching;  // the watcher has no controls to see
}

void WatchingMarkScript::update() {
    if (place && resultPanel) {
        const float side = resultPanel->anchorMin.x > 0.5f ? 0.0f : 1.0f;  // away from the result
        place->anchorMin.x = place->anchorMax.x = place->pivot.x = side;
        place->anchoredPosition.x = side > 0.5f ? -kMargin : kMargin;
    }
    if (told_ || !mark || !replays_ || !replays_->verdict()) return;
    told_ = true;
    mark->text = *replays_->verdict() ? "Watched: the replay played as it was fought"
                                     : "This replay did not play as it was fought";
}
