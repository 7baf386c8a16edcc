/*
 * Builds an Options from argv: CLI11 does the parsing, and validators made here word the refusals
 * as one short line. A scan for options lacking their value comes before the parse, and the window
 * size is split and checked after it. Values land directly in the struct's members, so a member
 * whose option is absent keeps its initial value; whether seed and frame rate were given is read
 * afterwards from the option counts. Bad input ends the process with status 2 instead of
 * returning.
 */
#include "platform/app/Options.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <CLI/CLI.hpp>

#include "platform/app/ControlsTable.h"

namespace rb {
namespace {

// A value as the messages quote it: a long one is cut, so that the message stays one short line.
std::string clipped(const std::string& v) {
    // The dots count towards the limit: a 30-character value becomes its first 21 characters and
    // three dots, 24 in all.
    constexpr std::size_t kLongest = 24;
    return v.size() <= kLongest ? v : v.substr(0, kLongest - 3) + "...";
}

// A whole number in [lo, hi], said in words a player reads at a glance (no 300-digit bounds).
CLI::Validator wholeNumber(long long lo, long long hi, const std::string& words) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message.
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            long long n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The number must fill the whole text: "12x" stops before the end, and an empty value
            // or one too large for long long sets ec. from_chars also takes no plus sign or
            // leading space.
            if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return "expects " + words + ", not " + clipped(v);
            return {};
        },
        "");
}

CLI::Validator numberBetween(double lo, double hi, const std::string& words) {
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // Asked as "not within" rather than "below or above" because strtod also reads "nan",
            // for which both comparisons are false, and which is thus refused.
            if (v.empty() || *end != '\0' || !(d >= lo && d <= hi)) return "expects " + words + ", not " + clipped(v);
            return {};
        },
        "");
}

const CLI::Validator kWebAddress(
    [](std::string& v) -> std::string {
        // A host must follow the scheme at once: a scheme alone, or one followed by a third slash,
        // is refused. Nothing past the host's first character is checked.
        for (std::string_view scheme : {"http://", "https://"})
            if (v.rfind(scheme, 0) == 0 && v.size() > scheme.size() && v[scheme.size()] != '/') return {};
        return "expects an http:// or https:// address, for example http://localhost:8080, not " + clipped(v);
    },
    "");

const CLI::Validator kExistingFile(
    [](std::string& v) -> std::string {
        // With an error_code, a path that cannot be examined gives false instead of an exception,
        // so it ends in the same message. A folder is refused too.
        std::error_code ec;
        return std::filesystem::is_regular_file(v, ec) ? std::string() : "no file named " + clipped(v);
    },
    "");
// A replay comes from a file or from its link, fetched as the run starts.
const CLI::Validator kReplaySource(
    [](std::string& v) -> std::string {
        // Only the scheme is looked at here; a link without a usable id is refused later, by
        // replayFileUrl.
        if (v.starts_with("http://") || v.starts_with("https://")) return {};
        std::error_code ec;
        return std::filesystem::is_regular_file(v, ec) ? std::string() : "no file named " + clipped(v);
    },
    "");

}  // namespace

std::string helpEpilog() {
    return "\nControls (a gamepad's buttons are named by their place and by an Xbox-style pad's letters):\n" +
           controlsTableText() + "\nSettings (volumes, fullscreen, window, FPS) are kept in the data folder as settings.json.";
}

std::filesystem::path defaultDataDir() {
    // A variable set to the empty string counts as unset, or the path would become relative to the
    // current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "rallybrawl";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rallybrawl";
    return std::filesystem::current_path() / "rallybrawl-data";
}

namespace {

// True when `arg` is an option rather than a value: "--name", or "-" and a letter ("-h"); "-1" is
// a value.
bool looksLikeOption(std::string_view arg) {
    // The cast is needed because isalpha is undefined for a negative char, which a byte above 127
    // can be.
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])));
}

// The option that lacks its value: one that takes a value but is last, or followed by another
// option (CLI11 would take "--headless" as the value of "--data-dir"). Empty when none does.
std::string optionMissingItsValue(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After a bare "--" CLI11 reads no more options, so nothing behind it can lack a value.
        if (arg == "--") break;
        if (arg.rfind("--", 0) != 0) continue;
        const std::size_t eq = arg.find('=');
        const std::string name(arg.substr(0, eq));
        const CLI::Option* opt = app.get_option_no_throw(name);
        if (!opt || opt->get_items_expected_max() == 0) continue;  // unknown (CLI11 says so) or a flag
        if (eq != std::string_view::npos) {
            if (eq + 1 == arg.size()) return name;  // "--frames="
            continue;
        }
        // For "--frames --mute" this returns "--frames"; "--frames -1" passes here and is left to
        // wholeNumber to refuse.
        if (i + 1 == argc || looksLikeOption(argv[i + 1])) return name;
        ++i;
    }
    return {};
}

// The first line of CLI11's message: one line, whatever it wrapped.
std::string shortMessage(const CLI::ParseError& e) {
    std::string m = e.what();
    if (const auto nl = m.find('\n'); nl != std::string::npos) m.resize(nl);
    return m;
}

}  // namespace

