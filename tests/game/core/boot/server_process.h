#pragma once
// The real quellaro-server serving a content folder on a free loopback port, for the duration of
// a test (see tests/support/server_process.h).
#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/server_process.h"

namespace game::test {

class ServerProcess : public quellaro::test::ServerProcess {
public:
    // On `port`, or a free one when 0.
    ServerProcess(const std::filesystem::path& content, const std::filesystem::path& db, int port = 0)
        : quellaro::test::ServerProcess(QUELLARO_SERVER_BIN, {"--listen", "127.0.0.1:" + std::to_string(port), "--content",
                                                              content.string(), "--db", db.string()}) {}
    void stop() { (void)quellaro::test::ServerProcess::stop(SIGTERM); }
};

}  // namespace game::test
