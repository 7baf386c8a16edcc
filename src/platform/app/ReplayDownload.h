#pragma once
// A replay fetched by its link (--replay https://.../r/ID): the page's address names the replay,
// and the web service beside it serves its file. The desktop fetches it at once, before the game
// starts, with a time limit; the browser's page fetches its own.
#include <string>
#include <string_view>

namespace rb {

inline constexpr double kReplayDownloadSeconds = 30;

// True for an address (http:// or https://) rather than a file.
bool isReplayLink(std::string_view text);
// The address of the replay's file for a link: a page (.../r/ID, or a page with ?replay=ID) or
// the file's own address (.../webapps/games/rallybrawl/replays/ID). Throws ReplayError for an
// address that names no replay.
std::string replayFileUrl(std::string_view link);
// The file's bytes. Throws ReplayError with a sentence for the player: no such replay (404), an
// answer other than the file, no answer, or more than a replay may hold.
std::string downloadReplay(std::string_view link);

}  // namespace rb
