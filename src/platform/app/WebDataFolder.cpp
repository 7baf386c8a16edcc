/*
 * Notices changes to the data folder's files and then asks the page to sync, through its
 * rbSyncData hook if it has one. syncIfChanged compares a fresh signature with the last one, so a
 * call with nothing changed costs a directory listing and no sync.
 */
#include "platform/app/WebDataFolder.h"

#include <emscripten.h>

#include <functional>

namespace {

// clang-format off
EM_JS(void, rb_data_sync, (), {
    if (Module.rbSyncData) Module.rbSyncData();
});
// clang-format on

bool watched(const std::filesystem::path& file) {
    const auto ext = file.extension();
    // A change to files of these kinds alone does not ask for a sync.
    return ext != ".log" && ext != ".jsonl" && ext != ".png";
}

}  // namespace

namespace rb {

// The folder as found counts as already synced. signature reads dir_, so dir_ has to be
// initialised before written_.
WebDataFolder::WebDataFolder(std::filesystem::path dir) : dir_(std::move(dir)), written_(signature()) {}

std::uint64_t WebDataFolder::signature() const {
    std::uint64_t sig = 0;
    std::error_code ec;
    // With the error code form, a folder that cannot be opened gives 0 and does not throw.
    // Subfolders are not looked into.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        if (!entry.is_regular_file(ec) || !watched(entry.path())) continue;
        const auto size = entry.file_size(ec);
        const auto stamp = entry.last_write_time(ec).time_since_epoch().count();
        const std::uint64_t h = std::hash<std::string>{}(entry.path().filename().string()) ^
                                (static_cast<std::uint64_t>(size) * 1000003u) ^ static_cast<std::uint64_t>(stamp);
        sig = sig * 31 + h;
    }
    return sig;
}

void WebDataFolder::syncIfChanged() {
    const std::uint64_t now = signature();
    if (now == written_) return;
    written_ = now;
    rb_data_sync();
}

}  // namespace rb
