/*
 * Runs a throwaway PostgreSQL for the test program and hands out addresses of databases in it.
 * shared() makes one instance on its first call: start() creates a temporary folder, then runs
 * initdb and pg_ctl on it, and the destructor stops the server before it removes the folder.
 * Clients come in through a Unix socket in dir_, so that folder appears as the host in each
 * address. The PostgreSQL programs go through run(), which gives up root first because they refuse
 * to run as root.
 */
#include "tests/support/postgres_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>

namespace quellaro::test {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPort = "5432";  // the socket's name only: nothing listens on TCP

// The newest PostgreSQL's binaries (Debian keeps them under /usr/lib/postgresql/VERSION/bin).
fs::path findBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    // With the error code a missing folder yields an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) found.push_back(bin);
    }
    // Versions are compared as numbers; as text "10" would sort before "9".
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    return found.empty() ? fs::path() : found.back();
}

// Runs args to its end, as `nobody` when we are root, its output appended to log; the exit code.
// Everything the child needs is made before the fork: it only calls what is safe there.
int run(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call; execv needs the null at
    // the end.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool root = ::geteuid() == 0;
    const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
    if (root && !nobody) return -1;
    const uid_t uid = nobody ? nobody->pw_uid : 0;
    const gid_t gid = nobody ? nobody->pw_gid : 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the change of user, and in append mode so that the output of successive
        // commands stays in one log.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        // The user goes last: once root is given up, the process may no longer change its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal counts as 128 plus its number, as in a shell: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

PostgresServer* PostgresServer::shared(std::string& whyNot, bool& missingBinaries) {
    static std::string reason;
    static bool missing = false;
    // The initializer runs once, so a failure is kept too: later calls get the same null, reason
    // and flag without another attempt.
    static std::unique_ptr<PostgresServer> server = [] {
        std::unique_ptr<PostgresServer> made(new PostgresServer());
        made->bin_ = findBinaries();
        if (made->bin_.empty()) {
            missing = true;
            reason =
                "PostgreSQL's server programs (initdb, pg_ctl) are not installed under /usr/lib/postgresql; "
                "scripts/setup.sh installs them";
            return std::unique_ptr<PostgresServer>();
        }
        if (!made->start(reason)) return std::unique_ptr<PostgresServer>();
        return made;
    }();
    whyNot = reason;
    missingBinaries = missing;
    return server.get();
}

bool PostgresServer::start(std::string& whyNot) {
    // mkdtemp writes the final name over the X's in this string, so it has to be a modifiable
    // copy.
    std::string pattern = (fs::temp_directory_path() / "qpg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        whyNot = "mkdtemp failed for " + pattern;
        return false;
    }
    dir_ = pattern;
    // mkdtemp gives the folder to its creator alone. The programs run as nobody when we are root,
    // so they could not enter it without this change of owner.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            whyNot = "can't hand " + dir_.string() + " to the user nobody";
            return false;
        }
    }
    const fs::path log = dir_ / "setup.log";
    if (run({(bin_ / "initdb").string(), "-D", (dir_ / "data").string(), "-U", "postgres", "--auth=trust", "--no-sync",
             "-E", "UTF8", "--locale=C"},
            log) != 0) {
        whyNot = "initdb failed: " + fileText(log);
        return false;
    }
    // An empty listen_addresses turns TCP off, and -k puts the socket into dir_. The settings that
    // are off trade crash recovery for speed, which costs nothing for data deleted at the end.
    const std::string options = "-k " + dir_.string() + " -p " + kPort +
                                " -c listen_addresses= -c fsync=off -c synchronous_commit=off"
                                " -c full_page_writes=off -c max_connections=50 -c shared_buffers=16MB";
    // -w: pg_ctl returns once the server accepts connections.
    if (run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-l", (dir_ / "server.log").string(), "-o",
             options, "-w", "-t", "60", "start"},
            log) != 0) {
        whyNot = "pg_ctl start failed: " + fileText(log) + fileText(dir_ / "server.log");
        return false;
    }
    // Set only after a successful start, so stop() never runs pg_ctl on a folder without a server.
    running_ = true;
    return true;
}

void PostgresServer::stop() {
    // Immediate mode skips the clean shutdown and doesn't wait for clients to leave; -w waits for
    // the server's end, so it no longer writes when the folder is removed.
    if (running_)
        run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"},
            dir_ / "setup.log");
    running_ = false;
}

PostgresServer::~PostgresServer() {
    stop();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PostgresServer::address(const std::string& database) const {
    // The host part is empty and the socket's folder follows as a parameter; libpq takes a host
    // that starts with a slash as a folder.
    return "postgresql:///" + database + "?host=" + dir_.string() + "&port=" + kPort + "&user=postgres";
}

std::string PostgresServer::deadAddress() const {
    // The data folder exists but the socket lies one level up in dir_, so no server answers at
    // this address.
    return "postgresql:///none?host=" + (dir_ / "data").string() + "&port=" + kPort +
           "&user=postgres&connect_timeout=2";
}

std::string PostgresServer::createDatabase(const std::string& name) {
    // CREATE DATABASE needs a connection to an existing database, and initdb always makes
    // "postgres".
    PGconn* conn = PQconnectdb(address("postgres").c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // The name is the test's own, made of letters, digits and underscores.
        PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    PQfinish(conn);
    return ok ? address(name) : std::string();
}

}  // namespace quellaro::test
