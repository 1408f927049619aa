// Checks the server's content folder the build produced: what the game and the server will meet
// there: the record, every definition, the packages and how they unpack.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "content/common/parallel.h"
#include "content/data/app_info.h"
#include "content/data/world_files.h"
#include "game/core/appinfo/app_info.h"
#include "game/slot_rules/definition_check.h"
#include "tests/content/built_content.h"

namespace content::data {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using content::testing::builtContent;
using content::testing::kBuiltSeed;

// A file that can't be opened gives an empty string rather than an error; for the record, the
// parse then yields a discarded value and SetUp fails the case.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ZipEntry {
    std::string name;
    std::vector<unsigned char> bytes;
};

// Keeps the archive's order, because install() relies on folders being listed ahead of their
// files. An archive that can't be opened gives an empty list, so the lookups by name in the cases
// below fail.
std::vector<ZipEntry> readZip(const fs::path& file) {
    std::vector<ZipEntry> out;
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    const auto n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // The stat supplies both the name and the uncompressed size; the buffer must have that
        // size before zip_fread fills it.
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        ZipEntry e{st.name, std::vector<unsigned char>(st.size)};
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            // Folder entries have size 0 and nothing to read; they stay in the list with empty
            // bytes.
            if (st.size) zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        out.push_back(std::move(e));
    }
    zip_close(z);
    return out;
}

// Width and height of a PNG from its header.
std::pair<int, int> pngSize(const std::vector<unsigned char>& b) {
    // The signature takes 8 bytes and the IHDR length and type another 8, so width and height
    // stand at 16 and 20 and end at byte 24. Anything shorter or without the letters gives {0, 0},
    // which no expected size in these cases equals.
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {0, 0};
    // PNG numbers are big-endian: the bytes 0, 0, 2, 56 give 2 * 256 + 56 = 568.
    auto be = [&](std::size_t at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    return {be(16), be(20)};
}

// The game's installer: for each entry not under "__MACOSX", make the folder up to its last "/"
// (one level only), copy files that aren't folders or ".DS_Store" into the root.
void install(const std::vector<ZipEntry>& entries, const fs::path& temp, const std::string& root) {
    // An ASSERT leaves only this function, so a bad entry stops the unpacking while the calling
    // case goes on to its own checks.
    for (const auto& e : entries) {
        ASSERT_EQ(e.name.find("__MACOSX"), std::string::npos) << e.name;
        ASSERT_EQ(e.name.find(".."), std::string::npos) << e.name;
        ASSERT_NE(e.name.front(), '/') << e.name;
        const auto slash = e.name.rfind('/');
        if (slash != std::string::npos) {
            // For "pics/wild.png" the part kept is "pics/", joined to the root. An entry without a
            // slash makes no folder, so the root itself must exist before install() is called.
            const fs::path folder = temp / (root + e.name.substr(0, slash + 1));
            // The error code keeps a missing parent from throwing. An existing folder is fine too,
            // so the is_directory check below decides, not the return value.
            std::error_code ec;
            fs::create_directory(folder, ec);  // one level, as the game does
            ASSERT_TRUE(fs::is_directory(folder)) << "folder of " << e.name << " not listed before it";
        }
        // A folder entry has done its work once its directory exists; opening it as a file would
        // fail.
        if (e.name.back() == '/' || e.name.ends_with(".DS_Store")) continue;
        std::ofstream(temp / (root + e.name), std::ios::binary)
            .write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
    }
}

// Lists the machines world by world in record order, then "Las Vegas", which the record keeps
// outside its worlds. The first element is therefore the first level of the first world, and the
// math gate case counts on that being Paris.
std::vector<json> machines(const json& record) {
    std::vector<json> out;
    for (const auto& w : record["worlds"])
        for (const auto& l : w["levels"]) out.push_back(l);
    out.push_back(record["Las Vegas"]);
    return out;
}

// Every case reads the folder the build wrote; nothing here writes into it.
class ServerContent : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the folder is located and the record parsed a single time.
    // Exceptions are off in the parse: a bad record becomes a discarded value for SetUp to report.
    static void SetUpTestSuite() {
        dir_ = builtContent();
        record_ = json::parse(readText(dir_ / "server" / "app_info.json"), nullptr, false);
    }
    void SetUp() override { ASSERT_TRUE(record_.is_object()) << dir_ / "server" / "app_info.json" << " is not a record"; }

    // These are static because GoogleTest builds a new fixture object for each case, while the
    // parsed record has to last across them.
    static inline fs::path dir_;
    static inline json record_;
};

