#pragma once
// A real PostgreSQL server of the test program's own: initdb into a temporary folder, listening
// only on a Unix socket in that folder, started once for the whole program and stopped at its
// end. Run as `nobody` when the tests run as root (PostgreSQL refuses to run as root).
#include <filesystem>
#include <memory>
#include <string>

namespace quellaro::test {

class PostgresServer {
public:
    // The program's server, started on first use; nullptr when it can't be had, with the reason
    // in whyNot (missingBinaries tells the one case a test may skip for: no PostgreSQL installed).
    static PostgresServer* shared(std::string& whyNot, bool& missingBinaries);

    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Creates an empty database and returns its postgresql:// address; empty on failure.
    [[nodiscard]] std::string createDatabase(const std::string& name);
    // The address of a database on this server (which need not exist).
    [[nodiscard]] std::string address(const std::string& database) const;
    // An address where nothing listens: a socket folder without a server.
    [[nodiscard]] std::string deadAddress() const;

private:
    PostgresServer() = default;
    bool start(std::string& whyNot);
    void stop();

    std::filesystem::path bin_;
    std::filesystem::path dir_;  // holds data/, the socket and the log
    bool running_ = false;
};

}  // namespace quellaro::test
