/*
 * Checks loading, playing, levels and background themes of the context's sounds against headless
 * audio. A counting wrapper sits between the two, so tests can see which files were loaded and how
 * often, while playback state is read straight from the inner audio. Sound files are short silent
 * WAVs written to the temporary folder, and advance() moves playback on until they end.
 */
#include "game/core/audio/sounds.h"

#include <cmath>

#include "engine/display/resources.h"
#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;

// Forwards to the headless audio and counts the loads of each file.
struct CountingAudio : qe::Audio {
    // Not owned: the wrapped audio has to outlive this object.
    qe::Audio& inner;
    std::map<std::string, int> loads;
    explicit CountingAudio(qe::Audio& a) : inner(a) {}
    qe::SoundId load(const std::string& path) override {
        // Counted before forwarding, so a load is recorded even if the file doesn't exist.
        ++loads[path];
        // The inner audio's id is returned unchanged, which lets tests pass it directly to the
        // inner audio.
        return inner.load(path);
    }
    int play(qe::SoundId s, qe::PlayOptions o) override { return inner.play(s, std::move(o)); }
    void stop(int ch) override { inner.stop(ch); }
    void stopAll() override { inner.stopAll(); }
    void setMasterVolume(float v) override { inner.setMasterVolume(v); }
    float masterVolume() const override { return inner.masterVolume(); }
    void setVolume(int ch, float v) override { inner.setVolume(ch, v); }
    float volume(int ch) const override { return inner.volume(ch); }
    void setPitch(int ch, float r) override { inner.setPitch(ch, r); }
    double durationMs(qe::SoundId s) const override { return inner.durationMs(s); }
    bool isPlaying(int ch) const override { return inner.isPlaying(ch); }
    void update(double now) override { inner.update(now); }
};

struct Sounds : game::test::CoreServices {
    std::string savedAssets;
    // The base class is constructed first, so audio already exists when this wraps it.
    CountingAudio counting{*audio};
    void SetUp() override {
        CoreServices::SetUp();
        // The base SetUp built the context on the plain audio; this rebuilds it so that loads pass
        // through the counter.
        install(counting);
        // The resource settings outlive the fixture, so the old folder is kept and put back in
        // TearDown.
        savedAssets = qe::resources().assetsDir;
        qe::resources().assetsDir = (folder / "assets").string();
        writeSound(folder / "assets/sfx/button.wav", 100);
        writeSound(folder / "assets/sfx/music/bonus1.mp3", 400);
        writeSound(folder / "assets/sfx/win.mp3", 300);
        // Must follow the folder change and the writes, or the sounds would be looked for
        // elsewhere. Only three effects have a file here; the other keys are still loaded without
        // one.
        ctx().sounds.load();
    }
    void TearDown() override {
        qe::resources().assetsDir = savedAssets;
        CoreServices::TearDown();
    }
};

TEST_F(Sounds, EveryKeyOfTheTableIsLoadedFromItsFile) {
    const auto& files = sounds::effectFiles();
    // The groups add up to 44 keys.
    EXPECT_EQ(files.size(), 9u + 21u + 11u + 2u + 1u);
    EXPECT_EQ(files.at("voice_ohYes"), "voices/ohYes.mp3");
    EXPECT_EQ(files.at("tick"), "tick.wav");
    EXPECT_EQ(files.at("win2"), "wins/win2.mp3");
    EXPECT_EQ(ctx().sounds.sounds().size(), files.size());
    // The map counts distinct paths, so equal sizes mean that no two keys share a file.
    EXPECT_EQ(counting.loads.size(), files.size());
    EXPECT_EQ(audio->durationMs(ctx().sounds.sounds().at("button").sound), 100);
}

TEST_F(Sounds, PlayMarksTheEntryAndCompletionClearsIt) {
    int completions = 0;
    auto ch = ctx().sounds.playSound("win", {.onComplete = [&] { ++completions; }});
    ASSERT_TRUE(ch.has_value());
    EXPECT_TRUE(ctx().sounds.sounds().at("win").isPlaying);
    EXPECT_EQ(ctx().sounds.sounds().at("win").handle, *ch);
    // The win file lasts 300 ms, so this single frame reaches its end.
    advance(300);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ctx().sounds.sounds().at("win").isPlaying);
    EXPECT_EQ(ctx().sounds.playSound("no_such_key"), std::nullopt);
}

TEST_F(Sounds, SoundOffSkipsEffectsButStartsEndlessLoopsSilently) {
    EXPECT_TRUE(ctx().sounds.isOn());
    ctx().sounds.setOn(false);
    EXPECT_EQ(audio->masterVolume(), 0);
    // A skipped effect returns no channel and leaves its entry unmarked.
    EXPECT_EQ(ctx().sounds.playSound("button"), std::nullopt);
    EXPECT_FALSE(ctx().sounds.sounds().at("button").isPlaying);
    // An endless loop must start even while muted, otherwise switching the sound on later would
    // bring back no music.
    auto music = ctx().sounds.playSound("music_bonus1", {.loops = -1});
    ASSERT_TRUE(music.has_value());
    EXPECT_TRUE(audio->isPlaying(*music));
    ctx().sounds.setOn(true);
    EXPECT_EQ(audio->masterVolume(), 1);
    // Far longer than the 400 ms file, so it is the looping that keeps the channel busy.
    advance(5000);
    EXPECT_TRUE(audio->isPlaying(*music));
}

