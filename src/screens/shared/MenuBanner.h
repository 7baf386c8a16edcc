#pragma once
// The session's banner slot as the menus use it: one bottom banner at a time.
class GameSession;

namespace menus {

// Hides and destroys the banner in the slot, then puts a new smart-size bottom banner for the
// Android banner unit into the slot and loads it.
void requestBanner(GameSession& session);
// Hides and destroys the banner in the slot, if it holds one.
void dropBanner(const GameSession& session);

}  // namespace menus
