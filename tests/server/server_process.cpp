/*
 * Fills a temporary content folder and runs the server on it for each test. SetUp writes the files
 * and then calls startServer, which asks for port 0 so that the system picks a free one. client()
 * takes the real port from server_, so a client made before a restart keeps the earlier port and
 * has to be made anew.
 */
#include "tests/server/server_process.h"

#include <fstream>
#include <sstream>

namespace servertest {
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ServerTest::SetUp() {
    using namespace std::string_literals;
    tmp_ = std::make_unique<TempDir>();
    content_ = tmp_->path() / "content";
    db_ = tmp_->path() / "data" / "nested" / "tokens.sqlite";
    appInfoText_ = R"({"version": 3, "worlds": [{"world": "Europe"}], "bonusCollectTime": "14400"})";
    writeFile(content_ / "app_info.json", appInfoText_);
    writeFile(content_ / "worlds" / "Europe.zip", "PK\x03\x04 europe package"s);
    // The s suffix makes a std::string with its full length; a plain literal would end at the NUL
    // after "vegas".
    writeFile(content_ / "slots" / "Las Vegas.zip", "PK\x03\x04 vegas\0bytes"s);
    writeFile(content_ / "slots" / "Paris.zip", "PK paris");
    writeFile(content_ / "alert" / "news.png", "\x89PNG announcement");
    writeFile(content_ / "Icon.png", "\x89PNG icon");
    writeFile(tmp_->path() / "secret.txt", "secret outside the content folder");
    writeFile(tmp_->path() / "secret.zip", "secret zip outside the content folder");
    // These two links have names inside the content folder but targets outside it, for requests
    // that would lead out of the folder.
    fs::create_symlink(tmp_->path() / "secret.txt", content_ / "alert" / "escape.png");
    fs::create_symlink(tmp_->path() / "secret.zip", content_ / "worlds" / "Escape.zip");
    startServer();
}

void ServerTest::TearDown() { server_.reset(); }

void ServerTest::startServer(const std::map<std::string, std::string>& env, const std::vector<std::string>& extraArgs,
                             const Launch& launch) {
    // Stopped first because make_unique builds the new process before the assignment drops the old
    // one, and both would then run on the same database.
    server_.reset();
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--content", content_.string(),
                                  "--db",     db_.string(),  "--threads", "4"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    server_ = std::make_unique<ServerProcess>(args, env, launch);
    ASSERT_TRUE(server_->started()) << "first line: " << server_->firstLine() << "\n" << server_->log();
}

httplib::Client ServerTest::client() const {
    httplib::Client cli("127.0.0.1", server_->port());
    cli.set_connection_timeout(5);
    cli.set_read_timeout(10);
    cli.set_tcp_nodelay(true);  // as libcurl, the game's client, does
    return cli;
}

httplib::Result ServerTest::post(const std::string& body) const {
    return client().Post(kScript, body, "application/x-www-form-urlencoded");
}

}  // namespace servertest
