#pragma once
// Every file of the assets folder read whole before play, as the game will read it: JSON parsed,
// models, clips and animator controllers built, sounds decoded to their full length, pictures
// decoded, fonts opened, input scripts read. A file cut short or garbled would otherwise give an
// empty map or an invisible fighter, with the reason only in the log.
//
// The check runs on a thread of its own once the first scene (the main screen) is on screen, so
// the first frame comes as soon as before. A scene change waits for it; a damaged file ends the
// game there, or at the frame the check finishes, with one line on standard error naming the file
// and what is wrong, and exit status 1.
//
// Lifetime: an engine system, added by the runner before the first scene; the thread ends with it.
#include <atomic>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

// What is wrong with `file` (a path relative to `dir`, as the assets list names it), read whole;
// empty when it is sound.
std::string assetDamage(const std::filesystem::path& dir, std::string_view file);
// The first damaged file of `files`, said in one line ("the asset models/Marisol.json in DIR is
// damaged: ..."); empty when every file is sound.
std::string damagedAssets(const std::filesystem::path& dir, std::span<const std::string_view> files);

class AssetCheck : public EngineSystem {
public:
    static constexpr int kDamagedStatus = 1;  // the exit status of a game stopped by a damaged file

    // Checks `files` of `dir` once begun.
    AssetCheck(std::filesystem::path dir, std::vector<std::string_view> files);
    // Starts the check on a thread of its own (once; later calls do nothing).
    void begin();
    ~AssetCheck() override;
    AssetCheck(const AssetCheck&) = delete;
    AssetCheck& operator=(const AssetCheck&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the check (begun now if it was not); then the line that says what is damaged,
    // empty when nothing is.
    const std::string& result();
    // Once finished and something is damaged: the line on standard error (once); true then, and
    // the caller ends the game with kDamagedStatus.
    bool reportDamage();

    // A scene change (and the end of the run) waits for the check: no play begins with a damaged
    // file, and a run that ends sooner still says so.
    void sceneUnloading(Scene& scene) override;

private:
    std::filesystem::path dir_;
    std::vector<std::string_view> files_;
    std::string problem_;
    std::atomic<bool> finished_{false};
    bool reported_ = false;
    bool begun_ = false;
    std::thread worker_;
};

}  // namespace rb
