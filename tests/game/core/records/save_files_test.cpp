#include "game/core/records/save_files.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/core/globals/globals.h"
#include "tests/game/core/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class SaveFiles : public ::testing::Test {
protected:
    void SetUp() override { rng.seed(42); }
    [[nodiscard]] Globals& globals() { return globals_; }
    [[nodiscard]] records::SaveFiles& saves() { return *saves_; }
    // A new run: save files that know nothing of earlier saves.
    void newRun() { saves_ = std::make_unique<records::SaveFiles>(dir.path(), rng, globals_.appdata, globals_.appinfo); }
    test::TempDir dir;
    std::mt19937_64 rng;
    Globals globals_;
    std::unique_ptr<records::SaveFiles> saves_ = std::make_unique<records::SaveFiles>(dir.path(), rng, globals_.appdata, globals_.appinfo);
};

TEST_F(SaveFiles, FileFormatDecodesKnownTextAndFillerIsRandom) {
    // {"a":1} is "eyJhIjoxfQ==" in base64; any letter may follow each character.
    EXPECT_EQ(records::decodeRecord("eaybJchdIejfogxhfiQj=k=l"), json({{"a", 1}}));
    // Odd length: the last character is kept (it is the final "=" here).
    EXPECT_EQ(records::decodeRecord("eaybJchdIejfogxhfiQj=k="), json({{"a", 1}}));

    const json record = {{"a", 1}};
    const std::string one = records::encodeRecord(record, rng);
    const std::string two = records::encodeRecord(record, rng);
    ASSERT_EQ(one.size(), 24u);
    EXPECT_NE(one, two);
    for (std::size_t i = 0; i < one.size(); i += 2) EXPECT_EQ(one[i], std::string("eyJhIjoxfQ==")[i / 2]);
    for (std::size_t i = 1; i < one.size(); i += 2) EXPECT_TRUE(one[i] >= 'a' && one[i] <= 'z');
    EXPECT_EQ(records::decodeRecord(two), record);

    EXPECT_FALSE(records::decodeRecord("").has_value());
    EXPECT_FALSE(records::decodeRecord("!!!!garbage????").has_value());
    // Base64 of a JSON list, not an object: not a record.
    EXPECT_FALSE(records::decodeRecord("WazbFcdd").has_value());
}

TEST_F(SaveFiles, FirstStartWritesDefaults) {
    EXPECT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Created);
    EXPECT_EQ(saves().makeAppData("appinfo").outcome, records::MakeOutcome::Created);
    auto player = saves().readAppData("appdata");
    auto install = saves().readAppData("appinfo");
    ASSERT_TRUE(player && install);
    EXPECT_EQ(*player, playerDefaults());
    EXPECT_EQ((*player)["coins"], 800);
    EXPECT_EQ((*player)["hasRated"], "f4 false 1");
    EXPECT_EQ((*install)["invitedFacebookFriends"], json::object());
    EXPECT_EQ((*install)["last_alert"], 0);
    const std::string file = readFile(dir.path() / "appdata.bin");
    for (char c : file) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=');
    // has_seen_tutorial is stored false with default false: every start rewrites the file,
    // to the same record.
    EXPECT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Completed);
    EXPECT_EQ(*saves().readAppData("appdata"), playerDefaults());
    EXPECT_EQ(saves().makeAppData("appinfo").outcome, records::MakeOutcome::Complete);
}

TEST_F(SaveFiles, CompletionRestoresMissingAndFalseFieldsOnly) {
    json stored = playerDefaults();
    stored.erase("coins");
    stored["rubys"] = 1234;
    stored["has_seen_tutorial_facebook"] = false;  // default true
    stored["has_seen_tutorial"] = false;           // default false: rewritten, stays false
    stored["favourite"] = "kept";                  // unknown fields survive
    ASSERT_TRUE(saves().writeAppData(stored, "appdata"));
    EXPECT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Completed);
    auto back = saves().readAppData("appdata");
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["coins"], 800);
    EXPECT_EQ((*back)["rubys"], 1234);
    EXPECT_EQ((*back)["has_seen_tutorial_facebook"], true);
    EXPECT_EQ((*back)["has_seen_tutorial"], false);
    EXPECT_EQ((*back)["favourite"], "kept");
    // A stored false whose default is false causes a rewrite at every start.
    EXPECT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Completed);
}

