// Cost of one request-script answer, from the raw body to the answer text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "codec/b64hash.h"
#include "codec/form_body.h"
#include "server/app_info_cache.h"
#include "server/script_handler.h"
#include "server/token_store.h"

namespace {

// Sets up the request handler over real files in a temporary folder: a small app info file read
// through its cache, and a token store in a database file. The three request benchmarks pass
// ready-made form bodies to the handler, so building a body is not timed; the last benchmark
// measures the decoding alone and needs no fixture.
struct Fixture {
  Fixture() {
    dir = std::filesystem::temp_directory_path() /
          ("quellaro-server-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // cache reads it.
    std::ofstream(dir / "app_info.json") << R"({"version":1,"worlds":[{"world":"Europe"}]})";
    appInfo = std::make_unique<server::AppInfoCache>(dir / "app_info.json");
    appInfo->reloadIfChanged();
    std::string error;
    tokens = server::TokenStore::open(dir / "tokens.sqlite", error);
    // A fixed clock keeps the answers from depending on when the benchmark runs.
    handler = std::make_unique<server::ScriptHandler>(*appInfo, *tokens, [] { return std::int64_t{1700000000}; });
  }
  // The handler was built on the cache and the store, so it goes first; the store is released
  // before its file is deleted.
  ~Fixture() {
    handler.reset();
    tokens.reset();
    appInfo.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<server::AppInfoCache> appInfo;
  std::unique_ptr<server::TokenStore> tokens;
  std::unique_ptr<server::ScriptHandler> handler;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_GetAppInfo(benchmark::State& state) {
  const std::string body = codec::makeFormBody("get_app_info", R"({"os":"Android"})");
  for (auto _ : state) benchmark::DoNotOptimize(fixture().handler->handle(body));
}
BENCHMARK(BM_GetAppInfo);

void BM_GetBonusChestTime(benchmark::State& state) {
  const std::string body = codec::makeFormBody("getBonusChestTime", "[]");
  for (auto _ : state) benchmark::DoNotOptimize(fixture().handler->handle(body));
}
BENCHMARK(BM_GetBonusChestTime);

// The token is the same every time, so after the first request this measures a token the store has
// already been given.
void BM_AddPushtokenSameToken(benchmark::State& state) {
  const std::string body = codec::makeFormBody("addPushtoken", R"({"pushtoken":"bench-token"})");
  for (auto _ : state) benchmark::DoNotOptimize(fixture().handler->handle(body));
}
BENCHMARK(BM_AddPushtokenSameToken);

void BM_B64Unhash1KiB(benchmark::State& state) {
  const std::string hashed = codec::b64hash(std::string(1024, 'x'));
  for (auto _ : state) benchmark::DoNotOptimize(codec::b64unhash(hashed));
  // Counts the 1024 plain bytes, not the length of the hashed text: 1000 iterations are 1,024,000
  // bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_B64Unhash1KiB);

}  // namespace

BENCHMARK_MAIN();
