#pragma once
// What the fault tests share: a server program on a free loopback port for the length of a
// test, and the save files read back as the game wrote them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/save_scramble.h"
#include "tests/game/app/game_run.h"

namespace game::test {

// A program that prints "listening on 127.0.0.1:PORT" once it serves; killed at the end.
class ListeningProcess {
public:
    explicit ListeningProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        stdout_ = ::fdopen(out[0], "r");
        char line[512];
        while (stdout_ && std::fgets(line, sizeof line, stdout_)) {
            const std::string s = line;
            if (s.find("listening on ") == std::string::npos) continue;
            port_ = std::stoi(s.substr(s.rfind(':') + 1));
            break;
        }
    }
    ~ListeningProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_) std::fclose(stdout_);
    }
    ListeningProcess(const ListeningProcess&) = delete;
    ListeningProcess& operator=(const ListeningProcess&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* stdout_ = nullptr;
};

// The record in a save file, or nothing when the file is missing or doesn't decode.
inline std::optional<json> readSaveFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const json j = json::parse(codec::decodeSaveText(fileBytes(file)), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Files of the documents folder the game put aside as unreadable.
inline std::vector<std::string> keptAside(const fs::path& documents) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(documents, ec))
        if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path().filename());
    return out;
}

// Names below the temporary folder that only a half-done download or unpack leaves.
inline std::vector<std::string> halfDone(const fs::path& temp) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(temp, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".unzip-", 0) == 0 || name == ".unpack" || name.find(".download") != std::string::npos ||
            name.find(".part") != std::string::npos)
            out.push_back(fs::relative(it->path(), temp).string());
    }
    return out;
}

}  // namespace game::test
