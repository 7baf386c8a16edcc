#include "platform/app/Options.h"

#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

namespace rb {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "rallybrawl";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rallybrawl";
    return std::filesystem::current_path() / "rallybrawl-data";
}

Options parseCommandLine(int argc, char** argv) {
    Options o;
    CLI::App app{"Rallybrawl: fight for every state of the campaign map."};
    app.option_defaults()->always_capture_default();
    app.add_option("--scene", o.scene, "Scene to start in (mainMenu, privacyScene, map, charSelect, fightScene)");
    app.add_flag("--headless", o.headless, "No window, no GPU, null audio; fixed frame time; log to standard output");
    app.add_option("--frames", o.frames, "Stop after N frames (drawn frames in a window)")->check(CLI::PositiveNumber);
    auto* fpsOpt = app.add_option("--fps", o.fps, "Frame rate of headless runs; in a window, a cap on the drawn frame rate (the game still steps at 60 Hz)")
                       ->check(CLI::Range(1.0f, 1000.0f));
    auto* seedOpt = app.add_option("--seed", o.seed, "Seed of the random generator");
    app.add_option("--script", o.script, "Feed timed input from FILE (see docs/input-script.md)")->check(CLI::ExistingFile);
    app.add_option("--record", o.record, "Write the live input to FILE in the input-script format");
    app.add_option("--data-dir", o.dataDir, "Folder for preferences, logs, screenshots and analytics");
    app.add_option("--server", o.server, "Base address of the web service for this run (scheme and host)");
    app.add_option("--p1", o.p1, "Player's fighter for a direct start of fightScene (Emmerich, Marisol, Osgood, Dunmere)");
    app.add_option("--p2", o.p2, "Computer's fighter for a direct start of fightScene");
    app.add_option("--state", o.state, "State fought for in a direct start of fightScene (as the state table writes it)");
    app.add_flag("--autoplay", o.autoplay, "The computer drives the player's fighter too (attract mode)");
    app.add_flag("--demo", o.demo, "Walk the whole road from the main screen to a result and back to the map");
    app.add_option("--tournament", o.tournament, "Play N headless attract-mode bouts per pairing and print a balance table")->check(CLI::PositiveNumber);
    app.add_flag("--mute", o.mute, "No sound: the null mixer instead of the sound device");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    std::string window;
    app.add_option("--window", window, "Window size WxH, for example 1600x900");
    try {
        app.parse(argc, argv);
        if (!window.empty()) {
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 320 || h < 240 ||
                w > 16384 || h > 16384)
                throw CLI::ValidationError("--window", "expects WxH, at least 320x240, for example 1600x900");
            o.windowWidth = w;
            o.windowHeight = h;
            o.windowGiven = true;
        }
    } catch (const CLI::CallForHelp& e) {
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "rallybrawl: %s (see --help)\n", e.what());
        std::exit(2);
    }
    o.seeded = seedOpt->count() > 0;
    o.fpsCapped = fpsOpt->count() > 0;
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return o;
}

}  // namespace rb