TEST_F(ServerContent, RecordParsesWithTheGamesReader) {
    ASSERT_FALSE(record_.is_discarded());
    const auto parsed = game::appinfo::parseAppInfo(record_);
    // Stops here when the reader returns no info, since the lines below dereference it.
    ASSERT_TRUE(parsed.info.has_value()) << parsed.error;
    EXPECT_EQ(parsed.info->version, 1);
    EXPECT_EQ(parsed.info->inAppCoins.size(), 6u);
    EXPECT_EQ(parsed.info->inAppDiscounts.size(), 6u);
    EXPECT_GE(parsed.info->rubies_required.size(), 150u);
    EXPECT_GT(parsed.info->bonusCollectTime, 0);
}

// Runs the game's checker on each machine, then repeats its layout and pay rules as plain
// arithmetic, so a checker that let too much through would still be noticed.
TEST_F(ServerContent, EveryDefinitionPassesTheChecker) {
    for (const auto& m : machines(record_)) {
        const auto problems = game::slot_rules::checkDefinition(m);
        EXPECT_TRUE(problems.empty()) << m["city"] << ": " << (problems.empty() ? "" : problems.front());

        // The same constraints stated directly.
        const auto& o = m["machineOptions"];
        // The pitch is the distance from one row to the next, and it must divide evenly by
        // spinSpeed so that whole steps land exactly on a row. With a 60 picture and a gap of 4
        // the pitch is 64: a speed of 16 takes 4 steps, while 15 would leave 4 over.
        const int pitch = o["picsSize"].get<int>() + o["spaceY"].get<int>();
        EXPECT_EQ(pitch % o["spinSpeed"].get<int>(), 0) << m["city"];
        EXPECT_EQ(o["columnsAmount"], 5);
        // The limit must lie a whole number of rows down and strictly past bottomYLimit.
        const int bottom = o["bottomLimitDeleteImage"];
        EXPECT_EQ(bottom % pitch, 0);
        EXPECT_GT(bottom, o["bottomYLimit"].get<int>());
        const auto& refs = m["odds"]["references"];
        EXPECT_NE(std::find(refs.begin(), refs.end(), json(0)), refs.end());
        const int windowTop = o["paddingFromTop"].get<int>() + o["spaceY"].get<int>();
        // Rows have one gap fewer than their number: three rows of 60 with gaps of 4 take 3 * 60 +
        // 2 * 4 = 188 below windowTop.
        const int windowBottom = windowTop + o["rowsAmount"].get<int>() * o["picsSize"].get<int>() +
                                 (o["rowsAmount"].get<int>() - 1) * o["spaceY"].get<int>();
        // 26 is also the height required of topmenu.png further down, so the window starts no
        // higher than that strip's lower edge.
        EXPECT_GE(windowTop, 26);
        EXPECT_LE(windowBottom, 271);
        EXPECT_GE(o["placeX"].get<int>(), 0);
        // The sum counts a gap after the fifth column as well; up to 4 past the 480 width is
        // accepted for it.
        EXPECT_LE(o["placeX"].get<int>() + 5 * (o["picsSize"].get<int>() + o["spaceX"].get<int>()), 480 + 4);
        for (const auto& p : m["pics"]) {
            const std::string name = p["filename"];
            // These three need no run keys in the pay table; all other symbols, the wild included,
            // do.
            if (name == "scatter" || name == "bonus" || name == "ruby") continue;
            std::string key;
            // The key grows by one "index." per pass. Index 7 gives "7.", then "7.7.", and from
            // the third pass on "7.7.7.", "7.7.7.7." and "7.7.7.7.7." must each have a pay.
            for (int run = 1; run <= 5; ++run) {
                key += std::to_string(p["index"].get<int>()) + ".";
                if (run >= 3) { EXPECT_TRUE(m["pays"].contains(key)) << m["city"] << " misses " << key; }
            }
        }
    }
}

