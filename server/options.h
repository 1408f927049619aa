#pragma once
// Command-line settings of quellaro-server.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/http_limits.h"
#include "server/log.h"

namespace server {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8642;  // 0 picks a free port
  std::filesystem::path content = "content";
  std::filesystem::path db;  // a SQLite file or a postgresql:// address; empty until defaulted
  int threads = 0;           // event loops; 0: one per core
  HttpLimits limits;         // maxConnections 0: chosen from the open-file limit
  LogFormat logFormat = LogFormat::Text;
  LogLevel logLevel = LogLevel::Info;
  bool help = false;
};

struct ParseResult {
  std::optional<Options> options;  // nullopt on a usage error
  std::string error;               // one line naming the bad argument
};

[[nodiscard]] ParseResult parseOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME/quellaro-server/tokens.sqlite, else ~/.local/share/quellaro-server/...
[[nodiscard]] std::filesystem::path defaultDbPath();

[[nodiscard]] std::string usageText();

}  // namespace server
