#pragma once
// Points the asset loaders at the small files in tests/fixtures/assets while it lives.
#include <cstdlib>
#include <string>

namespace rbtest {

struct FixtureAssets {
    std::string previous;
    bool had = false;
    FixtureAssets() {
        if (const char* p = std::getenv("RALLYBRAWL_ASSETS")) {
            previous = p;
            had = true;
        }
        setenv("RALLYBRAWL_ASSETS", RB_SOURCE_DIR "/tests/fixtures/assets", 1);
    }
    ~FixtureAssets() {
        if (had)
            setenv("RALLYBRAWL_ASSETS", previous.c_str(), 1);
        else
            unsetenv("RALLYBRAWL_ASSETS");
    }
};

}  // namespace rbtest
