// The quellaro-content program itself: the same seed rebuilds the build's folder byte for byte,
// and bad arguments are refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
    for (const auto& f : want)
        if (got.count(f) && readBytes(expected / f) != readBytes(actual / f)) differing.push_back(f);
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
