#include "platform/app/SdlWindowPlace.h"

#include <string_view>

#include <SDL.h>

#include "platform/render/GlContext.h"

namespace rb {
namespace {

ScreenBox usableArea(int display) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {};
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

bool onRealDesktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) != "offscreen";
}

ScreenBox usableAreaNear(std::optional<ScreenPoint> near) {
    if (near) {
        const SDL_Point p{near->x, near->y};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) return usableArea(i);
        }
    }
    return usableArea(0);
}

ScreenBox usableAreaOf(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    return usableArea(display < 0 ? 0 : display);
}

std::optional<FrameBorders> frameBorders(SDL_Window* window) {
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return std::nullopt;
    if (b == FrameBorders{}) return std::nullopt;  // not framed yet, or never will be
    return b;
}

void placeNewWindow(WindowSettings& ws) {
    if (!onRealDesktop()) return;
    const bool remembered = ws.x && ws.y;
    const ScreenBox usable = usableAreaNear(remembered ? std::optional(ScreenPoint{*ws.x, *ws.y}) : std::nullopt);
    if (usable.width <= 0 || usable.height <= 0) return;
    // A remembered size fitted this desktop's real borders when it was left; a new one may meet
    // large ones. Either is fitted again once the window manager has framed it.
    const FrameBorders borders = remembered ? FrameBorders{} : kAssumedBorders;
    const ScreenSize size = fitWindow({ws.width, ws.height}, usable, borders);
    ws.width = size.width;
    ws.height = size.height;
    if (remembered) return;  // the frame goes back where it was left
    const ScreenPoint corner = centredFrame(size, usable, borders);
    ws.x = corner.x;
    ws.y = corner.y;
}

void moveFrameTo(SDL_Window* window, ScreenPoint corner, const FrameBorders& borders) {
    SDL_SetWindowPosition(window, corner.x + borders.left, corner.y + borders.top);
}

}  // namespace rb
