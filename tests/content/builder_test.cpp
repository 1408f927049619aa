// The quellaro-content program itself: the same seed rebuilds the build's folder byte for byte,
// and bad arguments are refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/common/image_io.h"
#include "tests/content/built_content.h"

namespace content::testing {
namespace {

namespace fs = std::filesystem;

// Every regular file below `root`, relative and with "/" separators.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.insert(fs::relative(it->path(), root).generic_string());
    return out;
}

// The record without the figures the math gate measured ("measuredMath"), which depend on the
// precision it measured to.
nlohmann::json withoutMeasuredMath(nlohmann::json record) {
    if (record.is_object()) {
        record.erase("measuredMath");
        for (auto& [key, value] : record.items()) value = withoutMeasuredMath(value);
    } else if (record.is_array()) {
        for (auto& value : record) value = withoutMeasuredMath(value);
    }
    return record;
}

// Every "measuredMath" of the record, in order.
void measuredMathOf(const nlohmann::json& record, std::vector<nlohmann::json>& out) {
    if (record.is_object()) {
        if (record.contains("measuredMath")) out.push_back(record["measuredMath"]);
        for (const auto& [key, value] : record.items())
            if (key != "measuredMath") measuredMathOf(value, out);
    } else if (record.is_array()) {
        for (const auto& value : record) measuredMathOf(value, out);
    }
}

// A record measured by another build at another precision: the same record but for the measured
// figures, which agree within their intervals.
void expectSameRecordMeasuredElsewhere(const fs::path& expected, const fs::path& actual) {
    const auto want = nlohmann::json::parse(readBytes(expected), nullptr, false);
    const auto got = nlohmann::json::parse(readBytes(actual), nullptr, false);
    ASSERT_FALSE(want.is_discarded());
    ASSERT_FALSE(got.is_discarded());
    EXPECT_EQ(withoutMeasuredMath(want), withoutMeasuredMath(got)) << actual;
    std::vector<nlohmann::json> a, b;
    measuredMathOf(want, a);
    measuredMathOf(got, b);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        const double room = a[i].value("halfWidth", 0.0) + b[i].value("halfWidth", 0.0);
        EXPECT_NEAR(a[i].value("returnLow", 0.0), b[i].value("returnLow", 0.0), room) << i;
        EXPECT_NEAR(a[i].value("returnHigh", 0.0), b[i].value("returnHigh", 0.0), room) << i;
    }
}

// Same file names and the same bytes in each.
void expectSameTree(const fs::path& expected, const fs::path& actual) {
    const std::set<std::string> want = filesBelow(expected);
    const std::set<std::string> got = filesBelow(actual);
    ASSERT_FALSE(want.empty()) << expected;
    std::vector<std::string> missing, extra, differing;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_EQ(missing, std::vector<std::string>{}) << "not rebuilt below " << actual;
    EXPECT_EQ(extra, std::vector<std::string>{}) << "only in the rebuild below " << actual;
    for (const auto& f : want) {
        if (!got.count(f)) continue;
        // A build that copied its content from another build measured the math at another
        // precision: its record is compared apart.
        if (QUELLARO_CONTENT_COPIED && f == "app_info.json") {
            expectSameRecordMeasuredElsewhere(expected / f, actual / f);
            continue;
        }
        if (readBytes(expected / f) != readBytes(actual / f)) differing.push_back(f);
    }
    EXPECT_EQ(differing, std::vector<std::string>{}) << "bytes differ below " << actual;
}

TEST(Builder, SameSeedRebuildsEveryFileOfTheBuildByteForByte) {
    const TempDir dir("rebuild");
    ASSERT_FALSE(dir.path().empty());
    const std::string seed = std::to_string(kBuiltSeed);
    // The two halves build at once; each is asked for alone, so each must leave the other out.
    const pid_t assets = startBuilder({"--out", (dir.path() / "a").string(), "--seed", seed, "--only", "assets",
                                       "--contact-sheet", (dir.path() / "sheet.png").string()});
    const pid_t server = startBuilder({"--out", (dir.path() / "s").string(), "--seed", seed, "--only", "server",
                                       "--gate-precision", QUELLARO_MATH_GATE_PRECISION});
    const int assetsStatus = waitBuilder(assets);
    const int serverStatus = waitBuilder(server);
    ASSERT_EQ(assetsStatus, 0);
    ASSERT_EQ(serverStatus, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "a" / "server"));
    EXPECT_FALSE(fs::exists(dir.path() / "s" / "assets"));

    expectSameTree(builtContent() / "assets", dir.path() / "a" / "assets");
    expectSameTree(builtContent() / "server", dir.path() / "s" / "server");

    cairo_surface_t* sheet = common::readImage(readBytes(dir.path() / "sheet.png"), "sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(cairo_image_surface_get_width(sheet), 1000);
    EXPECT_GT(cairo_image_surface_get_height(sheet), 1000);
    cairo_surface_destroy(sheet);
}

TEST(Builder, RefusesBadArgumentsWithoutWriting) {
    const TempDir dir("args");
    ASSERT_FALSE(dir.path().empty());
    const std::string out = (dir.path() / "x").string();
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"--out", out, "--seed", "twelve"},
        {"--out", out, "--seed", "12x"},
        {"--out", out, "--seed"},
        {"--out", out, "--only", "everything"},
        {"--out", out, "--gate-precision", "0"},
        {"--out", out, "--gate-precision", "fine"},
        {"--bogus"},
        {"--out"},
    };
    for (const auto& args : refused) {
        std::string shown;
        for (const auto& a : args) shown += " " + a;
        EXPECT_EQ(runBuilder(args), 2) << "quellaro-content" << shown;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
}

}  // namespace
}  // namespace content::testing
