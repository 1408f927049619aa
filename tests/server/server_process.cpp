#include "tests/server/server_process.h"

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

namespace servertest {
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ServerProcess::ServerProcess(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env, const Launch& launch) {
  logDir_ = std::make_unique<TempDir>();
  logFile_ = logDir_->path() / "stderr.log";
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int err = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) dup2(err, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    if (launch.maxOpenFiles > 0) {
      const rlimit limit{static_cast<rlim_t>(launch.maxOpenFiles),
                         static_cast<rlim_t>(launch.maxOpenFiles)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::vector<char*> argv;
    std::string binary = QUELLARO_SERVER_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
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

std::string ServerProcess::log() const { return readFile(logFile_); }

double ServerProcess::cpuSeconds() const {
  if (pid_ <= 0) return 0;
  // Fields 14 and 15 of /proc/PID/stat, after the command name in parentheses.
  const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void ServerTest::SetUp() {
  using namespace std::string_literals;
  tmp_ = std::make_unique<TempDir>();
  content_ = tmp_->path() / "content";
  db_ = tmp_->path() / "data" / "nested" / "tokens.sqlite";
  appInfoText_ = R"({"version": 3, "worlds": [{"world": "Europe"}], "bonusCollectTime": "14400"})";
  writeFile(content_ / "app_info.json", appInfoText_);
  writeFile(content_ / "worlds" / "Europe.zip", "PK\x03\x04 europe package"s);
  writeFile(content_ / "slots" / "Las Vegas.zip", "PK\x03\x04 vegas\0bytes"s);
  writeFile(content_ / "slots" / "Paris.zip", "PK paris");
  writeFile(content_ / "alert" / "news.png", "\x89PNG announcement");
  writeFile(content_ / "Icon.png", "\x89PNG icon");
  writeFile(tmp_->path() / "secret.txt", "secret outside the content folder");
  writeFile(tmp_->path() / "secret.zip", "secret zip outside the content folder");
  fs::create_symlink(tmp_->path() / "secret.txt", content_ / "alert" / "escape.png");
  fs::create_symlink(tmp_->path() / "secret.zip", content_ / "worlds" / "Escape.zip");
  startServer();
}

void ServerTest::TearDown() { server_.reset(); }

void ServerTest::startServer(const std::map<std::string, std::string>& env,
                             const std::vector<std::string>& extraArgs, const Launch& launch) {
  server_.reset();
  std::vector<std::string> args{"--listen", "127.0.0.1:0", "--content", content_.string(),
                                "--db",     db_.string(),  "--threads", "4"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  server_ = std::make_unique<ServerProcess>(args, env, launch);
  ASSERT_TRUE(server_->started()) << "first line: " << server_->firstLine() << "\n"
                                  << server_->log();
}

httplib::Client ServerTest::client() const {
  httplib::Client cli("127.0.0.1", server_->port());
  cli.set_connection_timeout(5);
  cli.set_read_timeout(10);
  cli.set_tcp_nodelay(true);  // as libcurl, the game's client, does
  return cli;
}

httplib::Result ServerTest::post(const std::string& body) const {
  return client().Post(kScript, body, "application/x-www-form-urlencoded");
}

}  // namespace servertest
