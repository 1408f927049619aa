/*
 * Runs the headless Audio against a Clock that moves only when a test moves it, so durations,
 * completions and channel state can be checked to the millisecond without waiting or hearing
 * anything. A test writes tone files into the fixture's folder, loads and plays them, then steps
 * time and looks at what the completion callbacks recorded. A callback gets true for a sound that
 * ran its course and false for one that was stopped. Log lines are caught in a vector, so a test
 * can count them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "tests/engine/audio/sound_files.h"

namespace {

using namespace qe;

// The order of the members matters: the audio is built from the clock, so the clock comes first,
// and as members are destroyed in reverse, it also outlives the audio.
struct HeadlessAudio : ::testing::Test {
    test::TempFolder folder;
    Clock clock;
    std::unique_ptr<Audio> audio = makeHeadlessAudio(clock);
    std::vector<std::string> logged;
    log::Sink previous;

    void SetUp() override {
        previous = log::setSink([this](log::Level, std::string_view m) { logged.emplace_back(m); });
    }
    // The sink installed in SetUp() holds this fixture's pointer, so it has to be replaced before
    // the fixture is destroyed.
    void TearDown() override { log::setSink(previous); }

    // A failed write is noted with EXPECT, since ASSERT cannot be used in a function that returns
    // a value; the path is returned regardless.
    std::string tone(const std::string& name, double ms, test::SoundFormat format = test::SoundFormat::Wav) {
        const std::string path = folder.file(name);
        EXPECT_TRUE(test::writeTone(path, ms, format));
        return path;
    }
    // The clock moves first, so that update() gets the new time; the other way round, completions
    // would come one step late.
    void advance(double ms) {
        clock.advance(ms);
        audio->update(clock.nowMs());
    }
};

TEST_F(HeadlessAudio, KnowsTheDurationOfWavAndMp3Files) {
    const SoundId wav = audio->load(tone("a.wav", 500));
    const SoundId mp3 = audio->load(tone("b.mp3", 800, test::SoundFormat::Mp3));
    EXPECT_NEAR(audio->durationMs(wav), 500, 0.1);
    EXPECT_NEAR(audio->durationMs(mp3), 800, 60);  // MP3 frames pad the end a little
    EXPECT_EQ(audio->load(folder.file("a.wav")), wav);  // decoded once
}

TEST_F(HeadlessAudio, CompletesAtTheEndOfEachPlayCountingLoops) {
    const SoundId s = audio->load(tone("a.wav", 500));
    struct Case {
        int loops;
        double endsAtMs;
    };
    // The loop count is the number of repeats after the first play: 2 means three plays, 3 x 500 =
    // 1500 ms. The sound must still be playing at 1499 ms and be over 1 ms later.
    for (const Case c : {Case{0, 500}, Case{2, 1500}}) {
        SCOPED_TRACE(c.loops);
        std::vector<bool> results;
        const int ch = audio->play(s, {.loops = c.loops, .onComplete = [&](bool end) { results.push_back(end); }});
        ASSERT_NE(ch, kNoChannel);
        advance(c.endsAtMs - 1);
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(audio->isPlaying(ch));
        advance(1);
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_FALSE(audio->isPlaying(ch));
    }
}

TEST_F(HeadlessAudio, StoppedSoundsReportNotPlayedToTheEnd) {
    const SoundId s = audio->load(tone("a.wav", 200));
    std::vector<bool> results;
    auto record = [&](bool end) { results.push_back(end); };
    const int forever = audio->play(s, {.loops = -1, .onComplete = record});
    const int once = audio->play(s, {.onComplete = record});
    EXPECT_NE(forever, once);
    // Fifty lengths of the 200 ms tone: plenty for the single play to end, while a loop count of
    // -1 keeps the other going.
    advance(10000);
    EXPECT_EQ(results, std::vector<bool>{true});  // only the single play ended by itself
    audio->stop(forever);
    EXPECT_FALSE(audio->isPlaying(forever));
    advance(16);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    audio->stop(forever);  // stopping again, or a negative channel: nothing
    audio->stop(kNoChannel);
    advance(16);
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(HeadlessAudio, PlayingOnABusyChannelStopsWhatPlayedThere) {
    const SoundId s = audio->load(tone("a.wav", 300));
    std::vector<std::string> results;
    audio->play(s, {.channel = 3, .onComplete = [&](bool end) { results.push_back(end ? "a-end" : "a-stop"); }});
    audio->play(s, {.channel = 3, .onComplete = [&](bool end) { results.push_back(end ? "b-end" : "b-stop"); }});
    // The second play cut the first off before any time passed, so its stop is reported ahead of
    // the end at 300 ms.
    advance(300);
    EXPECT_EQ(results, (std::vector<std::string>{"a-stop", "b-end"}));
}

TEST_F(HeadlessAudio, StopAllEndsEveryChannelAsStopped) {
    const SoundId s = audio->load(tone("a.wav", 300));
    int stopped = 0;
    // Adding !end counts only the callbacks that got false; endless loops cannot end by themselves
    // and blur the count.
    for (int i = 0; i < 4; ++i) audio->play(s, {.loops = -1, .onComplete = [&](bool end) { stopped += !end; }});
    audio->stopAll();
    advance(1);
    EXPECT_EQ(stopped, 4);
}

TEST_F(HeadlessAudio, MissingOrUndecodableFileIsOneLogLineAndASilentSound) {
    const std::string garbage = folder.file("noise.mp3");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is loaded.
    std::ofstream(garbage) << "this is not a sound";
    for (const std::string& path : {folder.file("missing.wav"), garbage}) {
        SCOPED_TRACE(path);
        logged.clear();
        // The file is read when the sound is first wanted, once.
        const SoundId s = audio->load(path);
        EXPECT_EQ(logged.size(), 0u);
        EXPECT_EQ(audio->durationMs(s), 0);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path), std::string::npos);
        bool completed = false;
        // No channel is taken, yet the completion still comes, with true, so a caller waiting for
        // the sound carries on.
        EXPECT_EQ(audio->play(s, {.onComplete = [&](bool end) { completed = end; }}), kNoChannel);
        advance(1);
        EXPECT_TRUE(completed);
        // Playing it after the failed read adds no second line.
        EXPECT_EQ(logged.size(), 1u);
    }
}

TEST_F(HeadlessAudio, CompletionMayPlayTheNextSound) {
    const SoundId s = audio->load(tone("a.wav", 100));
    int ends = 0;
    // The lambda refers to itself by reference, which is why it has a name and must stay alive
    // until the last completion.
    std::function<void(bool)> again = [&](bool) {
        if (++ends < 3) audio->play(s, {.onComplete = again});
    };
    audio->play(s, {.onComplete = again});
    // 400 ms in steps of 10: three plays of 100 ms need 300, and the third end starts no other.
    for (int i = 0; i < 40; ++i) advance(10);
    EXPECT_EQ(ends, 3);
}

// A sound's own level comes with its play, can change while it plays, and goes with it.
TEST_F(HeadlessAudio, ChannelVolumeLastsWhileItsSoundPlays) {
    const SoundId s = audio->load(tone("a.wav", 100));
    const int ch = audio->play(s, {.volume = 0.4f});
    ASSERT_NE(ch, kNoChannel);
    EXPECT_FLOAT_EQ(audio->volume(ch), 0.4f);
    // A level above 1 is held at 1.
    audio->setVolume(ch, 3);
    EXPECT_FLOAT_EQ(audio->volume(ch), 1);
    audio->setVolume(ch, 0.2f);
    EXPECT_FLOAT_EQ(audio->volume(ch), 0.2f);
    audio->setVolume(99, 0.5f);  // no such channel: nothing
    EXPECT_EQ(audio->volume(99), 0);
    // The sound ends here, and a channel with nothing on it reads 0.
    advance(100);
    EXPECT_EQ(audio->volume(ch), 0);
    const int next = audio->play(s);
    EXPECT_FLOAT_EQ(audio->volume(next), 1);  // a new play starts at its own level
}

TEST_F(HeadlessAudio, MasterVolumeAndPitchStayInRange) {
    audio->setMasterVolume(2);
    EXPECT_EQ(audio->masterVolume(), 1);
    audio->setMasterVolume(-1);
    EXPECT_EQ(audio->masterVolume(), 0);
    const SoundId s = audio->load(tone("a.wav", 100));
    const int ch = audio->play(s);
    audio->setPitch(ch, 0.5f);  // no effect on timing, no crash
    audio->setPitch(99, 0.5f);
    // Half pitch would stretch the tone to 200 ms if it affected timing; it is over after 100.
    advance(100);
    EXPECT_FALSE(audio->isPlaying(ch));
}

}  // namespace
