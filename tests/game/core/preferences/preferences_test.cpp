// The player's preferences in "preferences.json": the defaults on a first run, the choices
// surviving a restart of the game's context, and a bad file falling back to the defaults of
// what doesn't read, with one warning.
#include "game/core/preferences/preferences.h"

#include <fstream>

#include "game/core/preferences/motion.h"
#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;
using game::test::CoreServices;

struct PreferencesTest : CoreServices {
    std::filesystem::path file() const { return folder / preferences::fileName; }
    // The stream closes when this returns, which flushes the text, so an install() that follows
    // reads the whole file.
    void write(const std::string& text) {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Counts log lines that contain the text, not occurrences: a line naming it twice adds 1.
    int mentions(const std::string& what) const {
        int n = 0;
        for (const auto& line : logged) n += line.find(what) != std::string::npos;
        return n;
    }
};

TEST_F(PreferencesTest, FirstRunHasTheDefaultsSilently) {
    EXPECT_EQ(ctx().preferences, preferences::Preferences{});
    // A missing file is a normal first run and logs nothing, unlike an empty file, which earns a
    // warning in the fallback cases below.
    EXPECT_EQ(mentions("preferences"), 0);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 1);
    EXPECT_FALSE(ctx().reducedMotion());
    EXPECT_FALSE(ctx().preferences.quickSpin) << "the specified reel timings by default";
    EXPECT_FALSE(ctx().preferences.skipShows) << "every show plays to its end by default";
}

TEST_F(PreferencesTest, ChoicesSurviveARestartAndUnknownFieldsAreKept) {
    // The file has to be there before install(), which reads it. The "later" field means nothing
    // to this game and must still come through the save.
    write(R"({"later": {"a": 1}, "reducedMotion": false})");
    install(*audio);
    ctx().preferences.masterVolume = 0.6f;
    ctx().preferences.musicVolume = 0.3f;
    ctx().preferences.effectsVolume = 0.9f;
    ctx().preferences.reducedMotion = true;
    ctx().preferences.reminderMinutes = 120;
    ctx().preferences.quickSpin = true;
    ctx().preferences.skipShows = true;
    ctx().preferences.window = qe::WindowPlacement{70, 40, 900, 500, true};
    ctx().applyPreferences();
    ASSERT_TRUE(ctx().savePreferences());

    // Replaces the context and with it the choices held in memory, so the values checked below can
    // only have come from the file.
    install(*audio);  // the next run
    const preferences::Preferences& p = ctx().preferences;
    EXPECT_FLOAT_EQ(p.masterVolume, 0.6f);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(p.effectsVolume, 0.9f);
    EXPECT_TRUE(p.reducedMotion);
    EXPECT_EQ(p.reminderMinutes, 120);
    EXPECT_TRUE(p.quickSpin);
    EXPECT_TRUE(p.skipShows);
    EXPECT_EQ(p.window, std::optional<qe::WindowPlacement>({70, 40, 900, 500, true}));
    EXPECT_EQ(p.unknown, nlohmann::json({{"later", {{"a", 1}}}}));
    // ... and are in force: the sound levels and the still shake.
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.6f);
    EXPECT_FLOAT_EQ(ctx().sounds.levels().music, 0.3f);
    EXPECT_FLOAT_EQ(ctx().sounds.levels().effects, 0.9f);
    EXPECT_TRUE(ctx().reducedMotion());
    EXPECT_EQ(mentions("preferences"), 0);
    // Reads the raw file as well, since the check on p.unknown shows only what was loaded, not how
    // it is laid out on disk.
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(file()))["later"]["a"], 1);
}

TEST_F(PreferencesTest, WhatDoesNotReadFallsBackToItsDefaultWithOneWarning) {
    struct Case {
        const char* text;
        preferences::Preferences expected;
    };
    preferences::Preferences musicHalf;
    musicHalf.musicVolume = 0.5f;
    preferences::Preferences reduced;
    reduced.reducedMotion = true;
    preferences::Preferences skipping;
    skipping.skipShows = true;
    // Each bad field falls back alone and its good neighbours are kept. Values out of range are
    // refused, not clamped: effectsVolume 7 gives the default, not the maximum. Types are strict
    // too, so 1 is no boolean and "60" no number. A window with one bad member, such as width 0 or
    // x 1.5, is dropped whole.
    const Case cases[] = {
        {"not json at all", {}},
        {"[1, 2, 3]", {}},
        {"", {}},
        {R"({"masterVolume": "loud", "musicVolume": 0.5, "reducedMotion": 1})", musicHalf},
        {R"({"effectsVolume": 7, "reducedMotion": true})", reduced},
        {R"({"window": {"x": 1, "y": 2, "width": 0, "height": 300}, "musicVolume": 0.5})", musicHalf},
        {R"({"window": {"x": 1.5, "y": 2, "width": 600, "height": 300}, "reducedMotion": true})", reduced},
        {R"({"window": "big", "masterVolume": -0.1, "musicVolume": 0.5})", musicHalf},
        {R"({"reminderMinutes": 45, "musicVolume": 0.5})", musicHalf},
        {R"({"reminderMinutes": "60", "reducedMotion": true})", reduced},
        {R"({"reminderMinutes": 30.5, "reducedMotion": true})", reduced},
        {R"({"quickSpin": "yes", "skipShows": true})", skipping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        // Cleared just before the load, so the counts below cover this case only. The first row
        // with fields has two bad ones and must still log a single line.
        logged.clear();
        install(*audio);
        EXPECT_EQ(ctx().preferences, c.expected);
        EXPECT_EQ(mentions(file().string()), 1);
        EXPECT_EQ(logged.size(), 1u);
    }
}

TEST(ShowerThinning, ReducedMotionKeepsEveryTenthParticle) {
    struct Case {
        int particles;
        bool reduced;
        std::vector<int> kept;
    };
    // Of 25 particles, those at 0, 10 and 20 stay. The first one is kept each time, so a shower of
    // 5 shrinks to one particle but doesn't vanish.
    const Case cases[] = {{0, true, {}}, {5, true, {0}}, {25, true, {0, 10, 20}}, {3, false, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::vector<int> all(static_cast<std::size_t>(c.particles));
        // Gives each particle its own index as value, so the result tells which ones were kept and
        // not just how many.
        for (int i = 0; i < c.particles; ++i) all[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(motion::thinShower(all, c.reduced), c.kept) << c.particles;
    }
}

}  // namespace
