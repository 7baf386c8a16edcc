/*
 * Adds up the electoral votes of the states each party leads and draws them as two fills with
 * their numbers. Each late update first fits the bar to the screen, then takes a fresh tally of
 * the session's states and redraws only when it differs from the tally last drawn.
 */
#include "screens/map/ElectoralBarScript.h"

#include <string>

#include "data/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

ElectoralBarScript::Tally ElectoralBarScript::tally(const std::array<std::shared_ptr<State>, rbdata::kStateCount>& states) {
    Tally t;
    std::array<bool, rbdata::kStateCount> counted{};
    for (const auto& s : states) {
        if (!s) continue;
        const int i = rbdata::stateIndex(s->name);
        if (i < 0 || counted[static_cast<std::size_t>(i)]) continue;
        counted[static_cast<std::size_t>(i)] = true;
        const int votes = rbdata::kElectoralVotes[static_cast<std::size_t>(i)];
        // The leader takes all of a state's votes: 3 wins to 2 counts the same as 3 to 0.
        if (s->republicanCount > s->democraticCount)
            t.republican += votes;
        else if (s->democraticCount > s->republicanCount)
            t.democratic += votes;
    }
    return t;
}

void ElectoralBarScript::lateUpdate() {
    fitToScreen();
    const Tally now = tally(session_.campaign().states);
    // The first tally is always drawn, even 0 to 0, because shown_ starts at -1 and no tally is
    // negative.
    if (now != shown_) show(now);
}

void ElectoralBarScript::fitToScreen() {
    if (!bar) return;
    const auto* rect = bar->getComponent<rb::RectTransform>();
    const rb::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const rb::Vec2 screen = engine().screenSize();
    // Dividing by the scale gives reference pixels, the unit of both limits: 600 screen pixels at
    // scale 2 are 300, just enough for the full label.
    const float width = rect->screenRect(screen).size().x / canvas->scaleFactor(screen);
    bar->setActive(width >= kMinWidth);
    const std::string wins = std::to_string(rbdata::kElectoralVotesMajority);
    if (majority) majority->text = width >= kFullLabelWidth ? wins + " to win" : wins;
}

void ElectoralBarScript::show(const Tally& t) {
    shown_ = t;
    // The two fills meet the same mark: 268 of 535 from either end lies within a tenth of a
    // percent of the middle, closer than the mark is wide.
    const float total = static_cast<float>(rbdata::kElectoralVotesTotal);
    if (republicanFill) republicanFill->anchorMax.x = static_cast<float>(t.republican) / total;
    // This fill grows leftwards, so its left edge moves: 107 of 535 votes is 0.2, which puts the
    // edge at 0.8.
    if (democraticFill) democraticFill->anchorMin.x = 1 - static_cast<float>(t.democratic) / total;
    if (republicanVotes) republicanVotes->text = std::to_string(t.republican);
    if (democraticVotes) democraticVotes->text = std::to_string(t.democratic);
}
