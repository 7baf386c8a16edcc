#pragma once
// The command line of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rb {

struct Options {
    std::string scene = "mainMenu";
    bool headless = false;
    std::optional<long> frames;            // run this many frames, then stop
    float fps = 60.0f;                     // fixed frame rate of headless runs
    bool fpsCapped = false;                // --fps given: in a window, the drawn frame rate's cap
    std::uint32_t seed = 0;
    bool seeded = false;
    std::filesystem::path script;          // timed input to feed
    std::filesystem::path record;          // write the live input here
    std::filesystem::path trace;           // write a line a game step: the step and the state's hash
    std::filesystem::path replay;          // watch this replay
    std::filesystem::path replayOut;       // write each bout's replay here at its end
    std::filesystem::path dataDir;         // everything the game writes
    std::string server;                    // web-service base address for this run
    std::string p1, p2, state;             // match context for a direct start of the arena
    bool autoplay = false;                 // the computer drives fighter 1 too
    bool demo = false;                     // walk the whole road by itself
    int tournament = 0;                    // bouts per pairing of the balance report; 0: none
    std::string difficulty;                // the computer's for this run (classic, tough, champion); empty: the settings'
    std::string bot1, bot2;                // outside bots for fighter 1 and fighter 2 (commands for /bin/sh -c)
    bool fullscreen = false;
    bool mute = false;  // the null mixer even with a sound device
    int windowWidth = 1280, windowHeight = 720;
    bool windowGiven = false;  // --window was given: it wins over the remembered size
};

// Parses argv. On --help prints the options and exits 0; on a bad option or value prints one line
// and exits 2.
Options parseCommandLine(int argc, char** argv);

// The end of --help: the controls table and where the settings live.
std::string helpEpilog();

// $XDG_DATA_HOME/rallybrawl, else ~/.local/share/rallybrawl.
std::filesystem::path defaultDataDir();

}  // namespace rb
