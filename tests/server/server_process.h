#pragma once
// Runs the real quellaro-server on a free loopback port with a temporary content folder.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace servertest {

using TempDir = quellaro::test::TempDir;
using Launch = quellaro::test::Launch;

void writeFile(const std::filesystem::path& file, const std::string& bytes);
[[nodiscard]] std::string readFile(const std::filesystem::path& file);

// The server under test, started with `args` (see tests/support/server_process.h).
class ServerProcess : public quellaro::test::ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                           const Launch& launch = {})
        : quellaro::test::ServerProcess(QUELLARO_SERVER_BINARY, args, env, launch) {}
};

// Fixture: a content folder with app_info.json, a world and a machine package, an
// announcement image and Icon.png, a database path, and the server running on them.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the server; tests that need other flags or environment call it again.
    void startServer(const std::map<std::string, std::string>& env = {}, const std::vector<std::string>& extraArgs = {},
                     const Launch& launch = {});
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

// Polls (bounded, 10 s) until pred holds.
template <class Pred>
bool eventually(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred()) return true;
        std::this_thread::yield();
    }
    return pred();
}

}  // namespace servertest
