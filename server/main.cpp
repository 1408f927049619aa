// quellaro-server: answers the game's request script and serves its content folder.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/app_info_cache.h"
#include "server/content_files.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/metrics.h"
#include "server/ops_routes.h"
#include "server/options.h"
#include "server/script_handler.h"
#include "server/stop_signal.h"
#include "server/token_store.h"

namespace {

// The documented longest stop.
constexpr std::chrono::milliseconds kMaxStop{2000};

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Raises the soft open-file limit to the hard one (connections are file descriptors);
// returns the limit in force.
long raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? 1 << 20 : limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<long>(limit.rlim_cur);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that a stop signal at any later moment is taken by the
  // waiting thread (every thread inherits the blocked mask).
  server::blockStopSignals();
  signal(SIGPIPE, SIG_IGN);

  const auto parsed = server::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "quellaro-server: %s\n", parsed.error.c_str());
    return 2;
  }
  server::Options options = *parsed.options;
  if (options.help) {
    std::fputs(server::usageText().c_str(), stdout);
    return 0;
  }
  server::configureLog(options.logFormat, options.logLevel);
  server::StopSignal stopSignal(kMaxStop);

  std::error_code ec;
  if (!std::filesystem::is_directory(options.content, ec)) {
    server::logLine("content folder " + options.content.string() + " is not a folder", server::LogLevel::Error);
    return 2;
  }
  std::string error;
  auto tokens = server::TokenStore::open(options.db.string(), error);
  if (!tokens) {
    server::logLine("push-token database: " + error, server::LogLevel::Error);
    return 2;
  }

  const long openFiles = raiseOpenFileLimit();
  // A few descriptors stay for the database, the log and the files being sent; when they
  // run out all the same, file answers get 503 and the accept loop backs off.
  if (options.limits.maxConnections == 0)
    options.limits.maxConnections = static_cast<int>(std::max(16L, openFiles - 256));
  const int loops = options.threads > 0
                        ? options.threads
                        : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  const server::ContentFolder content(options.content);
  server::AppInfoCache appInfo(content.root() / "app_info.json");
  appInfo.reloadIfChanged();
  int reloadMs = 1000;
  if (const char* env = std::getenv("QUELLARO_SERVER_RELOAD_MS"); env && std::atoi(env) > 0)
    reloadMs = std::atoi(env);
  appInfo.startWatching(reloadMs);
  stopSignal.onReload([&appInfo] {
    server::logLine("reading app info again on SIGHUP");
    appInfo.reloadNow();
  });

  const server::ScriptHandler script(appInfo, *tokens, systemSeconds);
  server::Metrics metrics(loops);
  const server::OpsRoutes ops(appInfo, *tokens, metrics);
  bool ok = true;
  {
    server::HttpServer http(content, script, loops, options.limits, &ops, &metrics);
    const int port = http.bind(options.host, options.port);
    if (port < 0) {
      server::logLine("can't listen on " + options.host + ":" + std::to_string(options.port),
                      server::LogLevel::Error);
      stopSignal.onReload([] {});
      appInfo.stopWatching();
      return 1;
    }
    std::printf("quellaro-server listening on %s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    server::logLine("serving with " + std::to_string(loops) + " event loop" +
                    (loops == 1 ? "" : "s") + ", at most " +
                    std::to_string(options.limits.maxConnections) + " connections");
    stopSignal.onStop([&http] { http.stop(); });
    ok = http.run();
    stopSignal.onStop([] {});
  }
  stopSignal.onReload([] {});
  appInfo.stopWatching();
  tokens.reset();
  server::logLine("stopped");
  return ok ? 0 : 1;
}
