#pragma once
// The real quellaro-server as a child process for the duration of a test: started with the given
// flags, its port read from the "listening on" line it prints, its stderr kept in a file.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quellaro::test {

// How a server process is started.
struct Launch {
    bool waitForListening = true;  // wait (bounded) for the "listening on" line
    int maxOpenFiles = 0;          // the process's open-file limit; 0: inherited
};

class ServerProcess {
public:
    // Starts `binary` with `args` and extra environment and, unless told not to, waits (at most
    // 10 s) for the first line of its output; started() tells whether it said where it listens.
    ServerProcess(const std::string& binary, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}, const Launch& launch = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] bool started() const { return port_ > 0; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] const std::string& firstLine() const { return firstLine_; }

    // Sends `sig` (0: none, the process is expected to exit by itself) and waits (at most 10 s)
    // for the exit: the exit code, or nullopt when the process didn't exit normally in time.
    std::optional<int> stop(int sig);
    // Sends `sig` to the running process and returns at once (SIGHUP and the like).
    void sendSignal(int sig) const;
    // Everything the server wrote to stderr so far.
    [[nodiscard]] std::string log() const;
    // After stop(): whether the process ended by a signal (and which).
    [[nodiscard]] int endSignal() const { return endSignal_; }
    // CPU time (user + system) the running process has used so far, in seconds.
    [[nodiscard]] double cpuSeconds() const;

private:
    pid_t pid_ = -1;  // only ever a child's id (> 0) or -1
    int endSignal_ = 0;
    int stdout_ = -1;
    int port_ = -1;
    std::string firstLine_;
    std::unique_ptr<TempDir> logDir_;
    std::filesystem::path logFile_;
};

}  // namespace quellaro::test