Options parseCommandLine(int argc, char** argv) {
    Options o;
    CLI::App app{"Rallybrawl: fight for every state of the campaign map."};
    // Makes --help show each member's initial value as the default. Options copy these settings as
    // they are added, so this has to come before the first one.
    app.option_defaults()->always_capture_default();
    app.footer(helpEpilog());
    // The largest 32-bit int, so that a checked count fits o.tournament.
    constexpr long long kMaxWhole = 2147483647;
    const std::string positive = "a whole number from 1 to 2147483647";
    app.add_option("--scene", o.scene, "Scene to start in (mainMenu, privacyScene, map, charSelect, fightScene)");
    app.add_flag("--headless", o.headless, "No window, no GPU, null audio; fixed frame time; log to standard output");
    app.add_option("--frames", o.frames, "Stop after N frames (drawn frames in a window)")
        ->check(wholeNumber(1, kMaxWhole, positive));
    // The pointer is kept for the count after the parse: "--fps 60" equals the default, yet in a
    // window it sets a cap, which the value alone could not tell.
    auto* fpsOpt = app.add_option("--fps", o.fps,
                                  "Frame rate of headless runs; in a window, a cap on the drawn frame rate (the game "
                                  "still steps at 60 Hz)")
                       ->check(numberBetween(1, 1000, "a number from 1 to 1000"));
    // The upper bound is the largest value the 32-bit o.seed can hold.
    auto* seedOpt = app.add_option("--seed", o.seed, "Seed of the random generator")
                        ->check(wholeNumber(0, 4294967295LL, "a whole number from 0 to 4294967295"));
    app.add_option("--script", o.script, "Feed timed input from FILE (see docs/input-script.md)")->check(kExistingFile);
    app.add_option("--record", o.record, "Write the live input to FILE in the input-script format");
    app.add_option("--trace", o.trace, "Write one line a game step to FILE: the step and a hash of the whole simulation");
    app.add_option("--replay", o.replay, "Watch the bout in the replay FILE, or at a replay's link (https://.../r/ID), in a "
                                         "window at real time (headless as fast as it can), then check it played as it "
                                         "was fought")
        ->check(kReplaySource);
    app.add_option("--replay-out", o.replayOut, "Write each bout's replay to FILE at the bout's end (docs/replays.md)");
    app.add_option("--data-dir", o.dataDir, "Folder for preferences, logs, screenshots and analytics");
    app.add_option("--server", o.server, "Base address of the web service for this run (http:// or https://, and host)")
        ->check(kWebAddress);
    app.add_option("--p1", o.p1, "Player's fighter for a direct start of fightScene, as its card or model names it, "
                                 "any case (Vorhaus/Emmerich, Marisol, Osgood, Dunmere)");
    app.add_option("--p2", o.p2, "Computer's fighter for a direct start of fightScene");
    app.add_option("--state", o.state, "State fought for in a direct start of fightScene, in any case (ohio, \"new york\")");
    app.add_flag("--autoplay", o.autoplay, "The computer drives the player's fighter too (attract mode)");
    app.add_flag("--demo", o.demo, "Walk the whole road from the main screen to a result and back to the map");
    app.add_option("--tournament", o.tournament, "Play N headless attract-mode bouts per pairing and print a balance table")
        ->check(wholeNumber(1, kMaxWhole, positive));
    app.add_option("--difficulty", o.difficulty,
                   "The computer's difficulty for this run: classic (the default), tough or champion (the selection "
                   "screen and Settings keep a choice)")
        ->check(CLI::IsMember({"classic", "tough", "champion"}));
    app.add_option("--bot1", o.bot1,
                   "Fighter 1 is played by an outside bot: CMD runs through /bin/sh -c and speaks JSON lines "
                   "(see docs/bots.md); with --tournament, one more player of its table");
    app.add_option("--bot2", o.bot2, "Fighter 2 is played by an outside bot instead of the computer");
    app.add_flag("--mute", o.mute, "No sound: the null mixer instead of the sound device");
    app.add_flag("--fullscreen", o.fullscreen, "Fullscreen for this run (F11 toggles; the settings screen keeps a choice)");
    // Read as text first, since this one value fills two members; it stays empty when the option
    // is absent.
    std::string window;
    app.add_option("--window", window, "Window size WxH for this run, for example 1600x900 (else the size last used)");
    if (const std::string lacking = optionMissingItsValue(app, argc, argv); !lacking.empty()) {
        std::fprintf(stderr, "rallybrawl: %s needs a value (see --help)\n", lacking.c_str());
        std::exit(2);
    }
    try {
        app.parse(argc, argv);
        if (!window.empty()) {
            int w = 0, h = 0;
            char x = 0;
            // "1600x900" fills w = 1600, x = 'x' and h = 900, three items; "1600" fills only one
            // and is refused. The throw stays inside the try so that the handler below prints it
            // like CLI11's own errors.
            if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 320 || h < 240 ||
                w > 16384 || h > 16384)
                throw CLI::ValidationError("--window", "expects WxH from 320x240 to 16384x16384, for example 1600x900, not " +
                                                           window);
            o.windowWidth = w;
            o.windowHeight = h;
            o.windowGiven = true;
        }
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a ParseError, so its handler has to stand before the general one.
        // app.exit prints the help and returns 0.
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "rallybrawl: %s (see --help)\n", shortMessage(e).c_str());
        std::exit(2);
    }
    o.seeded = seedOpt->count() > 0;
    o.fpsCapped = fpsOpt->count() > 0;
    // Filled in only after the parse, so that --data-dir wins over the environment.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return o;
}

}  // namespace rb
