#pragma once
// Runs the real quellaro-server on a free loopback port with a temporary content folder.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/temp_dir.h"

namespace servertest {

using TempDir = quellaro::test::TempDir;

void writeFile(const std::filesystem::path& file, const std::string& bytes);
[[nodiscard]] std::string readFile(const std::filesystem::path& file);

// How a server process is started.
struct Launch {
  bool waitForListening = true;  // wait (bounded) for the "listening on" line
  int maxOpenFiles = 0;          // the process's open-file limit; 0: inherited
};

class ServerProcess {
 public:
  // Starts the binary with args and extra environment; waits (bounded) for the
  // "listening on" line unless told not to. started() tells whether it came.
  ServerProcess(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}, const Launch& launch = {});
  ~ServerProcess();

  [[nodiscard]] bool started() const { return port_ > 0; }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] const std::string& firstLine() const { return firstLine_; }

  // Sends sig (0: none, the process is expected to exit by itself) and waits (bounded) for the exit; the exit code, or nullopt when the
  // process didn't exit normally in time.
  std::optional<int> stop(int sig);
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
  std::filesystem::path logFile_;
  std::unique_ptr<TempDir> logDir_;
};

// Fixture: a content folder with app_info.json, a world and a machine package, an
// announcement image and Icon.png, a database path, and the server running on them.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // (Re)starts the server; tests that need other flags or environment call it again.
  void startServer(const std::map<std::string, std::string>& env = {},
                   const std::vector<std::string>& extraArgs = {}, const Launch& launch = {});
  [[nodiscard]] httplib::Client client() const;
  // POST to the request script with the form content type.
  httplib::Result post(const std::string& body) const;

  std::unique_ptr<TempDir> tmp_;
  std::filesystem::path content_;
  std::filesystem::path db_;
  std::unique_ptr<ServerProcess> server_;
  std::string appInfoText_;
};

inline constexpr const char* kScript = "/slots/slotscript_102.php";

}  // namespace servertest
