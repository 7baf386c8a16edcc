#pragma once
// The result screen of a bout as the director's scene data gives it: the four canvases, the title,
// the score, the line that says where the point went, the three stars with their backgrounds and
// the skull. The director makes one when the bout ends and shows the outcome on it; the elements
// belong to the arena scene.
#include <string>

#include "fight/FightResult.h"

namespace rb {
class Canvas;
class Image;
class Text;
}  // namespace rb

struct ResultPanel {
    rb::Canvas* mainCanvas = nullptr;
    rb::Canvas* gameOverCanvas = nullptr;
    rb::Canvas* pauseCanvas = nullptr;
    rb::Canvas* controllsCanvas = nullptr;
    rb::Text* scoreText = nullptr;
    rb::Text* gameoverTitleText = nullptr;
    rb::Text* pointLineText = nullptr;
    rb::Image* star1 = nullptr;
    rb::Image* star2 = nullptr;
    rb::Image* star3 = nullptr;
    rb::Image* starbg1 = nullptr;
    rb::Image* starbg2 = nullptr;
    rb::Image* starbg3 = nullptr;
    rb::Image* skull = nullptr;

    // The result screen takes the place of the bout's overlay, controls and pause screen.
    void comeUp() const;
    // The score in decimal digits, the title, and the stars of a win (their backgrounds as they
    // are) or the skull of a loss (no stars, no backgrounds); `pointLine` where the point went
    // (nothing is written when it is empty).
    void show(const fight::Outcome& outcome, int score, const std::string& pointLine) const;
};
