#pragma once
// The real quellaro-server serving a content folder on a free loopback port, for the duration of
// a test (see tests/support/server_process.h).
#include <csignal>
#include <filesystem>

#include "tests/support/server_process.h"

namespace game::test {

class ServerProcess : public quellaro::test::ServerProcess {
public:
    ServerProcess(const std::filesystem::path& content, const std::filesystem::path& db)
        : quellaro::test::ServerProcess(
              QUELLARO_SERVER_BIN, {"--listen", "127.0.0.1:0", "--content", content.string(), "--db", db.string()}) {}
    void stop() { (void)quellaro::test::ServerProcess::stop(SIGTERM); }
};

}  // namespace game::test
