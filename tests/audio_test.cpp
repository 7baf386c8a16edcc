// Audio: positions under the null mixer follow game time exactly; pause, resume, stop and a set
// position; loops and clip ends; WAV decoding; the peaks the mixer's limiter reads, and the limiter.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixLimiter.h"
#include "platform/audio/NullMixer.h"
#include "platform/core/GameObject.h"

namespace {

std::shared_ptr<const rb::AudioClip> silence(float seconds) {
    auto c = std::make_shared<rb::AudioClip>();
    c->sampleRate = 1000;
    c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
    return c;
}

struct AudioTest : ::testing::Test {
    rb::Engine e;
    AudioTest() {
        e.addSystem(std::make_unique<rb::AudioSystem>(std::make_unique<rb::NullMixer>()));
        rbtest::loadScene(e, "audio", [](rb::Scene& s) {
            s.createObject("sounds").addComponent<rb::AudioSource>().setClip(silence(2.0f));
        });
    }
    rb::AudioSource& src() { return *e.scene()->find("sounds")->getComponent<rb::AudioSource>(); }
};

}  // namespace

TEST_F(AudioTest, NullMixerAdvancesPositionsExactlyWithGameTime) {
    src().play();
    rbtest::runFrames(e, 30, 0.01f);
    EXPECT_NEAR(src().time(), 0.30f, 1e-5f);
    EXPECT_TRUE(src().isPlaying());
}

TEST_F(AudioTest, PauseKeepsThePositionResumeGoesOnStopRewinds) {
    src().play();
    rbtest::runFrames(e, 10, 0.05f);
    src().pause();
    rbtest::runFrames(e, 10, 0.05f);
    EXPECT_NEAR(src().time(), 0.5f, 1e-5f);
    EXPECT_FALSE(src().isPlaying());
    src().unPause();
    rbtest::runFrames(e, 2, 0.05f);
    EXPECT_NEAR(src().time(), 0.6f, 1e-5f);
    src().stop();
    EXPECT_FLOAT_EQ(src().time(), 0.0f);
    src().unPause();  // nothing to resume after a stop
    EXPECT_FALSE(src().isPlaying());
}

TEST_F(AudioTest, PlayStartsFromTheSetPositionOnce) {
    src().setTime(1.25f);
    src().play();
    e.frame(0.25f);
    EXPECT_NEAR(src().time(), 1.5f, 1e-5f);
    src().setTime(0.5f);  // a jump while playing
    e.frame(0.25f);
    EXPECT_NEAR(src().time(), 0.75f, 1e-5f);
    src().play();  // a new start: from the beginning
    EXPECT_FLOAT_EQ(src().time(), 0.0f);
}

TEST_F(AudioTest, ClipEndStopsAndRewindsUnlessLooping) {
    src().play();
    rbtest::runFrames(e, 5, 0.5f);
    EXPECT_FALSE(src().isPlaying());
    EXPECT_FLOAT_EQ(src().time(), 0.0f);
    src().loop = true;
    src().play();
    rbtest::runFrames(e, 5, 0.5f);
    EXPECT_TRUE(src().isPlaying());
    EXPECT_NEAR(src().time(), 0.5f, 1e-5f);
}

TEST(AudioWav, DecodesPcmAndRejectsOtherData) {
    // 16-bit mono 22050 Hz, an odd-sized chunk before the data, two samples.
    std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0,
                                      0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                                      'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0,
                                      'd', 'a', 't', 'a', 4, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF};
    const auto clip = rb::decodeWav(wav);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{1, -1}));

    auto truncated = wav;
    truncated.resize(truncated.size() - 3);  // the data chunk claims more than there is
    EXPECT_FALSE(rb::decodeWav(truncated));
    EXPECT_FALSE(rb::decodeWav({'n', 'o', 'p', 'e'}));
}

TEST(AudioClipPeak, PeakBetweenReadsOnlyTheStretchAndWrapsForLoops) {
    rb::AudioClip c;
    c.sampleRate = 10;
    c.samples.assign(20, 100);  // 2 s
    c.samples[2] = -16384;      // 0.2 s: half scale
    c.samples[18] = 8192;       // 1.8 s: a quarter
    struct Case {
        float from, to;
        bool wraps;
        float peak;
    } cases[] = {
        {0.0f, 0.1f, false, 100 / 32768.0f},  // before the loud sample
        {0.1f, 0.3f, false, 0.5f},
        {-0.5f, 0.2f, false, 0.5f},            // clamped to the start
        {1.5f, 3.0f, false, 0.25f},            // clamped to the end: never reads past it
        {1.9f, 2.3f, true, 0.5f},              // a loop goes on from the start
        {1.9f, 2.3f, false, 100 / 32768.0f},
        {0.5f, 0.4f, false, 0.0f},             // an empty stretch
    };
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c.peakBetween(k.from, k.to, k.wraps), k.peak) << k.from << ".." << k.to;
}

TEST(MixLimiter, DropsAtOnceToKeepTheSumUnderTheCeilingAndRecoversSlowly) {
    rb::MixLimiter lim;
    EXPECT_FLOAT_EQ(lim.update(0.5f, 1 / 60.0f), 1.0f);  // room to spare: full gain
    const float loud = 2.7f;                              // three voices near full scale
    const float g = lim.update(loud, 1 / 60.0f);
    EXPECT_LE(g * loud, rb::MixLimiter::kCeiling + 1e-6f);
    // Quiet again: the gain climbs back no faster than the release allows, and never above 1.
    const float next = lim.update(0.1f, 0.1f);
    EXPECT_NEAR(next, g + rb::MixLimiter::kReleasePerSecond * 0.1f, 1e-5f);
    for (int i = 0; i < 100; ++i) lim.update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(lim.gain(), 1.0f);
}
