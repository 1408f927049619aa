// The nginx site shipped with the server package, run by the real nginx on loopback in front of
// two real quellaro-server instances: a headless first start of the game goes through it, both
// instances take part, and the caching headers are the site's.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "codec/form_body.h"
#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

constexpr const char* kNginx = "/usr/sbin/nginx";

// A loopback port that was free a moment ago.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Runs a program to its end with its output in a file; the exit code.
int runProgram(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether a process (not our child: nginx's master goes to the background) still runs.
bool processRuns(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return !text.empty() && close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// nginx with the packaged site, templated to loopback ports and the test's folder.
class Nginx {
public:
    Nginx(const fs::path& dir, int upstreamA, int upstreamB) : dir_(dir) {
        std::ifstream in(QUELLARO_NGINX_SITE);
        std::string site((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(site.find("server 127.0.0.1:8642;"), std::string::npos) << "the site's upstreams changed";
        EXPECT_NE(site.find("listen 80;"), std::string::npos) << "the site's listen line changed";
        replaceAll(site, "server 127.0.0.1:8642;", "server 127.0.0.1:" + std::to_string(upstreamA) + ";");
        replaceAll(site, "server 127.0.0.1:8643;", "server 127.0.0.1:" + std::to_string(upstreamB) + ";");
        const std::string d = dir.string();
        // A port taken between freePort() and nginx's bind: another port.
        for (int attempt = 0; attempt < 3 && port_ < 0; ++attempt) {
            const int port = freePort();
            std::string mine = site;
            replaceAll(mine, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
            std::ofstream(dir / "site.conf") << mine;
            std::ofstream(dir / "nginx.conf")
                << "worker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log warn;\n"
                << "events { worker_connections 256; }\n"
                << "http {\n  access_log " << d << "/access.log;\n  client_body_temp_path " << d << "/body;\n"
                << "  proxy_temp_path " << d << "/proxy;\n  fastcgi_temp_path " << d << "/fastcgi;\n"
                << "  uwsgi_temp_path " << d << "/uwsgi;\n  scgi_temp_path " << d << "/scgi;\n"
                << "  include " << d << "/site.conf;\n}\n";
            // In the background once its sockets are bound: when this returns, it listens.
            if (runProgram({kNginx, "-p", d + "/", "-c", d + "/nginx.conf", "-e", d + "/error.log"},
                           dir / "nginx.out") == 0)
                port_ = port;
        }
        std::ifstream pid(dir / "nginx.pid");
        pid >> pid_;
    }
    ~Nginx() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        // Bounded: nginx stops at once on SIGTERM.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (processRuns(pid_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::string errors() const { return fileBytes(dir_ / "nginx.out") + fileBytes(dir_ / "error.log"); }

private:
    fs::path dir_;
    int port_ = -1;
    pid_t pid_ = -1;
};

int requestLines(const std::string& log) {
    static const std::regex kLine(R"((GET|POST) /slots/\S+ \S+ 200 [0-9.]+ms)");
    return static_cast<int>(std::distance(std::sregex_iterator(log.begin(), log.end(), kLine), std::sregex_iterator()));
}

TEST(NginxFront, HeadlessFirstStartThroughNginxInFrontOfTwoInstances) {
    if (!fs::exists(kNginx)) GTEST_SKIP() << kNginx << " is not installed (scripts/setup.sh installs nginx-light)";
    TempDir dir;
    // nginx's workers run as nobody when the tests run as root: they must reach their temp folders.
    ::chmod(dir.path().c_str(), 0755);
    const fs::path nginxDir = dir.path() / "nginx";
    fs::create_directories(nginxDir);
    game::test::ServerProcess a(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    game::test::ServerProcess b(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(a.port(), 0);
    ASSERT_GT(b.port(), 0);
    Nginx nginx(nginxDir, a.port(), b.port());
    ASSERT_GT(nginx.port(), 0) << nginx.errors();

    GameRun run = runGame(dir.path(), nginx.url(), {"--run-ms", "10000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.problems(), 0) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"}));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "temp/worlds/Europe/Europe.zip"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "temp/worlds/Europe/slots/Paris/Paris.zip"));
    // The upstream shares the requests out: each instance answered some of the start.
    EXPECT_GE(requestLines(a.log()), 1) << a.log();
    EXPECT_GE(requestLines(b.log()), 1) << b.log();

    httplib::Client cli("127.0.0.1", nginx.port());
    cli.set_read_timeout(10);
    const auto package = cli.Get("/slots/worlds/Europe.zip");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->status, 200);
    EXPECT_EQ(package->body, fileBytes(fs::path(QUELLARO_CONTENT_DIR) / "worlds/Europe.zip"));
    EXPECT_EQ(package->get_header_value("Cache-Control"), "public, max-age=3600, must-revalidate");
    const auto info = cli.Post("/slots/slotscript_102.php", codec::makeFormBody("get_app_info", "{}"),
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(info->body, fileBytes(fs::path(QUELLARO_CONTENT_DIR) / "app_info.json"));
    // The operator's pages stay on the instances' own addresses, not the public site.
    const auto metrics = cli.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 404);
    EXPECT_EQ(nginx.errors().find("[emerg]"), std::string::npos) << nginx.errors();
}

}  // namespace