TEST_F(ServerContent, WorldsCitiesAndFeaturesCoverTheGame) {
    const auto& worlds = record_["worlds"];
    ASSERT_GE(worlds.size(), 2u);
    EXPECT_EQ(worlds[0]["world"], "Europe");
    EXPECT_FALSE(worlds[0].contains("previous_world"));
    // Never reset between worlds, so the required level must rise strictly through the whole list:
    // the first city of a world needs more than the last city of the world before it.
    int lastRequired = 0;
    std::set<std::string> features, gambles;
    bool tall = false, animated = false, altBg = false, numbers = false, shade = false;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        EXPECT_TRUE(worlds[i].contains("next_world"));
        if (i > 0) { EXPECT_TRUE(worlds[i].contains("previous_world")); }
        EXPECT_GE(worlds[i]["levels"].size(), 5u);
        EXPECT_LE(worlds[i]["levels"].size(), 6u);
        for (const auto& l : worlds[i]["levels"]) {
            EXPECT_EQ(l["slot_path"], "worlds/" + worlds[i]["world"].get<std::string>() + "/slots/" +
                                          l["city"].get<std::string>() + "/");
            EXPECT_GT(l["levelInfo"]["required"].get<int>(), lastRequired) << l["city"];
            lastRequired = l["levelInfo"]["required"];
        }
    }
    EXPECT_EQ(record_["Las Vegas"]["levelInfo"]["required"], 12);
    EXPECT_EQ(record_["Las Vegas"]["slot_path"], "worlds/Las Vegas/");
    // Gathers over all machines, so it is enough that one of them shows a given trait.
    for (const auto& m : machines(record_)) {
        features.insert(m["modes"]["bonus"]["type"].get<std::string>());
        gambles.insert(m["gambleKind"].get<std::string>());
        for (const auto& p : m["pics"]) {
            tall = tall || p["size"].get<int>() > 1;
            animated = animated || p["animation"].get<bool>();
        }
        altBg = altBg || m["modes"]["bonus"]["alternate_background"].get<bool>();
        numbers = numbers || m["hasNumbers"].get<bool>();
        shade = shade || m["reel_shade"]["set"].get<bool>();
    }
    // Comparing whole sets catches a bonus type that no machine uses as well as one that isn't in
    // this list.
    EXPECT_EQ(features, (std::set<std::string>{"sticking wilds", "moving wilds", "valuexmultiplier", "pickone",
                                               "lasvegas", "highlow", "pariswheel"}));
    EXPECT_EQ(gambles, (std::set<std::string>{"oneOutOfFour", "cards", "highLow"}));
    EXPECT_TRUE(tall && animated && altBg && numbers && shade);
    EXPECT_EQ(record_["Las Vegas"]["modes"]["bonus"]["type"], "lasvegas");

    const auto& rubies = record_["rubies_required"];
    // Starts at 1 because each entry is compared with the one before it; equal neighbours fail
    // too.
    for (std::size_t i = 1; i < rubies.size(); ++i) EXPECT_GT(rubies[i].get<int>(), rubies[i - 1].get<int>());
}

TEST_F(ServerContent, AnnouncementAndIconAreServed) {
    const auto& alert = record_["alert"];
    EXPECT_NE(alert["id"], 0);
    const auto file = dir_ / "server" / "alert" / alert["alert_image"]["fileName"].get<std::string>();
    // The temporary stream lives until the end of this full expression, which is long enough for
    // the vector to read through its buffer.
    const auto bytes = std::vector<unsigned char>(std::istreambuf_iterator<char>(std::ifstream(file, std::ios::binary).rdbuf()), {});
    // The size in the record must match the picture itself; a missing file reads as no bytes and
    // gives {0, 0}.
    EXPECT_EQ(pngSize(bytes), std::make_pair(alert["alert_image"]["fileWidth"].get<int>(), alert["alert_image"]["fileHeight"].get<int>()));
    EXPECT_TRUE(fs::exists(dir_ / "server" / "Icon.png"));
}

