/*
 * Checks the values Settings starts with and what loadSettings and settingsFromArgs lay over them.
 * A default-constructed Settings is the baseline: the shipped file is compared with it, and a
 * field that a test file omits or gets wrong falls back to it by itself. Test files are rewritten
 * in place within a temporary folder, and every load starts afresh, so nothing carries over from
 * an earlier one. The command line is applied on top of the file.
 */
#include "game/core/settings/settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/game/core/temp_dir.h"

namespace game::settings {
namespace {

TEST(Settings, BuiltInValues) {
    Settings s;
    EXPECT_EQ(s.appVersion, 102);
    EXPECT_EQ(s.packageId, "com.tovimark.brindova");
    EXPECT_EQ(s.facebookID.size(), 16u);
    EXPECT_EQ(s.appleAppID.size(), 9u);
    EXPECT_EQ(s.analyticsKey("Android").size(), 20u);
    EXPECT_EQ(s.analyticsKey("iPhone OS").size(), 20u);
    EXPECT_EQ(s.analyticsKey("Linux"), "");
    // The version is part of the script's name and is written out here, so raising appVersion
    // means changing this line too.
    EXPECT_EQ(s.appScriptFile(), s.serverBaseUrl + "/slots/slotscript_102.php");
    for (const char* store : {"apple", "google", "amazon"}) {
        EXPECT_FALSE(s.storePageUrl[store].empty()) << store;
        EXPECT_FALSE(s.otherAppsUrl[store].empty()) << store;
    }
}

// The same values live in two places, the code and the shipped file. Changing one of these fields
// in only one place fails here.
TEST(Settings, ShippedFileMatchesBuiltIns) {
    Settings shipped = loadSettings(QUELLARO_SOURCE_DIR "/game/core/settings/settings.json");
    Settings builtIn;
    EXPECT_EQ(shipped.serverBaseUrl, builtIn.serverBaseUrl);
    EXPECT_EQ(shipped.facebookID, builtIn.facebookID);
    EXPECT_EQ(shipped.appleAppID, builtIn.appleAppID);
    EXPECT_EQ(shipped.appVersion, builtIn.appVersion);
    EXPECT_EQ(shipped.analyticsKeys, builtIn.analyticsKeys);
    EXPECT_EQ(shipped.storePageUrl, builtIn.storePageUrl);
    EXPECT_EQ(shipped.otherAppsUrl, builtIn.otherAppsUrl);
    EXPECT_EQ(shipped.renderer, builtIn.renderer);
}

TEST(Settings, FileAndCommandLineOverrides) {
    test::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << R"({"serverBaseUrl":"https://example.test/","appVersion":"x","renderer":"software",
                               "facebookID":7,"storePageUrl":{"google":"https://g.test"}})";
    Settings s = loadSettings(file);
    EXPECT_EQ(s.renderer, "software");
    EXPECT_EQ(s.serverBaseUrl, "https://example.test");  // trailing "/" dropped
    EXPECT_EQ(s.appVersion, 102);  // wrong type: built-in kept
    EXPECT_EQ(s.facebookID, Settings{}.facebookID);
    // Store pages are merged key by key: the file names only google, so apple keeps its built-in
    // page.
    EXPECT_EQ(s.storePageUrl["google"], "https://g.test");
    EXPECT_FALSE(s.storePageUrl["apple"].empty());

    Settings fromArgs = settingsFromArgs({"quellaro", "--server", "http://127.0.0.1:9999"}, file);
    EXPECT_EQ(fromArgs.serverBaseUrl, "http://127.0.0.1:9999");
    EXPECT_EQ(fromArgs.storePageUrl["google"], "https://g.test");
    // An address with a file scheme is refused, and the value from the settings file stands, not
    // the built-in one.
    Settings bad = settingsFromArgs({"quellaro", "--server", "file:///etc/passwd"}, file);
    EXPECT_EQ(bad.serverBaseUrl, "https://example.test");

    std::ofstream(file) << R"({"renderer":"fastest"})";
    EXPECT_EQ(loadSettings(file).renderer, "auto");  // not a choice: built-in kept

    // Broken JSON and a missing file both end in the built-in values instead of an error.
    std::ofstream(file) << "{ not json";
    EXPECT_EQ(loadSettings(file).serverBaseUrl, Settings{}.serverBaseUrl);
    EXPECT_EQ(loadSettings(dir.path() / "missing.json").appVersion, 102);
}

TEST(Settings, SandboxStoreFindsItsPricesNextToTheFileAndRefusesBadValues) {
    test::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << R"({"sandboxStore": {"pricesFile": "prices.json", "failPurchases": true,
                               "answerDelayMs": 2500, "products": ["slots_credits_01", 4, "slots_credits_02"]}})";
    Settings s = loadSettings(file);
    // A relative prices file is looked up beside the settings file, not in the working directory.
    EXPECT_EQ(s.sandboxStore.pricesFile, dir.path() / "prices.json");
    EXPECT_TRUE(s.sandboxStore.failPurchases);
    EXPECT_DOUBLE_EQ(s.sandboxStore.answerDelayMs, 2500);
    // The number in the list is skipped, while the names around it stay in order.
    EXPECT_EQ(s.sandboxStore.products, (std::vector<std::string>{"slots_credits_01", "slots_credits_02"}));

    std::ofstream(file) << R"({"sandboxStore": {"failPurchases": "yes", "answerDelayMs": -5, "products": "all"}})";
    Settings bad = loadSettings(file);
    EXPECT_FALSE(bad.sandboxStore.failPurchases);
    // A negative delay ends as 0, so an answer is never due before its request.
    EXPECT_DOUBLE_EQ(bad.sandboxStore.answerDelayMs, 0);
    EXPECT_TRUE(bad.sandboxStore.products.empty());
    // With no prices file named, the path stays empty and doesn't turn into the settings folder.
    EXPECT_TRUE(bad.sandboxStore.pricesFile.empty());

    Settings shipped = loadSettings(QUELLARO_SOURCE_DIR "/game/core/settings/settings.json");
    EXPECT_TRUE(std::filesystem::exists(shipped.sandboxStore.pricesFile)) << shipped.sandboxStore.pricesFile;
}

}  // namespace
}  // namespace game::settings
