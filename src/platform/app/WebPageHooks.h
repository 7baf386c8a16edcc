#pragma once
// What the browser build's page may ask the running game, for tests and tools: the shown, active
// controls with their rectangles, the shown texts, the game's log and a few running figures.
// Nothing here changes the game; one call holds the renderer's quality rung for tools
// (rb_hold_quality_rung). The page calls the exported C functions (rb_buttons_json, rb_texts_json,
// rb_cards_json, rb_overlays_json, rb_log_json, rb_stats_json, rb_hold_quality_rung) through
// window.rallybrawl.
#include <string>

#include "platform/core/Math.h"

namespace rb {

class BoutReplays;
class LogRing;
class SceneTrace;
class Scene;
class UiSystem;

// JSON array of {"name", "kind", "x", "y", "width", "height", "drawn", "card"}: every interactive
// button, hold button and joystick that a tap on its centre reaches now (nothing covers it, such
// as a dialog's dimmed screen): its touch target in CSS pixels from the canvas's top-left, the
// rectangle drawn ({x, y, width, height}) and the name of the card it lies on (or null).
// `cssPerPixel` turns drawable pixels into CSS pixels. A shown interstitial's close button is
// listed as "InterstitialClose".
std::string shownControlsJson(Scene& scene, const UiSystem& ui, Vec2 screenPixels, float cssPerPixel);

// JSON array of {"name", "x", "y", "width", "height"}: the cards shown now (shownCards), rectangles
// as above.
std::string shownCardsJson(Scene& scene, Vec2 screenPixels, float cssPerPixel);

// JSON array of {"name", "text", "x", "y", "width", "height"}: every text drawn now (its object
// and canvas shown, not empty), rectangles as above.
std::string shownTextsJson(Scene& scene, Vec2 screenPixels, float cssPerPixel);

// JSON array of {"name", "x", "y", "width", "height"}: what is drawn over the whole interface now
// ("Banner", "Interstitial"), rectangles as above.
std::string shownOverlaysJson(Vec2 screenPixels, float cssPerPixel);

// The log the page reads back (window.rallybrawl.log()); the runner owns it.
void setPageLog(const LogRing* log);
// The trace the page reads back (window.rallybrawl.trace(): "STEP HASH" lines of the scene being
// played or watched) and the bout replays of the run; the runner owns both.
void setPageTrace(const SceneTrace* trace);
void setPageReplays(const BoutReplays* replays);
// Why the replay the page handed over cannot be watched (window.rallybrawl.replay().problem).
void setPageReplayProblem(const std::string& problem);

// Counts the frame loop reports to the page (drawn frames, game steps).
struct FrameCounts {
    long drawnFrames = 0;
    long steps = 0;
    double workSeconds = 0;  // spent in the game's steps and rendering, all frames together
};
void setFrameCounts(FrameCounts counts);

}  // namespace rb
