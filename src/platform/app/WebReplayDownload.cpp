// The browser build's replays come from its page (web/watch.js), which fetches them itself.
#include "platform/app/ReplayDownload.h"

#include "platform/replay/ReplayFile.h"

namespace rb {

bool isReplayLink(std::string_view text) { return text.starts_with("http://") || text.starts_with("https://"); }

std::string replayFileUrl(std::string_view) { throw ReplayError("The page fetches replays by their links."); }

std::string downloadReplay(std::string_view) { throw ReplayError("The page fetches replays by their links."); }

}  // namespace rb
