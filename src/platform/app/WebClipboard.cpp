// The browser build's clipboard: the page's (navigator.clipboard). Browsers allow the write only
// in answer to a tap or click, which is when the game shares a result; a refusal is logged.
#include "platform/app/SdlClipboard.h"

#include <emscripten.h>

#include "platform/core/Log.h"

namespace {

// clang-format off
EM_JS(int, rb_clipboard_write, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) { console.warn("clipboard: " + e); });
    return 1;
});
// clang-format on

}  // namespace

namespace rb {

void SdlClipboard::setText(const std::string& text) {
    if (!rb_clipboard_write(text.c_str())) log("Clipboard unavailable: the page has no clipboard access");
}

}  // namespace rb