TEST_F(SaveFiles, TypedRecordsKeepUnknownFieldsAndReadTextNumbers) {
    json stored = playerDefaults();
    stored["coins"] = "1500";
    stored["maxBetLevel"] = " 30";
    stored["bonus"] = "1700000000";
    stored["playing_slot"] = "Las Vegas";
    stored["level"] = "not a number";
    stored["later"] = {{"x", 1}};
    PlayerRecord r = playerFromJson(stored);
    EXPECT_EQ(r.coins, 1500);
    EXPECT_EQ(r.maxBetLevel, 30);
    EXPECT_EQ(std::get<double>(r.bonus), 1700000000.0);
    EXPECT_EQ(std::get<std::string>(*r.playing_slot), "Las Vegas");
    EXPECT_EQ(r.level, 1);  // unreadable: the default
    json back = playerToJson(r);
    EXPECT_EQ(back["later"], json({{"x", 1}}));
    EXPECT_EQ(back["coins"], 1500);
    EXPECT_TRUE(back["coins"].is_number_integer());

    globals().appdata = r;
    globals().appdata.coins = 42;
    ASSERT_TRUE(saves().updateAppData(globals().appdata));
    EXPECT_EQ((*saves().readAppData("appdata"))["coins"], 42);
    EXPECT_EQ((*saves().readAppData("appdata"))["later"], json({{"x", 1}}));
}

TEST_F(SaveFiles, UndecodableInstallFileIsRecreated) {
    writeFile(dir.path() / "appinfo.bin", "%%%% certainly not a record %%%%");
    EXPECT_EQ(saves().makeAppData("appinfo").outcome, records::MakeOutcome::Recreated);
    EXPECT_EQ(*saves().readAppData("appinfo"), installDefaults());
}

TEST_F(SaveFiles, UndecodablePlayerFileIsKeptAsideAndPreviousGenerationUsed) {
    ASSERT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Created);
    globals().appdata = playerFromJson(*saves().readAppData("appdata"));
    globals().appdata.coins = 5000;
    ASSERT_TRUE(saves().updateAppData(globals().appdata));
    globals().appdata.coins = 6000;
    ASSERT_TRUE(saves().updateAppData(globals().appdata));
    // The file breaks (a disk fault, an editor): the game must not silently reset progress.
    const std::string garbage = "this is garbage \x01\x02";
    writeFile(dir.path() / "appdata.bin", garbage);
    newRun();
    records::MakeResult res = saves().makeAppData("appdata");
    EXPECT_EQ(res.outcome, records::MakeOutcome::Restored);
    ASSERT_FALSE(res.keptAside.empty());
    EXPECT_EQ(readFile(res.keptAside), garbage);
    auto now = saves().readAppData("appdata");
    ASSERT_TRUE(now);
    EXPECT_EQ((*now)["coins"], 5000);  // the generation before the last save
    EXPECT_EQ(res.record, *now);

    // Without a readable previous generation: the defaults, and the file still kept aside.
    writeFile(dir.path() / "appdata.bin", garbage);
    writeFile(dir.path() / "appdata.prev.bin", "also garbage");
    newRun();
    records::MakeResult reset = saves().makeAppData("appdata");
    EXPECT_EQ(reset.outcome, records::MakeOutcome::Reset);
    EXPECT_NE(reset.keptAside, res.keptAside);
    EXPECT_EQ(readFile(reset.keptAside), garbage);
    EXPECT_EQ(*saves().readAppData("appdata"), playerDefaults());
    EXPECT_EQ(reset.record, playerDefaults());
}

TEST_F(SaveFiles, TheRecordMadeStandsWhenItCannotBeWritten) {
    ASSERT_EQ(saves().makeAppData("appdata").outcome, records::MakeOutcome::Created);
    globals().appdata.coins = 5000;
    ASSERT_TRUE(saves().updateAppData(globals().appdata));
    globals().appdata.coins = 6000;
    ASSERT_TRUE(saves().updateAppData(globals().appdata));
    writeFile(dir.path() / "appdata.bin", "garbage");
    // The restored generation can't be written (its temporary name is taken by a folder): the
    // run still plays on with it, not with a new player's record.
    fs::create_directory(dir.path() / "appdata.bin.tmp");
    newRun();
    records::MakeResult res = saves().makeAppData("appdata");
    EXPECT_EQ(res.outcome, records::MakeOutcome::Restored);
    EXPECT_FALSE(saves().readAppData("appdata").has_value());
    EXPECT_EQ(res.record["coins"], 5000);

    // A complete record comes back as it was read.
    fs::remove(dir.path() / "appdata.bin.tmp");
    ASSERT_TRUE(saves().writeAppData(playerToJson(globals().appdata), "appdata"));
    records::MakeResult again = saves().makeAppData("appdata");
    EXPECT_EQ(again.record["coins"], 6000);
}

}  // namespace
}  // namespace game
