#include "server/options.h"

#include <charconv>
#include <cstdlib>

namespace server {
namespace {

std::optional<int> parseInt(const std::string& text, int low, int high) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end || value < low || value > high)
    return std::nullopt;
  return value;
}

// "HOST:PORT"; the last ":" splits, so "[::1]:80" and "::1:80" keep their host part.
bool parseListen(const std::string& text, Options& options) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const auto port = parseInt(text.substr(colon + 1), 0, 65535);
  if (!port || host.empty()) return false;
  options.host = host;
  options.port = *port;
  return true;
}

}  // namespace

std::filesystem::path defaultDbPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  return base / "quellaro-server" / "tokens.sqlite";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--listen" && hasValue) {
      if (!parseListen(args[++i], options))
        return {std::nullopt, "--listen wants HOST:PORT, got \"" + args[i] + "\""};
    } else if (arg == "--content" && hasValue) {
      options.content = args[++i];
    } else if (arg == "--db" && hasValue) {
      options.db = args[++i];
    } else if (arg == "--threads" && hasValue) {
      const auto n = parseInt(args[++i], 1, 4096);
      if (!n) return {std::nullopt, "--threads wants a number from 1 to 4096"};
      options.threads = *n;
    } else if (arg == "--listen" || arg == "--content" || arg == "--db" || arg == "--threads") {
      return {std::nullopt, arg + " needs a value"};
    } else {
      return {std::nullopt, "unknown argument \"" + arg + "\" (see --help)"};
    }
  }
  if (options.db.empty()) options.db = defaultDbPath();
  return {options, {}};
}

std::string usageText() {
  return "Usage: quellaro-server [options]\n"
         "Serves the game's request script and content files over HTTP.\n"
         "\n"
         "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8642; port 0 picks a\n"
         "                      free port). Prints \"quellaro-server listening on HOST:PORT\".\n"
         "  --content DIR       content folder: app_info.json, worlds/, slots/, alert/,\n"
         "                      Icon.png (default ./content)\n"
         "  --db FILE           push-token database, created if missing (default\n"
         "                      $XDG_DATA_HOME/quellaro-server/tokens.sqlite)\n"
         "  --threads N         worker threads; each open keep-alive connection holds one\n"
         "                      (default: 8 per core, at least 64)\n"
         "  --help              this text\n"
         "\n"
         "Stops cleanly on SIGTERM or SIGINT.\n";
}

}  // namespace server
