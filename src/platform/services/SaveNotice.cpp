/*
 * Turns a store's save failure into one line for the player; progress is asked about first and so
 * wins when both stores fail, and an absent store counts as no failure.
 */
#include "platform/services/SaveNotice.h"

#include <cstdlib>
#include <string_view>

#include "platform/services/PrefStore.h"
#include "platform/services/SettingsStore.h"

namespace rb {

std::string shortFolderName(const std::filesystem::path& folder) {
    const std::string path = folder.lexically_normal().string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    std::string h = std::filesystem::path(home).lexically_normal().string();
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (h == "/") return path;
    if (path == h) return "~";
    // The slash check keeps neighbours apart: with home /home/me, /home/me/x becomes ~/x but
    // /home/me2/x stays whole.
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/') return "~" + path.substr(h.size());
    return path;
}

std::string saveFailureNotice() {
    if (const PrefStore* p = prefs(); p && !p->saveFailure().empty())
        return "Progress cannot be saved in " + shortFolderName(p->file().parent_path());
    if (const SettingsStore* s = settingsStore(); s && !s->saveFailure().empty())
        return "Settings cannot be saved in " + shortFolderName(s->file().parent_path());
    return {};
}

}  // namespace rb
