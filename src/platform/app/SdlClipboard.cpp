/*
 * Hands text to SDL's clipboard; when SDL refuses, its error is logged and the caller is not told.
 */
#include "platform/app/SdlClipboard.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace rb {

void SdlClipboard::setText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) log(LogLevel::Warning, std::string("Clipboard unavailable: ") + SDL_GetError());
}

}  // namespace rb
