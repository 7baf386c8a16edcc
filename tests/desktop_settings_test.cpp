// The player's settings: settings.json round-trips, a damaged file is kept aside, a bad value
// falls back alone, the window's place waits for exit, nothing lands in prefs.json, and the
// volumes reach what the mixer plays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestEngine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/services/PrefStore.h"
#include "platform/services/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a folder named after the process and the test, so runs side by side do not
// share a settings.json. It is emptied before as well as after, in case an earlier run left
// something.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rb-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before a store opens it.
    void write(const std::string& text) const { std::ofstream(file) << text; }
    // A missing file reads as an empty string, in which no search finds anything.
    std::string read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir, file;
};

}  // namespace

TEST_F(SettingsTest, EveryValueComesBackAfterARestart) {
    rb::Settings changed;
    changed.musicVolume = 30;
    // Zero is a real setting, and must not come back as if no value had been given.
    changed.effectsVolume = 0;
    changed.fullscreen = true;
    changed.windowWidth = 1600;
    changed.windowHeight = 900;
    changed.windowX = -40;
    changed.windowY = 25;
    changed.showFps = true;
    changed.controlsCardSeen = true;
    changed.keys.bind(rb::BoundAction::Fist, rb::Key::J);
    {
        // The inner block destroys this store before another opens the file, so the values
        // compared below can come only from the disk.
        rb::SettingsStore store(file);
        store.change(changed);
        ASSERT_TRUE(store.save());
    }
    // Compares whole Settings objects; a new field is tested here only if it is also given a
    // changed value above.
    EXPECT_EQ(rb::SettingsStore(file).settings(), changed);
}

TEST_F(SettingsTest, AnUnreadableFileIsKeptAsideAndTheDefaultsUsed) {
    // In turn: an object cut off in the middle, valid JSON that is not an object, an empty file,
    // and bytes that are not JSON.
    for (const char* damaged : {"{\"musicVolume\": 30,", "[1, 2]", "", "\x01\x02garbage"}) {
        write(damaged);
        // Opening the store is enough to move the damaged file aside; no save or frame is needed.
        const rb::SettingsStore store(file);
        EXPECT_EQ(store.settings(), rb::Settings{}) << damaged;
        EXPECT_FALSE(fs::exists(file)) << damaged;
        EXPECT_EQ(read(file.string() + ".bad"), damaged);
        // Without this the next round's copy would get a numbered name, as an existing .bad file
        // is never overwritten, and the read above would find the old text.
        fs::remove(file.string() + ".bad");
    }
}

TEST_F(SettingsTest, AValueOfTheWrongTypeOrOutOfRangeFallsBackAlone) {
    // Five values are bad: 300 and 10 are out of range, "loud" and the number 1 have the wrong
    // type, and 1e12 does not fit a 32-bit integer. The height and showFps are good and must
    // survive beside them.
    write(R"({"musicVolume": 300, "effectsVolume": "loud", "windowWidth": 10, "windowHeight": 1000,
              "fullscreen": 1, "showFps": true, "windowX": 1e12})");
    const rb::Settings s = rb::SettingsStore(file).settings();
    const rb::Settings defaults;
    EXPECT_EQ(s.musicVolume, defaults.musicVolume);
    EXPECT_EQ(s.effectsVolume, defaults.effectsVolume);
    EXPECT_EQ(s.windowWidth, defaults.windowWidth);
    EXPECT_EQ(s.windowHeight, 1000);
    EXPECT_EQ(s.fullscreen, defaults.fullscreen);
    EXPECT_TRUE(s.showFps);
    // The window's place has no default number, so a bad one leaves it unset.
    EXPECT_FALSE(s.windowX);
    EXPECT_TRUE(fs::exists(file));  // readable: not moved aside
}

TEST_F(SettingsTest, ChangesReachTheDiskAtTheEndOfTheFrameTheWindowPlaceAtExit) {
    // Held by pointer so that the test can destroy the engine midway, which stands for the game's
    // exit.
    auto engine = std::make_unique<rb::Engine>();
    auto& store = engine->addSystem(std::make_unique<rb::SettingsStore>(file));
    engine->addSystem(std::make_unique<rb::PrefStore>(dir / "prefs.json"));
    rbtest::loadScene(*engine, "settingsEmpty", [](rb::Scene&) {});
    rb::Settings s = store.settings();
    s.musicVolume = 40;
    store.change(s);
    engine->frame(rbtest::kFrame);
    EXPECT_NE(read(file).find("\"musicVolume\": 40"), std::string::npos) << read(file);
    store.rememberWindow(300, 200, 1024, 768);  // a drag: remembered, not written on every frame
    engine->frame(rbtest::kFrame);
    // The earlier save put the volume in this file, so the missing key shows that the window's
    // place is still waiting, not that the file is absent.
    EXPECT_EQ(read(file).find("\"windowX\""), std::string::npos) << read(file);
    EXPECT_EQ(read(dir / "prefs.json").find("musicVolume"), std::string::npos);
    // Destroying the engine writes the remembered place. It also destroys the store it owns, so
    // the reference above is dead from here on.
    engine.reset();
    const rb::Settings after = rb::SettingsStore(file).settings();
    EXPECT_EQ(after.windowX, 300);
    EXPECT_EQ(after.windowWidth, 1024);
    // The write at exit must keep the volume saved earlier along with the window's place.
    EXPECT_EQ(after.musicVolume, 40);
}

namespace {

// Notes what each source would play at.
struct GainRecorder : rb::AudioMixer {
    // Holds the latest gain for each source, as every mix overwrites the one before.
    std::map<const rb::AudioSource*, float> gains;
    void mix(const std::vector<rb::AudioSource*>& sources, float dt) override {
        for (rb::AudioSource* s : sources) {
            s->advance(dt);
            // The gain is the platform's own calculation, only noted here, so the test checks the
            // real formula without playing a sound.
            gains[s] = gainOf(*s);
        }
    }
};

}  // namespace

TEST_F(SettingsTest, MusicAndEffectsPlayAtTheirOwnVolumes) {
    rb::Engine engine;
    auto& store = engine.addSystem(std::make_unique<rb::SettingsStore>(file));
    auto recorder = std::make_unique<GainRecorder>();
    // Taken before the recorder is moved into the audio system. The move hands over ownership but
    // not the object's address, so the reference holds while the engine lives.
    GainRecorder& gains = *recorder;
    engine.addSystem(std::make_unique<rb::AudioSystem>(std::move(recorder)));
    rb::AudioSource* music = nullptr;
    rb::AudioSource* effect = nullptr;
    rbtest::loadScene(engine, "settingsSounds", [&](rb::Scene& s) {
        rb::GameObject& o = s.createObject("sounds");
        music = &o.addComponent<rb::AudioSource>();
        music->bus = rb::AudioSource::Bus::Music;
        // Keeps the default bus, which must follow the effects volume.
        effect = &o.addComponent<rb::AudioSource>();
        effect->volume = 0.5f;
    });
    rb::Settings s = store.settings();
    s.musicVolume = 20;
    s.effectsVolume = 60;
    // The volumes change after the sources exist, so they must reach sources already in the scene.
    store.change(s);
    engine.frame(rbtest::kFrame);
    // 20 of 100 at the source's untouched volume gives 0.2. A source that was never mixed would
    // read as 0 here and fail.
    EXPECT_FLOAT_EQ(gains.gains[music], 0.2f);
    // 60 of 100 times the source's own 0.5 gives 0.3: the setting scales the source's volume and
    // does not replace it.
    EXPECT_FLOAT_EQ(gains.gains[effect], 0.3f);
}
