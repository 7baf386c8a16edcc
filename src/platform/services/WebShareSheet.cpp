// The browser build's share sheet: navigator.share (the Web Share API), where the browser has it
// and accepts the text. Browsers open it only in answer to a tap or click, which is when the game
// shares a result. The promise's answer comes back through rb_share_ended.
#include "platform/services/ShareSheet.h"

#include <emscripten.h>

#include <map>
#include <utility>

namespace {

// The sheets still open, by the number the page answers with.
std::map<int, rb::ShareSheet::Done> gOpen;
int gNext = 1;

// clang-format off
EM_JS(int, rb_web_share, (int id, const char* title, const char* text, const char* url), {
    if (!navigator.share) return 0;
    const data = { title: UTF8ToString(title), text: UTF8ToString(text) };
    const link = UTF8ToString(url);
    if (link) data.url = link;
    if (navigator.canShare && !navigator.canShare(data)) return 0;
    let asked;
    try {
        asked = navigator.share(data);
    } catch (e) {
        return 0;
    }
    // 0 shared, 1 cancelled by the player, 2 failed.
    asked.then(function() { Module._rb_share_ended(id, 0); },
               function(e) { Module._rb_share_ended(id, e && e.name === 'AbortError' ? 1 : 2); });
    return 1;
});
// clang-format on

}  // namespace

namespace rb {

bool PlatformShareSheet::open(const SharedText& shared, Done done) {
    const int id = gNext++;
    if (!rb_web_share(id, shared.subject.c_str(), shared.text.c_str(), shared.url.c_str())) return false;
    gOpen.emplace(id, std::move(done));
    return true;
}

}  // namespace rb

extern "C" EMSCRIPTEN_KEEPALIVE void rb_share_ended(int id, int outcome) {
    const auto it = gOpen.find(id);
    if (it == gOpen.end()) return;
    rb::ShareSheet::Done done = std::move(it->second);
    gOpen.erase(it);
    if (done) done(outcome == 0 ? rb::ShareOutcome::Shared : outcome == 1 ? rb::ShareOutcome::Cancelled
                                                                        : rb::ShareOutcome::Failed);
}
