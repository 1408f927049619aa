// The real `quellaro` binary, headless and on the fast virtual clock, against the real
// quellaro-server serving the built content: first start, start from the cache, first start
// without a server, and the --slot deep link. Every run fails on a logged warning or error.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/core/boot/server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Long enough for the scene changes even when the downloads' progress reports let virtual time
// move on; the last screenshot is taken just before the end.
const std::string kRunMs = "10000";
const std::string kLastShotMs = "9900";

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        for (;;) {
            path_ = fs::temp_directory_path() /
                    ("quellaro-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            if (fs::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct GameRun {
    int exitCode = -1;
    std::string err;  // what the game wrote to stderr
    std::vector<json> events;

    [[nodiscard]] int problems() const {
        int n = 0;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos) ++n;
        return n;
    }
    [[nodiscard]] std::vector<std::string> scenesShown() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.value("name", "") == "sceneShown") out.push_back(e.value("scene", ""));
        return out;
    }
};

// Runs quellaro with the folders of `dir` and the extra arguments; waits for it to exit.
GameRun runGame(const fs::path& dir, const std::string& server, std::vector<std::string> extra) {
    const fs::path errFile = dir / "stderr.txt", events = dir / "events.jsonl";
    std::error_code ec;
    fs::remove(errFile, ec);
    fs::remove(events, ec);
    std::vector<std::string> args = {QUELLARO_BIN, "--headless", "--fast", "--documents", (dir / "docs").string(),
                                     "--temp", (dir / "temp").string(), "--server", server, "--log-events",
                                     events.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream e(errFile);
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    std::ifstream log(events);
    for (std::string line; std::getline(log, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded()) run.events.push_back(std::move(j));
    }
    return run;
}

// Width and height from a PNG's header; {0, 0} when it isn't one.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

class QuellaroSmoke : public ::testing::Test {
protected:
    TempDir dir;
    fs::path docs() const { return dir.path() / "docs"; }
    fs::path temp() const { return dir.path() / "temp"; }
};

TEST_F(QuellaroSmoke, FirstStartLoadsTheWorldAndReachesTheLobbyThenTheCacheServesASecondStart) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path splash = dir.path() / "splash.png", lobby = dir.path() / "lobby.png";
    GameRun first = runGame(dir.path(), server.url(),
                        {"--run-ms", kRunMs, "--screenshot-at", "100:" + splash.string(), "--screenshot-at",
                         kLastShotMs + ":" + lobby.string()});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.problems(), 0) << first.err;
    EXPECT_TRUE(fs::is_regular_file(docs() / "appdata.bin"));
    EXPECT_TRUE(fs::is_regular_file(docs() / "appinfo.bin"));
    // Europe's package and its first city, unpacked under their folders, marked by their zips.
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/frame.png"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/slot_image.png"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/Paris.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/background.jpg"));
    EXPECT_FALSE(fs::exists(temp() / "frame.png")) << "extracted copies are moved, not left at the top";
    EXPECT_EQ(first.scenesShown(), (std::vector<std::string>{"loading", "start"}));
    EXPECT_EQ(pngSize(splash), (std::pair<int, int>{480, 320}));
    EXPECT_EQ(pngSize(lobby), (std::pair<int, int>{480, 320}));

    // The server goes away: the cached record and packages carry the second start to the lobby.
    server.stop();
    const auto zipTime = fs::last_write_time(temp() / "worlds/Europe/Europe.zip");
    GameRun second = runGame(dir.path(), server.url(), {"--run-ms", kRunMs});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.problems(), 0) << second.err;
    EXPECT_EQ(second.scenesShown(), (std::vector<std::string>{"loading", "start"}));
    EXPECT_EQ(fs::last_write_time(temp() / "worlds/Europe/Europe.zip"), zipTime) << "nothing fetched again";
}

TEST_F(QuellaroSmoke, FirstStartWithoutServerStaysOnTheSplashBehindOops) {
    // A port that was just free: nothing listens there.
    std::string url;
    {
        game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
        ASSERT_GT(server.port(), 0);
        url = server.url();
    }
    const fs::path shot = dir.path() / "oops.png";
    GameRun run = runGame(dir.path(), url, {"--run-ms", kRunMs, "--screenshot-at", kLastShotMs + ":" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.problems(), 0) << run.err;
    EXPECT_NE(run.err.find("alert: Oops!"), std::string::npos) << run.err;
    EXPECT_TRUE(run.scenesShown().empty()) << "no scene: the splash stays";
    EXPECT_TRUE(fs::is_regular_file(docs() / "appinfo.bin"));
    EXPECT_FALSE(fs::exists(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
}

TEST_F(QuellaroSmoke, SlotFlagFetchesTheMachineAndOpensItThroughLoading) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path shot = dir.path() / "machine.png";
    GameRun run = runGame(dir.path(), server.url(),
                      {"--run-ms", kRunMs, "--slot", "London", "--screenshot-at", kLastShotMs + ":" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.problems(), 0) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "slot"}));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/London/London.zip"));
    // The loading scene drew the reel mask before the machine opened.
    bool mask = false;
    for (const auto& entry : fs::directory_iterator(temp()))
        mask = mask || entry.path().filename().string().rfind("mask-", 0) == 0;
    EXPECT_TRUE(mask);
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));

    // A city no world has: a warning, and the lobby opens as usual.
    GameRun unknown = runGame(dir.path(), server.url(), {"--run-ms", kRunMs, "--slot", "Atlantis"});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.problems(), 1) << unknown.err;
    EXPECT_NE(unknown.err.find("Atlantis"), std::string::npos);
    EXPECT_EQ(unknown.scenesShown(), (std::vector<std::string>{"loading", "start"}));
}

}  // namespace
