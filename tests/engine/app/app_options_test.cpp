/*
 * Feeds command lines to parseAppOptions and checks the resulting fields, the collected errors and
 * the usage text. Each command line goes through parse(), which adds the program name. Bad input
 * ends up as messages in the errors list instead of an exception, so the same helper serves valid
 * and invalid arguments. Flags a game adds are described by ExtraFlag entries and read back by
 * name.
 */
#include "engine/app/app_options.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

AppOptions parse(std::vector<const char*> args, const std::vector<ExtraFlag>& extra = {}) {
    // argv carries the program name at index 0, so the arguments under test have to start at 1.
    args.insert(args.begin(), "quellaro");
    return parseAppOptions(static_cast<int>(args.size()), args.data(), extra);
}

TEST(AppOptions, EveryEngineFlag) {
    // Mixes the "--flag value" and "--flag=value" forms and repeats some flags, which must add
    // entries rather than replace earlier ones.
    AppOptions o = parse({"--headless", "--fast", "--seed", "42", "--run-ms=1000", "--screenshot-at", "500:shot.png",
                          "--screenshot-at", "0:/tmp/a:b.png", "--tap", "250:120.5,80", "--key", "300:space", "--key", "400:space:1200",
                          "--log-events", "ev.jsonl", "--documents", "/d", "--temp", "/t", "--scale", "2",
                          "--renderer", "software"});
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(o.runMs, 1000);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].file, "shot.png");
    EXPECT_EQ(o.screenshots[1].file, "/tmp/a:b.png");  // only the first colon splits
    ASSERT_EQ(o.taps.size(), 1u);
    EXPECT_DOUBLE_EQ(o.taps[0].ms, 250);
    EXPECT_FLOAT_EQ(o.taps[0].x, 120.5f);
    EXPECT_FLOAT_EQ(o.taps[0].y, 80);
    // Two --key flags make three entries, because the one with a hold time is split in two.
    ASSERT_EQ(o.keys.size(), 3u);
    EXPECT_EQ(o.keys[0].name, "space");
    EXPECT_EQ(o.keys[0].act, TimedKey::Act::PressAndRelease);
    // A held key is a press at its time and a release HOLD ms later.
    EXPECT_EQ(o.keys[1].act, TimedKey::Act::Press);
    EXPECT_DOUBLE_EQ(o.keys[1].ms, 400);
    EXPECT_EQ(o.keys[2].act, TimedKey::Act::Release);
    // The release time is absolute: 400 + 1200 = 1600.
    EXPECT_DOUBLE_EQ(o.keys[2].ms, 1600);
    EXPECT_EQ(o.keys[2].name, "space");
    EXPECT_EQ(o.logEvents, "ev.jsonl");
    EXPECT_EQ(o.documentsDir, "/d");
    EXPECT_EQ(o.tempDir, "/t");
    EXPECT_EQ(o.scale, 2);
    // Distinguishes a scale the user asked for from the default, which the value alone can't do.
    EXPECT_TRUE(o.scaleGiven);
    EXPECT_FALSE(parse({}).scaleGiven);
    EXPECT_EQ(o.renderer, RendererChoice::Software);
    EXPECT_TRUE(o.rendererGiven);
    EXPECT_EQ(parse({"--renderer=accelerated"}).renderer, RendererChoice::Accelerated);
    EXPECT_EQ(parse({}).renderer, RendererChoice::Auto);
    EXPECT_FALSE(parse({}).rendererGiven);
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(AppOptions, GameFlagsAreCollected) {
    // An empty second field marks a flag without a value, as with "sandbox"; the others need one.
    std::vector<ExtraFlag> extra = {{"slot", "CITY", ""}, {"server", "URL", ""}, {"sandbox", "", ""}};
    AppOptions o = parse({"--slot", "Las Vegas", "--server=http://127.0.0.1:8080", "--sandbox"}, extra);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.value("slot"), "Las Vegas");
    EXPECT_EQ(o.value("server"), "http://127.0.0.1:8080");
    EXPECT_TRUE(o.has("sandbox"));
    EXPECT_FALSE(o.has("assets"));
    // The second argument is what a flag that wasn't given returns.
    EXPECT_EQ(o.value("assets", "/fallback"), "/fallback");
}

TEST(AppOptions, BadArgumentsAreReportedNotThrown) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Each case pairs one wrong command line with a piece of text its message must contain.
    const Case cases[] = {
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--run-ms", "soon"}, "--run-ms"},
        {{"--run-ms"}, "needs a value"},
        {{"--screenshot-at", "shot.png"}, "MS:FILE"},
        {{"--screenshot-at", "-5:shot.png"}, "MS:FILE"},
        {{"--tap", "100:5"}, "MS:X,Y"},
        {{"--tap", "x:1,2"}, "MS:X,Y"},
        {{"--key", "100:"}, "MS:NAME"},
        {{"--key", "100:space:long"}, "MS:NAME:HOLD"},
        {{"--key", "100::500"}, "MS:NAME:HOLD"},
        {{"--scale", "3"}, "--scale"},
        {{"--renderer", "gpu"}, "auto, software or accelerated"},
        {{"--bogus"}, "unknown flag --bogus"},
        {{"--headless=yes"}, "takes no value"},
        {{"stray"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        AppOptions o = parse(c.args);
        // Exactly one error: with "--seed -3" the refused value must not be reported a second time
        // as an argument of its own.
        ASSERT_EQ(o.errors.size(), 1u) << c.args[0];
        EXPECT_NE(o.errors[0].find(c.mentions), std::string::npos) << o.errors[0];
    }
}

TEST(AppOptions, UsageListsEngineAndGameFlags) {
    std::string u = appUsage("quellaro", {{"slot", "CITY", "open that machine"}});
    for (const char* f : {"--slot CITY", "--headless", "--fast", "--seed", "--run-ms", "--screenshot-at", "--tap",
                          "--key", "--log-events", "--documents", "--temp", "--scale", "--renderer", "--help"})
        EXPECT_NE(u.find(f), std::string::npos) << f;
}

}  // namespace
}  // namespace qe
