// The credits: a licence's name as a Debian copyright text gives it, the build's own list of the
// libraries and fonts with their licences, and the panel that shows them from the settings.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/assets/Credits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

TEST(Credits, TheLicenceIsTheOneOfTheMainFiles) {
    struct Case {
        const char* text;
        const char* licence;
    };
    // The first text has a GPL-2 section and a look-alike field ahead of the main files, and
    // neither may win. In the third, "*.h" must not pass for "*", and the carriage return must not
    // stay in the name. Without a licence field the name is empty.
    for (const Case c : {Case{"Format: x\n\nFiles: src/extra/*\nLicence-note: no\nLicense: GPL-2\n\nFiles: *\nCopyright: y\n"
                              "License: Zlib\n\nLicense: Zlib\n text\n",
                              "Zlib"},
                         Case{"Files: a.c\nLicense: MIT\n", "MIT"},  // no "Files: *": the first named
                         Case{"Files: *.h\nLicense: BSD\n\nFiles: *\nLicense: Expat\r\n", "Expat"},
                         Case{"Copyright (c) someone, all rights reserved.\n", ""}})
        EXPECT_EQ(rb::licenceName(c.text), c.licence) << c.text;
}

TEST(Credits, TheBuildListsItsLibrariesAndFontsEachWithItsLicence) {
    const std::vector<rb::Credit> credits = rb::readCredits(std::filesystem::path(RB_BUILD_DIR) / "licences");
    std::map<std::string, std::string> licence;
    for (const rb::Credit& c : credits) licence[c.name] = c.licence;
    // Indexing the map adds an empty entry for a missing name, so a library that is not listed
    // fails here too.
    for (const char* name : {"SDL2", "Bullet Physics", "OpenAL Soft", "libcurl", "stb", "libepoxy"})
        EXPECT_FALSE(licence[name].empty()) << name;
    EXPECT_EQ(licence["Bebas Neue"], "OFL-1.1");
    EXPECT_EQ(licence["Roboto"], "Apache-2.0");
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(rb::readCredits(std::filesystem::path(RB_BUILD_DIR) / "no-such-folder").empty());
}

namespace {

class CreditsPanelTest : public rbtest::GameTest {};

}  // namespace

TEST_F(CreditsPanelTest, SettingsOpensTheListAndEscClosesIt) {
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    engine.frame(rbtest::kFrame);
    auto* ui = engine.system<rb::UiSystem>();
    ASSERT_TRUE(ui->clickByName(*engine.scene(), "SettingsButton"));
    engine.frame(rbtest::kFrame);
    ASSERT_TRUE(ui->clickByName(*engine.scene(), "SettingsCredits"));
    engine.frame(rbtest::kFrame);
    // Finds the object by name and reads its text with no null check, so it is only for cells that
    // are on show.
    auto cell = [&](const char* name) { return engine.scene()->find(name)->getComponent<rb::Text>()->text; };
    EXPECT_EQ(cell("Credit0Name"), "SDL2");
    EXPECT_FALSE(cell("Credit0Licence").empty());
    EXPECT_NE(cell("CreditsFolder").find("licences"), std::string::npos);
    ASSERT_NE(ui->focused(), nullptr);
    EXPECT_EQ(ui->focused()->gameObject().name(), "CreditsDone");
    rb::GameObject* credits = engine.scene()->find("CreditsCanvas");  // found while shown
    press(rb::Key::Escape);
    EXPECT_FALSE(credits->activeSelf());
    // Escape closes just the credits; the settings they were opened from stay.
    EXPECT_NE(engine.scene()->find("SettingsCanvas"), nullptr);
}
