#pragma once
// Runs the real `quellaro` binary headless on the fast virtual clock, with its own documents
// and temporary folders, and reads back what it left: exit code, stderr, the event log.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <png.h>

#include "codec/save_scramble.h"
#include "tests/support/temp_dir.h"

namespace game::test {

namespace fs = std::filesystem;
using nlohmann::json;

// A folder of its own for one test, removed with everything in it.
using TempDir = quellaro::test::TempDir;

struct GameRun {
    int exitCode = -1;
    std::string err;  // what the game wrote to stderr
    std::vector<json> events;

    // Lines logged as warnings or errors.
    [[nodiscard]] std::vector<std::string> problemLines() const {
        std::vector<std::string> out;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos)
                out.push_back(line);
        return out;
    }
    [[nodiscard]] int problems() const { return static_cast<int>(problemLines().size()); }
    [[nodiscard]] std::vector<std::string> scenesShown() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.value("name", "") == "sceneShown") out.push_back(e.value("scene", ""));
        return out;
    }
    [[nodiscard]] std::vector<json> named(const std::string& name) const {
        std::vector<json> out;
        for (const auto& e : events)
            if (e.value("name", "") == name) out.push_back(e);
        return out;
    }
};

// Starts quellaro with the folders of `dir` and the extra arguments; returns its pid. With
// `window` it opens its window (on SDL's dummy video driver) and runs on the wall clock.
inline pid_t startGame(const fs::path& dir, const std::string& server, const std::vector<std::string>& extra,
                       bool window = false) {
    const fs::path errFile = dir / "stderr.txt", events = dir / "events.jsonl";
    std::error_code ec;
    fs::remove(errFile, ec);
    fs::remove(events, ec);
    std::vector<std::string> args = {QUELLARO_BIN, "--headless", "--fast", "--documents", (dir / "docs").string(),
                                     "--temp", (dir / "temp").string(), "--server", server, "--log-events",
                                     events.string()};
    if (window) args.erase(args.begin() + 1, args.begin() + 3);
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (window) {  // never a real display or sound device from a test
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the game started in `dir` and reads what it left.
inline GameRun finishGame(pid_t pid, const fs::path& dir) {
    GameRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream e(dir / "stderr.txt");
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    std::ifstream log(dir / "events.jsonl");
    for (std::string line; std::getline(log, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded()) run.events.push_back(std::move(j));
    }
    return run;
}

inline GameRun runGame(const fs::path& dir, const std::string& server, const std::vector<std::string>& extra,
                       bool window = false) {
    return finishGame(startGame(dir, server, extra, window), dir);
}

// Width and height from a PNG's header; {0, 0} when it isn't one.
inline std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// The pixel at (x, y) of a PNG file; all zero when the file can't be read or (x, y) is outside.
inline Pixel pngPixel(const fs::path& file, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    if (!ok || x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return {};
    const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A player record the game completes at start-up, written as the game writes its save files.
inline void writePlayerRecord(const fs::path& documents, const json& fields) {
    fs::create_directories(documents);
    std::mt19937_64 rng(7);
    std::ofstream(documents / "appdata.bin", std::ios::binary) << codec::encodeSaveText(fields.dump(), rng);
}

// What a shell command printed on its standard output ("" when it could not run).
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The cities of a server content folder's app-info record, "Las Vegas" last.
inline std::vector<std::string> machinesOf(const fs::path& content) {
    std::vector<std::string> out;
    std::ifstream in(content / "app_info.json");
    const json info = json::parse(in, nullptr, false);
    if (info.is_discarded() || !info.is_object()) return out;
    for (const auto& world : info.value("worlds", json::array()))
        for (const auto& level : world.value("levels", json::array()))
            if (level.is_object() && level.contains("city")) out.push_back(level["city"].get<std::string>());
    if (info.contains("Las Vegas")) out.emplace_back("Las Vegas");
    return out;
}

// The amount a coins event carries (a number, or decimal text).
inline double coinsIn(const json& event) {
    const json& v = event.contains("str") ? event["str"] : json();
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return std::stod(v.get<std::string>());
    return -1;
}

}  // namespace game::test
