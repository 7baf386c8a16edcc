#pragma once
// Where a badge drawn over the interface (the frame counter, a notice) can sit without covering a
// control or what the scene marks KeepClear: the rectangles of those shown now, and the first of a
// badge's places that overlaps none of them.
#include <vector>

#include "platform/ui/Widgets.h"

namespace rb {

class Scene;

// The screen rectangles of the buttons, hold buttons and sticks shown now (greyed ones too: they
// still look like buttons), but for the covers behind dialogs that catch the taps around them.
std::vector<Rect> controlRects(const Scene& scene, Vec2 screen);
// What a notice must never cover: the controls shown now (a dialog that opens moves the notices
// off its buttons at once) and the KeepClear elements whose parent shows.
std::vector<Rect> keptClearRects(const Scene& scene, Vec2 screen);
// True when `r` covers the whole screen: a dialog's cover, not a button to keep clear.
bool coversScreen(const Rect& r, Vec2 screen);
// True when the two rectangles share more than an edge.
bool overlaps(const Rect& a, const Rect& b);
// The first of `places` that overlaps none of `avoid`; the first place when each does.
Rect firstClear(const std::vector<Rect>& places, const std::vector<Rect>& avoid);

// The frame counter's box (`ppp` pixels per point): the top-left corner, else the first other
// corner (top-right, bottom-left, bottom-right) clear of the controls.
Rect fpsCounterRect(Vec2 screen, float ppp, const std::vector<Rect>& avoid);
// A notice of `size` pixels: centred along the top edge, else along the bottom edge, else further
// along either edge, then row by row further in from both, the first place clear of what it must
// avoid (the centre of the top edge when the screen has none).
Rect noticeRect(Vec2 screen, float ppp, Vec2 size, const std::vector<Rect>& avoid);
// A one-line notice `width` pixels wide (the line that saving fails), placed as noticeRect places
// it; where nothing is clear at that width, it is made shorter (the caller cuts its text to fit).
Rect edgeNoticeRect(Vec2 screen, float ppp, float width, const std::vector<Rect>& avoid);

}  // namespace rb
