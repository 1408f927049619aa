// JSON nested fifty thousand levels deep, through the real game: in the server's app-info
// answer it is no answer (the first start stays behind "Oops!"), as is an answer over 8 MB; in the
// player's save file it is an unreadable file, kept aside behind the "Saved game" alert. The game
// never goes down.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

std::string deepArray(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

bool mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(HostileJson, DeepAppInfoAnswerIsNoAnswer) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(QUELLARO_CONTENT_DIR, content, fs::copy_options::recursive);
    std::string record = fileBytes(content / "app_info.json");
    const auto brace = record.rfind('}');
    ASSERT_NE(brace, std::string::npos);
    record.insert(brace, ", \"extra\": " + deepArray(50000));
    std::ofstream(content / "app_info.json", std::ios::binary) << record;
    ServerProcess server(content, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path shot = dir.path() / "oops.png";
    const GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "2000", "--screenshot-at", "1900:" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(mentions(run.err, "nests deeper than")) << run.err;
    EXPECT_TRUE(mentions(run.err, "alert: Oops!")) << run.err;
    EXPECT_TRUE(run.scenesShown().empty()) << "stays on the splash";
    EXPECT_LT(fs::file_size(dir.path() / "docs/appinfo.bin"), 1000u) << "nothing of the answer cached";
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
}

TEST(HostileJson, AppInfoAnswerOverEightMegabytesIsNoAnswer) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(QUELLARO_CONTENT_DIR, content, fs::copy_options::recursive);
    std::string record = fileBytes(content / "app_info.json");
    record.insert(record.rfind('}'), ", \"extra\": \"" + std::string(9 << 20, 'x') + "\"");
    std::ofstream(content / "app_info.json", std::ios::binary) << record;
    ServerProcess server(content, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "2000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(mentions(run.err, "alert: Oops!")) << run.err;
    EXPECT_TRUE(run.scenesShown().empty()) << "stays on the splash";
    EXPECT_LT(fs::file_size(dir.path() / "docs/appinfo.bin"), 1000u) << "nothing of the answer cached";
}

TEST(HostileJson, DeepPlayerFileIsKeptAsideAndTheGamePlaysOn) {
    TempDir dir;
    const fs::path docs = dir.path() / "docs";
    fs::create_directories(docs);
    std::mt19937_64 rng(7);
    const std::string deep = codec::encodeSaveText("{\"coins\": 777, \"extra\": " + deepArray(50000) + "}", rng);
    std::ofstream(docs / "appdata.bin", std::ios::binary) << deep;
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    for (int start = 1; start <= 2; ++start) {
        const GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "6000"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"})) << run.err;
        // Told once, at the start that found the file; the second start reads the fresh record.
        EXPECT_EQ(mentions(run.err, "alert: Saved game"), start == 1) << run.err;
    }
    EXPECT_EQ(fileBytes(docs / "appdata.broken-1.bin"), deep);
    EXPECT_FALSE(fs::exists(docs / "appdata.broken-2.bin"));
}

}  // namespace
