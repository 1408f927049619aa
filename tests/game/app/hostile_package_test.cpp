// A package the file system can't take (a folder name over 255 bytes) through the real game:
// the game refuses it behind the connection alert, leaves nothing behind and starts again the
// same way; once the server serves a sound package the next start installs it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"
#include "tests/game/support/zip_writer.h"

namespace {

using namespace game::test;

// Every name below `root` that is not a plain installed file or folder: staging folders,
// downloads in flight, partial files.
std::vector<std::string> leftovers(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".unzip-", 0) == 0 || name.find(".download") != std::string::npos ||
            name.find(".part") != std::string::npos || name.rfind(".unpack", 0) == 0)
            out.push_back(fs::relative(it->path(), root).string());
    }
    return out;
}

TEST(HostilePackage, UnwritableEntryIsRefusedEveryStartWithoutAbortingOrLeavingFiles) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(QUELLARO_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path good = dir.path() / "Europe.zip";
    fs::copy_file(content / "worlds/Europe.zip", good);
    ASSERT_TRUE(writeZipFile(content / "worlds/Europe.zip", {{"frame.png", "F"}, {std::string(300, 'x') + "/", ""}}));
    ServerProcess server(content, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path temp = dir.path() / "temp";
    for (int start = 1; start <= 2; ++start) {
        const fs::path shot = dir.path() / ("refused-" + std::to_string(start) + ".png");
        const GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "3000", "--screenshot-at", "2900:" + shot.string()});
        EXPECT_EQ(run.exitCode, 0) << "start " << start << ":\n" << run.err;
        EXPECT_NE(run.err.find("longer than 255 bytes"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("alert: Oops!"), std::string::npos) << run.err;
        EXPECT_EQ(run.scenesShown(), std::vector<std::string>{"loading"});
        EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip")) << "refused, so not installed";
        EXPECT_FALSE(fs::exists(temp / "worlds/Europe/frame.png"));
        EXPECT_EQ(leftovers(temp), std::vector<std::string>{});
        EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
    }
    fs::copy_file(good, content / "worlds/Europe.zip", fs::copy_options::overwrite_existing);
    const GameRun fixed = runGame(dir.path(), server.url(), {"--run-ms", "6000"});
    EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
    EXPECT_EQ(fixed.scenesShown(), (std::vector<std::string>{"loading", "start"})) << fixed.err;
    EXPECT_TRUE(fs::is_regular_file(temp / "worlds/Europe/Europe.zip"));
    EXPECT_EQ(leftovers(temp), std::vector<std::string>{});
}

// A machine chosen with --slot whose package the server doesn't have: "Oops!" with "Retry" and
// "Lobby"; Escape gives the machine up and the lobby it stood in for opens.
TEST(HostilePackage, AMachineThatCantBeFetchedIsGivenUpForTheLobby) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::copy(QUELLARO_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(content / "slots/London.zip");
    ServerProcess server(content, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path shot = dir.path() / "oops.png";
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--slot", "London", "--run-ms", "9000", "--screenshot-at", "3500:" + shot.string(),
                                 "--key", "4000:escape"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("alert: Oops!"), std::string::npos) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"})) << run.err;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "temp"))
        EXPECT_NE(entry.path().filename(), "London.zip") << "nothing of the machine is installed";
    EXPECT_EQ(leftovers(dir.path() / "temp"), std::vector<std::string>{});
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
}

}  // namespace
