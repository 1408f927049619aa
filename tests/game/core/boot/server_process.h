#pragma once
// The real quellaro-server on a free loopback port, for the duration of a test.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace game::test {

class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& content, const std::filesystem::path& db) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(QUELLARO_SERVER_BIN, QUELLARO_SERVER_BIN, "--listen", "127.0.0.1:0", "--content",
                    content.c_str(), "--db", db.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[256];
        // Blocks until the server has printed its address (or exited).
        while (f && std::fgets(line, sizeof line, f)) {
            std::string s = line;
            const auto at = s.find("listening on ");
            if (at == std::string::npos) continue;
            const auto colon = s.rfind(':');
            port_ = std::stoi(s.substr(colon + 1));
            break;
        }
        stdout_ = f;
    }
    ~ServerProcess() { stop(); }
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (stdout_) {
            std::fclose(stdout_);
            stdout_ = nullptr;
        }
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* stdout_ = nullptr;
};

}  // namespace game::test
