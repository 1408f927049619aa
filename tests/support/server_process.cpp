/*
 * Runs a program as a forked child with stdout on a pipe and stderr in a file, learns its port
 * from the first output line, and later signals and reaps it. The constructor sets pid_, stdout_
 * and port_; the other methods act on pid_, which returns to -1 once the child is reaped, so a
 * recycled process id is never signalled. The log file lives in a folder owned by the object, so
 * log() still works after the child has ended.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quellaro::test {

ServerProcess::ServerProcess(const std::string& binary, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env, const Launch& launch) {
    logDir_ = std::make_unique<TempDir>();
    logFile_ = logDir_->path() / "stderr.log";
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        // If the file can't be opened, stderr stays the one inherited from the test program.
        const int err = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        if (launch.maxOpenFiles > 0) {
            const rlimit limit{static_cast<rlim_t>(launch.maxOpenFiles), static_cast<rlim_t>(launch.maxOpenFiles)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::string program = binary;
        std::vector<std::string> copies(args);
        std::vector<char*> argv;
        argv.push_back(program.data());
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached when execv failed. _exit skips the exit handlers and buffered output copied from
        // the test program; stop() then reports 127.
        _exit(127);
    }
    // While the parent held this write end, read() would not see the end of output from a child
    // that died early.
    close(out[1]);
    if (!launch.waitForListening) {
        stdout_ = out[0];
        return;
    }
    // Read the first line, at most 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string line;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The 200 ms limit brings a silent child back to the deadline check.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    // Kept open until the end, so later output never meets a closed pipe.
    stdout_ = out[0];
    firstLine_ = line.substr(0, line.find('\n'));
    const auto colon = firstLine_.rfind(':');
    if (firstLine_.rfind("quellaro-server listening on ", 0) == 0 && colon != std::string::npos)
        port_ = std::atoi(firstLine_.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) (void)stop(SIGTERM);
    // Still not reaped: it ignored SIGTERM for 10 s.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (stdout_ >= 0) close(stdout_);
}

void ServerProcess::sendSignal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
}

// A timeout leaves pid_ set, which tells the destructor to use SIGKILL. An end by signal also
// returns nullopt, but clears pid_ and fills endSignal_.
std::optional<int> ServerProcess::stop(int sig) {
    if (pid_ <= 0) return std::nullopt;
    if (sig != 0) ::kill(pid_, sig);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) endSignal_ = WTERMSIG(status);
            return std::nullopt;
        }
        // Bounded wait on a child process that is shutting down.
        usleep(5000);
    }
    return std::nullopt;
}

std::string ServerProcess::log() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double ServerProcess::cpuSeconds() const {
    if (pid_ <= 0) return 0;
    // Fields 14 and 15 of /proc/PID/stat, after the command name in parentheses.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // The command name may itself hold spaces or parentheses, so counting starts two characters
    // after the last ')', at field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    // At 100 ticks per second, 250 ticks are 2.5 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace quellaro::test
