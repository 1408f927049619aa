// quellaro-server: answers the game's request script and serves its content folder.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "server/app_info_cache.h"
#include "server/content_files.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/options.h"
#include "server/script_handler.h"
#include "server/token_store.h"

namespace {

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int defaultThreads() {
  // Each open keep-alive connection holds a worker for its lifetime, so the pool must cover
  // the connections expected at once, not just the cores.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(64, 8 * cores);
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = server::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "quellaro-server: %s\n", parsed.error.c_str());
    return 2;
  }
  const server::Options& options = *parsed.options;
  if (options.help) {
    std::fputs(server::usageText().c_str(), stdout);
    return 0;
  }

  std::error_code ec;
  if (!std::filesystem::is_directory(options.content, ec)) {
    server::logLine("content folder " + options.content.string() + " is not a folder");
    return 2;
  }
  std::string error;
  auto tokens = server::TokenStore::open(options.db, error);
  if (!tokens) {
    server::logLine("push-token database: " + error);
    return 2;
  }

  // Signals are taken by one thread through sigwait; every other thread (the HTTP pool
  // included, created later) inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const server::ContentFolder content(options.content);
  server::AppInfoCache appInfo(content.root() / "app_info.json");
  appInfo.reloadIfChanged();
  int reloadMs = 1000;
  if (const char* env = std::getenv("QUELLARO_SERVER_RELOAD_MS"); env && std::atoi(env) > 0)
    reloadMs = std::atoi(env);
  appInfo.startWatching(reloadMs);

  const server::ScriptHandler script(appInfo, *tokens, systemSeconds);
  server::HttpServer http(content, script, options.threads > 0 ? options.threads : defaultThreads());
  const int port = http.bind(options.host, options.port);
  if (port < 0) {
    server::logLine("can't listen on " + options.host + ":" + std::to_string(options.port));
    return 1;
  }
  std::printf("quellaro-server listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);

  std::atomic<bool> runEnded{false};
  std::thread signalWaiter([&http, &runEnded, stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    if (!runEnded) server::logLine(received == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM");
    // stop() before the listener runs would be lost: wait for it to run first.
    while (!runEnded && !http.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!runEnded) http.stop();
  });
  const bool ok = http.run();
  runEnded = true;
  // run() may also end on its own (listener failure); wake the waiter so it can be joined.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  appInfo.stopWatching();
  tokens.reset();
  server::logLine("stopped");
  return ok ? 0 : 1;
}
