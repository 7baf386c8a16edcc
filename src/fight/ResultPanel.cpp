/*
 * Switches the canvases over to the result screen and writes one outcome onto it. A null element
 * is skipped, so a scene may leave any of them out.
 */
#include "fight/ResultPanel.h"

#include "platform/ui/Widgets.h"

namespace {

void enable(rb::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

}  // namespace

void ResultPanel::comeUp() const {
    enable(mainCanvas, false);
    enable(gameOverCanvas, true);
    enable(pauseCanvas, false);
    enable(controllsCanvas, false);
}

void ResultPanel::show(const fight::Outcome& outcome, int score, const std::string& pointLine) const {
    if (scoreText) scoreText->text = std::to_string(score);
    if (gameoverTitleText) gameoverTitleText->text = std::string(outcome.title);
    if (!outcome.won) {
        for (rb::Image* i : {starbg3, starbg2, starbg1, star3, star2, star1}) enable(i, false);
        enable(skull, true);
    } else {
        enable(skull, false);
        // Stars are switched off here, never on: with 2 stars star3 goes, while star1 and star2
        // keep the state they had.
        if (outcome.stars < 1) enable(star1, false);
        if (outcome.stars < 2) enable(star2, false);
        if (outcome.stars < 3) enable(star3, false);
    }
    if (pointLineText && !pointLine.empty()) pointLineText->text = pointLine;
}
