// A request body as the game server's request script receives it, without sockets: every
// answer is a status with a body, and a refusal is a 4xx with a reason.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include <unistd.h>

#include "server/app_info_cache.h"
#include "server/script_handler.h"
#include "server/token_store.h"

namespace {

struct Server {
    std::filesystem::path folder;
    std::unique_ptr<server::AppInfoCache> appInfo;
    std::unique_ptr<server::TokenStore> tokens;
    std::unique_ptr<server::ScriptHandler> handler;
};

Server& instance() {
    static Server s = [] {
        Server made;
        std::string pattern = (std::filesystem::temp_directory_path() / "quellaro-fuzz-server-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        made.folder = pattern;
        std::ofstream(made.folder / "app_info.json") << R"({"version": 1, "worlds": []})";
        made.appInfo = std::make_unique<server::AppInfoCache>(made.folder / "app_info.json");
        made.appInfo->reloadIfChanged();
        std::string error;
        made.tokens = server::TokenStore::open(made.folder / "tokens.sqlite", error);
        if (!made.tokens) std::abort();
        made.handler = std::make_unique<server::ScriptHandler>(*made.appInfo, *made.tokens, [] { return 1700000000; });
        return made;
    }();
    // Registered after `s` is built, so it runs before `s` is destroyed.
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(instance().folder, ec);
        });
        return true;
    }();
    (void)cleaned;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const server::ScriptAnswer answer =
        instance().handler->handle(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer.status < 200 || answer.status > 599) std::abort();
    if (answer.status >= 400 && answer.body.empty()) std::abort();
    return 0;
}