TEST_F(ServerContent, PackagesHoldEveryFileTheGameReads) {
    for (const auto& w : record_["worlds"]) {
        const auto entries = readZip(dir_ / "server" / "worlds" / (w["world"].get<std::string>() + ".zip"));
        std::set<std::string> names;
        for (const auto& e : entries) names.insert(e.name);
        // The list of needed files is derived from the record, so a definition that names a new
        // file makes this case look for it in the package.
        for (const auto& f : worldPackageFiles(w)) {
            EXPECT_TRUE(names.count(f)) << w["world"] << " lacks " << f;
            // An empty name means the file has no high resolution twin to look for.
            if (const auto twin = highResName(f); !twin.empty()) { EXPECT_TRUE(names.count(twin)) << twin; }
        }
    }
    for (const auto& m : machines(record_)) {
        const auto entries = readZip(dir_ / "server" / "slots" / (m["city"].get<std::string>() + ".zip"));
        // Holds pointers into entries, which must not grow or move while this map is in use.
        std::map<std::string, const ZipEntry*> byName;
        for (const auto& e : entries) byName[e.name] = &e;
        for (const auto& f : machinePackageFiles(m)) {
            EXPECT_TRUE(byName.count(f)) << m["city"] << " lacks " << f;
            if (const auto twin = highResName(f); !twin.empty()) { EXPECT_TRUE(byName.count(twin)) << twin; }
        }
        // Symbol pictures at the cell size; sprite sheets hold every frame.
        const int cell = m["machineOptions"]["picsSize"], gap = m["machineOptions"]["spaceY"];
        for (const auto& p : m["pics"]) {
            const auto it = byName.find("pics/" + p["filename"].get<std::string>() + ".png");
            if (it == byName.end()) continue;
            const int size = p["size"];
            // A symbol that spans several rows also covers the gaps between them: size 3 with
            // cells of 50 and gaps of 5 is 3 * 50 + 2 * 5 = 160 high.
            const int frameH = cell * size + gap * (size - 1);
            const int across = p["animation"].get<bool>() ? p["spriteLengthX"].get<int>() : 1;
            const int down = p["animation"].get<bool>() ? p["spriteLengthY"].get<int>() : 1;
            // The last cells of a sheet may stay unused, but a 4 by 3 sheet can't hold more than
            // 12 frames.
            if (p["animation"].get<bool>()) { EXPECT_LE(p["numFrames"].get<int>(), across * down); }
            EXPECT_EQ(pngSize(it->second->bytes), std::make_pair(cell * across, frameH * down)) << it->first;
        }
        const auto top = byName.find("topmenu.png");
        // Measured only when the package has one; its absence is no failure at this point.
        if (top != byName.end()) { EXPECT_EQ(pngSize(top->second->bytes), std::make_pair(568, 26)); }
    }
}