// Music (themes and "music_" loops) and effects have their own levels under the master level;
// the sound switch silences everything and brings back the master level, not full volume.
TEST_F(Sounds, MusicAndEffectsLevelsApplyAtPlayAndToWhatIsPlaying) {
    EXPECT_TRUE(sounds::isMusic("music_bonus1"));
    EXPECT_TRUE(sounds::isMusic("bg_theme_Paris"));
    EXPECT_FALSE(sounds::isMusic("button"));
    EXPECT_FALSE(sounds::isMusic("voice_wow"));

    // The order is master, music, effects.
    ctx().sounds.setLevels({0.5f, 0.25f, 0.75f});
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
    auto music = ctx().sounds.playSound("music_bonus1", {.loops = -1});
    // Looping doesn't turn "win" into music; the key decides, so it gets the effects level 0.75.
    auto effect = ctx().sounds.playSound("win", {.loops = -1});
    ASSERT_TRUE(music && effect);
    EXPECT_FLOAT_EQ(audio->volume(*music), 0.25f);
    EXPECT_FLOAT_EQ(audio->volume(*effect), 0.75f);

    ctx().sounds.setLevels({0.8f, 0, 1});
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio->volume(*music), 0);
    EXPECT_FLOAT_EQ(audio->volume(*effect), 1);

    ctx().sounds.setOn(false);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0);
    ctx().sounds.setLevels({0.3f, 1, 1});  // changed while off: stays silent
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0);
    ctx().sounds.setOn(true);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.3f);

    ctx().sounds.setLevels({2, -1, NAN});  // out of range: held to 0..1
    EXPECT_EQ(ctx().sounds.levels().master, 1);
    EXPECT_EQ(ctx().sounds.levels().music, 0);
    // NaN fails every comparison, so an ordinary clamp could let it through; it has to come out as
    // 0.
    EXPECT_EQ(ctx().sounds.levels().effects, 0);
}

TEST_F(Sounds, StopSoundDoesNotCallTheCompletion) {
    bool completed = false;
    auto ch = ctx().sounds.playSound("win", {.onComplete = [&] { completed = true; }});
    ctx().sounds.stopSound(ch);
    // Stopping nothing is allowed, so callers can pass on the empty result of a skipped playSound.
    ctx().sounds.stopSound(std::nullopt);
    // Well past the 300 ms at which the completion would have been called.
    advance(1000);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(ctx().sounds.sounds().at("win").isPlaying);
}

TEST_F(Sounds, StopAllClearsEveryFlag) {
    ctx().sounds.playSound("win");
    ctx().sounds.playSound("button", {.loops = -1});
    ctx().sounds.stopAllSounds();
    for (const auto& [key, e] : ctx().sounds.sounds()) EXPECT_FALSE(e.isPlaying) << key;
}

TEST_F(Sounds, ThemeFollowsTheSceneAndIsLoadedOnce) {
    // Themes are read from the context's own folder, not from the assets folder that holds the
    // effects.
    writeSound(folder / "worlds/Europe/slots/Paris/theme.mp3", 500);
    writeSound(folder / "worlds/Europe/world.mp3", 500);
    globals().scene = "slot";
    globals().slot_array = {{"city", "Paris"}, {"slot_path", "worlds/Europe/slots/Paris/"},
                            {"bgMusic", {{"fileName", "theme.mp3"}, {"hasBgMusic", true}}}};
    const std::string machineTheme = (folder / "worlds/Europe/slots/Paris/theme.mp3").string();
    // The second visit must reuse the sound loaded by the first, even though everything was
    // stopped in between.
    for (int visit = 0; visit < 2; ++visit) {
        auto ch = ctx().sounds.playBackgroundTheme({.loops = -1});
        ASSERT_TRUE(ch.has_value());
        EXPECT_GE(*ch, 0);
        ctx().sounds.stopAllSounds();
    }
    EXPECT_EQ(counting.loads[machineTheme], 1);
    // In a slot scene the key ends with the city name; in the start scene below it ends with the
    // world name.
    EXPECT_TRUE(ctx().sounds.sounds().count("bg_theme_Paris"));

    globals().scene = "start";
    // Worlds count from 1, so 1 selects worlds[0], which is Europe.
    globals().world = 1;
    appinfo::AppInfo info;
    info.worlds.emplace_back();
    info.worlds[0].world = "Europe";
    info.worlds[0].bgMusic.fileName = "world.mp3";
    globals().appInfo = info;
    auto ch = ctx().sounds.playBackgroundTheme({.loops = -1});
    ASSERT_TRUE(ch.has_value());
    EXPECT_GE(*ch, 0);
    EXPECT_TRUE(ctx().sounds.sounds().at("bg_theme_Europe").isPlaying);
}

}  // namespace
