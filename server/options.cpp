/*
 * Turns the command line into an Options value, or into a one-line error at the first bad
 * argument. parseOptions() walks the arguments once, starting from the defaults in Options, and
 * steps its index past each value it takes. Flags with a plain numeric limit share one table that
 * holds their range and target field; the others have branches of their own. The database path is
 * filled in last, when no argument has set it.
 */
#include "server/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace server {
namespace {

// Accepts the text only if the number takes up all of it: "80x" fails because ptr stops at the x,
// and "+5" fails because from_chars takes no plus sign. A number too large for int comes back as
// an error in ec. Both bounds are inclusive.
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
  // For "[::1]:80" the last colon is at index 5, which leaves "[::1]" as host and "80" as port. A
  // text such as ":80" has no host and is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  // The brackets only keep the address apart from the port, so they are dropped: "[::1]" becomes
  // "::1". "[]" becomes empty and is refused below.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const auto port = parseInt(text.substr(colon + 1), 0, 65535);
  if (!port || host.empty()) return false;
  // Written only once both parts are valid, so a refused text leaves options as it was.
  options.host = host;
  options.port = *port;
  return true;
}

// The limits, each a whole number in a range.
struct NumberFlag {
  std::string_view name;
  // Pointer to member: it says which limit the flag sets, so a new numeric limit needs only a row
  // in the table.
  int HttpLimits::*field;
  int low;
  int high;
};
// In milliseconds, as the time-out flags are.
constexpr int kHour = 3600 * 1000;
constexpr NumberFlag kNumberFlags[] = {
    {"--max-connections", &HttpLimits::maxConnections, 1, 10'000'000},
    {"--header-timeout-ms", &HttpLimits::headerTimeoutMs, 1, kHour},
    {"--body-min-rate", &HttpLimits::bodyMinBytesPerSecond, 1, 1'000'000'000},
    {"--keep-alive-timeout-ms", &HttpLimits::keepAliveTimeoutMs, 1, kHour},
    {"--write-timeout-ms", &HttpLimits::writeTimeoutMs, 1, kHour},
};

// The pointer leads into the static table, so it stays valid; nullptr means that the argument is
// not a numeric flag.
const NumberFlag* findNumberFlag(const std::string& arg) {
  for (const NumberFlag& flag : kNumberFlags)
    if (flag.name == arg) return &flag;
  return nullptr;
}

}  // namespace

std::filesystem::path defaultDbPath() {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset, here and for HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    // With neither variable set, the path is relative to the working directory.
    base = ".";
  }
  return base / "quellaro-server" / "tokens.sqlite";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the flag's own element, so it still names the flag in error messages after
    // ++i has moved on to the value.
    const std::string& arg = args[i];
    // The branches below that ask for hasValue are skipped when the flag is the last argument; it
    // then falls through to the "needs a value" branch near the end.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still gives an error
      // instead of the help.
      options.help = true;
    } else if (arg == "--listen" && hasValue) {
      // ++i happens in the condition, so args[i] in the message is already the value, not the
      // flag.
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
    } else if (arg == "--log-format" && hasValue) {
      const std::string& format = args[++i];
      if (format != "text" && format != "json")
        return {std::nullopt, "--log-format wants text or json, got \"" + format + "\""};
      options.logFormat = format == "json" ? LogFormat::Json : LogFormat::Text;
    } else if (arg == "--log-level" && hasValue) {
      if (!parseLogLevel(args[++i], options.logLevel))
        return {std::nullopt, "--log-level wants debug, info, warning or error, got \"" + args[i] + "\""};
    } else if (const NumberFlag* flag = findNumberFlag(arg)) {
      if (!hasValue) return {std::nullopt, arg + " needs a value"};
      const auto n = parseInt(args[++i], flag->low, flag->high);
      if (!n)
        return {std::nullopt, arg + " wants a number from " + std::to_string(flag->low) + " to " +
                                  std::to_string(flag->high)};
      // Writes through the table's member pointer; for "--body-min-rate" this is
      // limits.bodyMinBytesPerSecond.
      options.limits.*(flag->field) = *n;
    } else if (arg == "--listen" || arg == "--content" || arg == "--db" || arg == "--threads" ||
               arg == "--log-format" || arg == "--log-level") {
      // Reached only without a value, since with one the branches above would have taken these
      // flags.
      return {std::nullopt, arg + " needs a value"};
    } else {
      return {std::nullopt, "unknown argument \"" + arg + "\" (see --help)"};
    }
  }
  // An empty value given to --db also ends up here and gets the default.
  if (options.db.empty()) options.db = defaultDbPath();
  return {options, {}};
}

// The defaults are spelled out by hand in this text, so a changed default, such as the port in
// Options, has to be changed here as well.
std::string usageText() {
  return "Usage: quellaro-server [options]\n"
         "Serves the game's request script and content files over HTTP.\n"
         "\n"
         "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8642; port 0 picks a\n"
         "                      free port). Prints \"quellaro-server listening on HOST:PORT\".\n"
         "  --content DIR       content folder: app_info.json, worlds/, slots/, alert/,\n"
         "                      Icon.png (default ./content)\n"
         "  --db FILE|URL       push-token database: a SQLite file, created if missing\n"
         "                      (default $XDG_DATA_HOME/quellaro-server/tokens.sqlite), or a\n"
         "                      postgresql:// address shared by several instances\n"
         "  --threads N         event loops, each on a thread of its own (default: one per\n"
         "                      core)\n"
         "  --max-connections N connections open at once; when full, the oldest idle one\n"
         "                      is closed for a newcomer, or with none idle the newcomer\n"
         "                      is answered 503 (default: the open-file limit less 256)\n"
         "  --header-timeout-ms MS  a request's head must arrive whole within this\n"
         "                      (default 10000)\n"
         "  --body-min-rate B   bytes a second a body must keep up after the head, with\n"
         "                      the head time-out as grace (default 4096)\n"
         "  --keep-alive-timeout-ms MS  an idle keep-alive connection is closed after this\n"
         "                      (default 60000)\n"
         "  --write-timeout-ms MS  an answer the client stops taking for this long is\n"
         "                      dropped (default 5000)\n"
         "  --log-format F      text (default) or json: one JSON object a line\n"
         "  --log-level L       debug, info (default; every request), warning or error\n"
         "  --help              this text\n"
         "\n"
         "GET /healthz answers while the process runs, GET /readyz while a record is loaded\n"
         "and the database answers (else 503), GET /metrics in the Prometheus text format.\n"
         "Stops on SIGTERM or SIGINT within 2 s: idle and half-read connections close at\n"
         "once, answers being sent get 1 s to finish. SIGHUP reads app_info.json again.\n";
}

}  // namespace server
