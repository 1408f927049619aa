// SDL_mixer through the dummy audio driver: real decoding and channel bookkeeping, no sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "tests/engine/audio/sound_files.h"

namespace {

using namespace qe;

// The audio is declared after the folder and so is destroyed before the sound files are removed.
struct SdlAudio : ::testing::Test {
    test::TempFolder folder;
    std::unique_ptr<Audio> audio;
    void SetUp() override {
        // The last argument, 0, keeps a driver already chosen in the environment. This has to come
        // before the audio is made, as SDL looks the variable up when it opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio = makeSdlAudio();
        if (!audio) GTEST_SKIP() << "no audio driver";
    }
};

TEST_F(SdlAudio, LoadsWavAndMp3WithTheirDurations) {
    ASSERT_TRUE(test::writeTone(folder.file("a.wav"), 500, test::SoundFormat::Wav));
    ASSERT_TRUE(test::writeTone(folder.file("b.mp3"), 800, test::SoundFormat::Mp3));
    EXPECT_NEAR(audio->durationMs(audio->load(folder.file("a.wav"))), 500, 1);
    // An MP3 frame holds 1152 samples, about 26 ms at 44.1 kHz, so the tolerance allows roughly
    // two frames of padding.
    EXPECT_NEAR(audio->durationMs(audio->load(folder.file("b.mp3"))), 800, 60);
}

TEST_F(SdlAudio, StopReportsNotPlayedToTheEnd) {
    ASSERT_TRUE(test::writeTone(folder.file("a.wav"), 5000, test::SoundFormat::Wav));
    const SoundId s = audio->load(folder.file("a.wav"));
    std::vector<bool> results;
    // Looping a five-second tone leaves stop() as the only way this play can end during the test.
    const int ch = audio->play(s, {.loops = -1, .onComplete = [&](bool end) { results.push_back(end); }});
    ASSERT_NE(ch, kNoChannel);
    EXPECT_TRUE(audio->isPlaying(ch));
    audio->setPitch(ch, 0.5f);
    audio->stop(ch);
    EXPECT_FALSE(audio->isPlaying(ch));
    audio->update(0);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The channel is free again and a new play there is not mistaken for the stopped one.
    const int again = audio->play(s, {.channel = ch, .onComplete = [&](bool end) { results.push_back(end); }});
    EXPECT_EQ(again, ch);
    audio->update(0);
    // Still one result: the earlier stop must not be reported against the new play on the same
    // channel.
    EXPECT_EQ(results.size(), 1u);
    audio->stopAll();
    audio->update(0);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(SdlAudio, MissingFileIsASilentSoundThatCompletes) {
    int problems = log::problemCount();
    const SoundId s = audio->load(folder.file("missing.mp3"));
    // Here load() itself reports the missing file; comparing with the count taken before leaves
    // out earlier problems.
    EXPECT_EQ(log::problemCount(), problems + 1);
    bool completed = false;
    EXPECT_EQ(audio->play(s, {.onComplete = [&](bool end) { completed = end; }}), kNoChannel);
    audio->update(0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(audio->durationMs(s), 0);
}

}  // namespace
