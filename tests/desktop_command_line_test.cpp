// The command line as a player types it: a state by its name in any case, with spaces or hyphens,
// or by its proper name where the state table spells it its own way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ShellRun.h"
#include "data/StateLookup.h"

TEST(StateLookup, AStateIsFoundAsAPlayerWritesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"OHIO", "OHIO"},
        {"ohio", "OHIO"},
        {"new york", "NEW-YORK"},
        {"  New   York ", "NEW-YORK"},
        {"north_carolina", "NORTH-CAROLINA"},
        {"new jersey", "New-Jersey"},
        {"CONNECTICUT", "Connecticut"},
        {"rhode-island", "Rhode-Island"},
        {"new-hampahire", "NEW-HAMPAHIRE"},   // the table's own spelling
        {"New Hampshire", "NEW-HAMPAHIRE"},   // the state's proper name
        {"newyork", ""},
        {"york", ""},
        {"narnia", ""},
        {"", ""},
        {" - ", ""},
    };
    for (const auto& [written, key] : cases) EXPECT_EQ(rbdata::stateKeyFor(written), key) << '"' << written << '"';
}

TEST(StateLookup, TheCommandLineTakesAnyCaseAndSpacing) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("rb-cli-state-" + std::to_string(::getpid()))).string();
    for (const char* state : {"ohio", "New York", "new hampshire"}) {
        const rbtest::RunResult r =
            rbtest::runShell(std::string(RB_GAME_BINARY) + " --headless --frames 2 --scene fightScene --server "
                             "http://127.0.0.1:9 --data-dir " + data + " --state \"" + state + "\"");
        EXPECT_EQ(r.status, 0) << state << ": " << r.output.substr(0, 300);
    }
    std::filesystem::remove_all(data);
}