// Replays an installation in the game's order: a world first, then a machine inside it. Because
// install() makes one level at a time, the order and the folder entries in the packages are both
// under test.
TEST_F(ServerContent, PackagesUnpackIntoTheFoldersTheGameExpects) {
    const content::testing::TempDir scratch("unpack");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path temp = scratch.path() / "temp";
    fs::create_directories(temp / "worlds");
    const auto& europe = record_["worlds"][0];
    // The world's own folder has to be there before its package, since that package's top-level
    // files make no folder.
    fs::create_directory(temp / "worlds" / "Europe");
    install(readZip(dir_ / "server" / "worlds" / "Europe.zip"), temp, "worlds/Europe/");
    const auto& paris = europe["levels"][0];
    // Needs the world package to have created slots/Paris/ already: this machine's top-level files
    // are written straight into that folder.
    install(readZip(dir_ / "server" / "slots" / (paris["city"].get<std::string>() + ".zip")), temp,
            paris["slot_path"].get<std::string>());
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe" / europe["bg"]["filename"].get<std::string>()));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/slot_image.png"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/background.jpg"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/pics/wild.png"));
    // The high roller installs outside every world.
    fs::create_directory(temp / "worlds" / "Las Vegas");
    // This root needs only its own folder under worlds; no world package has to come before it.
    install(readZip(dir_ / "server" / "slots" / "Las Vegas.zip"), temp, "worlds/Las Vegas/");
    EXPECT_TRUE(fs::exists(temp / "worlds/Las Vegas/pics/seven.png"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Las Vegas/theme.mp3"));
}

// The build's gate passed every machine; measured again here more coarsely with another seed,
// each must still be inside the band and meet its feature about once in 100 to 250 paid spins, so
// a player meets it in a normal session; a machine pushed out of the band is refused by name.
TEST_F(ServerContent, TheMathGatePassesTheBuiltMachinesAndRefusesABrokenOne) {
    const auto all = machines(record_);
    MathGate coarse;
    coarse.precision = 2.0;
    // Sized before the jobs start, so each job writes only its own element and no lock is needed.
    std::vector<std::vector<std::string>> refused(all.size());
    std::vector<MachineReport> reports(all.size());
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < all.size(); ++i)
        jobs.push_back([&, i] {
            MathGate one = coarse;
            // The machines already run side by side, so each measurement keeps to a single thread.
            one.threads = 1;
            // The index is captured by value because the loop goes on changing it; the vectors are
            // captured by reference and outlive the jobs.
            refused[i] = gateMachine(all[i], 77, one, &reports[i]);
        });
    common::runParallel(jobs);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(refused[i].empty()) << all[i]["city"] << ": " << (refused[i].empty() ? "" : refused[i].front());
        EXPECT_GT(reports[i].featureEvery, 0) << all[i]["city"];
        EXPECT_GT(reports[i].hitFrequency, 0.2) << all[i]["city"];
        EXPECT_GE(reports[i].bonusEvery, 100) << all[i]["city"];
        EXPECT_LE(reports[i].bonusEvery, 250) << all[i]["city"];
        // The build's own, finer measurement stands in the record for the info screen and
        // agrees with this one.
        const json& measured = all[i].value(kMeasuredField, json::object());
        // Stops before the fields are read, because converting a missing one to a number would
        // throw.
        ASSERT_TRUE(measured.is_object() && measured.contains("returnLow")) << all[i]["city"] << " has no figures";
        const double lo = measured["returnLow"], hi = measured["returnHigh"], half = measured["halfWidth"];
        // A measured return is only known to within its half width, so the band is widened by that
        // much on both sides: with 0.5, a low figure may lie 0.5 under kLowestReturn.
        EXPECT_GE(lo, kLowestReturn - half) << all[i]["city"];
        EXPECT_LE(hi, kHighestReturn + half) << all[i]["city"];
        EXPECT_LE(lo, hi) << all[i]["city"];
        // Two separate measurements may differ by the sum of their half widths; 0.3 and 1.5 allow
        // a distance of 1.8.
        EXPECT_NEAR(lo, reports[i].lowReturn, half + reports[i].halfWidth) << all[i]["city"];
        EXPECT_NEAR(measured["hitFrequency"].get<double>(), reports[i].hitFrequency, 0.01) << all[i]["city"];
        EXPECT_GT(measured["spins"].get<double>(), 1e6) << all[i]["city"];
    }

    // Paris with every pay tripled returns far more than 96 %.
    json broken = all[0];
    // Works on a copy, so the machine in the list stays intact for the unreadable definition made
    // from it below.
    for (auto& [key, value] : broken["pays"].items()) value = value.get<double>() * 3;
    const auto messages = gateMachine(broken, 77, coarse);
    ASSERT_FALSE(messages.empty());
    // The messages start with the lowest bet level, so the front one must speak of level 1.
    EXPECT_NE(messages.front().find("math gate: Paris at bet level 1 returns"), std::string::npos) << messages.front();
    EXPECT_NE(messages.front().find("outside 90-96 %"), std::string::npos) << messages.front();
    // One message per bet level the machine allows.
    EXPECT_EQ(messages.size(), 22u);

    // A definition the game can't read is refused with the reader's message.
    json unreadable = all[0];
    // Only the references change. They no longer contain 0, which the definition case above
    // requires of each machine.
    unreadable["odds"]["references"] = json::array({30, 60});
    const auto unread = gateMachine(unreadable, 77, coarse);
    ASSERT_FALSE(unread.empty());
    EXPECT_NE(unread.front().find("math gate: "), std::string::npos);
}

}  // namespace
}  // namespace content::data
