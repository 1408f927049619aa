// The operator's side of the server: health and readiness, the Prometheus page, JSON logs and
// levels, and a reload on SIGHUP.
#include <signal.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "codec/form_body.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {


// The samples of a Prometheus text page, "name{labels}" to value; fails the test on a line
// that isn't a comment, a blank or "name{labels} value".
std::map<std::string, double> samples(const std::string& page) {
    static const std::regex kSample(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*(\{[a-zA-Z_][a-zA-Z0-9_]*="[^"\\]*"(,[a-zA-Z_][a-zA-Z0-9_]*="[^"\\]*")*\})?) (\S+))");
    std::map<std::string, double> out;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
        std::smatch m;
        if (!std::regex_match(line, m, kSample)) {
            ADD_FAILURE() << "not a sample line: " << line;
            continue;
        }
        out[m[1]] = m[4] == "+Inf" ? INFINITY : std::stod(m[4]);
    }
    return out;
}

class OpsRoutesTest : public ServerTest {
protected:
    std::map<std::string, double> metrics() {
        const auto res = client().Get("/metrics");
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
        return samples(res->body);
    }
    int status(const std::string& path) {
        const auto res = client().Get(path);
        return res ? res->status : -1;
    }
};

TEST_F(OpsRoutesTest, HealthAndReadinessFollowTheRecord) {
    EXPECT_EQ(status("/healthz"), 200);
    EXPECT_EQ(status("/readyz"), 200);
    EXPECT_EQ(client().Get("/readyz")->body, "ready");
    EXPECT_EQ(client().Head("/healthz")->status, 200);
    // Only GET and HEAD: a POST is not a route.
    EXPECT_EQ(client().Post("/healthz", "x", "text/plain")->status, 404);

    // Without a record the process is alive but not ready.
    server_.reset();
    std::filesystem::remove(content_ / "app_info.json");
    startServer({{"QUELLARO_SERVER_RELOAD_MS", "20"}});
    EXPECT_EQ(status("/healthz"), 200);
    const auto res = client().Get("/readyz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "app info is not loaded");
    writeFile(content_ / "app_info.json", appInfoText_);
    EXPECT_TRUE(eventually([&] { return status("/readyz") == 200; }));
}

TEST_F(OpsRoutesTest, MetricsCountRequestsByCommandAndStatusAndDescribeTheRecord) {
    ASSERT_EQ(post(codec::makeFormBody("get_app_info", "{}"))->status, 200);
    ASSERT_EQ(post(codec::makeFormBody("get_app_info", "{}"))->status, 200);
    ASSERT_EQ(post(codec::makeFormBody("addPushtoken", R"({"pushtoken": "a"})"))->status, 200);
    ASSERT_EQ(post(codec::makeFormBody("addPushtoken", R"({"pushtoken": "b"})"))->status, 200);
    ASSERT_EQ(post(codec::makeFormBody("addPushtoken", R"({"pushtoken": "a"})"))->status, 200);
    // Names a client makes up share one label value.
    ASSERT_EQ(post(codec::makeFormBody("made_up_1", "{}"))->status, 400);
    ASSERT_EQ(post(codec::makeFormBody("made_up_2", "{}"))->status, 400);
    ASSERT_EQ(client().Get("/slots/worlds/Europe.zip")->status, 200);
    ASSERT_EQ(client().Get("/slots/worlds/Nowhere.zip")->status, 404);
    // A partial download counts as a download of its bytes.
    ASSERT_EQ(client().Get("/slots/Icon.png", {{"Range", "bytes=0-3"}})->status, 206);

    // A request is counted once its answer has gone out, which may be just after the client has
    // read it: the page is asked again until every one is in. The pages asked add to none/200.
    auto value = [](const std::map<std::string, double>& m, const std::string& key) {
        const auto it = m.find(key);
        return it == m.end() ? 0.0 : it->second;
    };
    std::map<std::string, double> m;
    ASSERT_TRUE(eventually([&] {
        m = metrics();
        return value(m, R"(quellaro_requests_total{command="get_app_info",status="200"})") == 2 &&
               value(m, R"(quellaro_requests_total{command="addPushtoken",status="200"})") == 3 &&
               value(m, R"(quellaro_requests_total{command="other",status="400"})") == 2 &&
               value(m, R"(quellaro_requests_total{command="none",status="206"})") == 1 &&
               value(m, R"(quellaro_requests_total{command="none",status="404"})") == 1 &&
               value(m, "quellaro_downloads_total") == 2;
    }));
    EXPECT_GE(value(m, R"(quellaro_requests_total{command="none",status="200"})"), 1);
    for (const auto& [name, v] : m) EXPECT_EQ(name.find("made_up"), std::string::npos) << name;
    // Ten requests at least before this page; the buckets are cumulative and end with +Inf.
    const double count = m.at("quellaro_request_duration_seconds_count");
    EXPECT_GE(count, 10);
    EXPECT_EQ(m.at(R"(quellaro_request_duration_seconds_bucket{le="+Inf"})"), count);
    EXPECT_LE(m.at(R"(quellaro_request_duration_seconds_bucket{le="0.001"})"),
              m.at(R"(quellaro_request_duration_seconds_bucket{le="0.01"})"));
    EXPECT_GT(m.at("quellaro_request_duration_seconds_sum"), 0);
    EXPECT_EQ(m.at("quellaro_download_bytes_total"), std::string("PK\x03\x04 europe package").size() + 4);
    EXPECT_EQ(m.at("quellaro_app_info_loaded"), 1);
    EXPECT_EQ(m.at("quellaro_app_info_version"), 3);
    EXPECT_EQ(m.at("quellaro_app_info_bytes"), appInfoText_.size());
    EXPECT_EQ(m.at("quellaro_database_up"), 1);
    EXPECT_EQ(m.at("quellaro_push_tokens"), 2);
    // The page itself is counted once it has been sent.
    const double pages = value(m, R"(quellaro_requests_total{command="none",status="200"})");
    EXPECT_TRUE(eventually(
        [&] { return value(metrics(), R"(quellaro_requests_total{command="none",status="200"})") > pages; }));
}

TEST_F(OpsRoutesTest, JsonLogsOneObjectPerRequestAndLevelsDropLines) {
    startServer({}, {"--log-format", "json"});
    ASSERT_EQ(post(codec::makeFormBody("get_app_info", "{}"))->status, 200);
    ASSERT_EQ(client().Get("/slots/alert/bad%22quote%0A.png")->status, 404);
    ASSERT_EQ(server_->stop(SIGTERM), 0);
    std::istringstream lines(server_->log());
    std::vector<nlohmann::json> requests;
    int others = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        EXPECT_TRUE(std::regex_match(j.value("time", ""), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << line;
        EXPECT_TRUE(j.contains("level")) << line;
        if (j.contains("status")) {
            requests.push_back(j);
        } else {
            EXPECT_TRUE(j["msg"].is_string()) << line;
            ++others;
        }
    }
    ASSERT_EQ(requests.size(), 2u) << server_->log();
    // Each event loop writes its own lines: the two requests' lines may come in either order.
    if (requests[0]["method"] != "POST") std::swap(requests[0], requests[1]);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/slots/slotscript_102.php");
    EXPECT_EQ(requests[0]["command"], "get_app_info");
    EXPECT_EQ(requests[0]["status"], 200);
    EXPECT_TRUE(requests[0]["ms"].is_number());
    EXPECT_EQ(requests[0]["level"], "info");
    // Escaped as in the text log, so the line stays one printable line.
    EXPECT_EQ(requests[1]["method"], "GET");
    EXPECT_EQ(requests[1]["path"], "/slots/alert/bad%2522quote%250A.png");
    EXPECT_TRUE(requests[1]["command"].is_null());
    EXPECT_EQ(requests[1]["status"], 404);
    EXPECT_GE(others, 3);  // loaded, serving, stopping, stopped

    // At warning, neither requests nor the start-up lines are written; a broken record is.
    startServer({{"QUELLARO_SERVER_RELOAD_MS", "20"}}, {"--log-level", "warning"});
    ASSERT_EQ(post(codec::makeFormBody("get_app_info", "{}"))->status, 200);
    writeFile(content_ / "app_info.json", "{broken");
    ASSERT_TRUE(eventually([&] { return server_->log().find("is not valid JSON") != std::string::npos; }));
    ASSERT_EQ(server_->stop(SIGTERM), 0);
    EXPECT_EQ(server_->log().find("get_app_info"), std::string::npos) << server_->log();
    EXPECT_EQ(server_->log().find("serving with"), std::string::npos) << server_->log();
}

TEST_F(OpsRoutesTest, SighupReadsTheRecordAgainAtOnce) {
    // A watcher that would look only in an hour: the signal alone brings the new record.
    startServer({{"QUELLARO_SERVER_RELOAD_MS", "3600000"}});
    // Same size and modification time as before, so only a forced read can see the change.
    const auto time = std::filesystem::last_write_time(content_ / "app_info.json");
    std::string next = appInfoText_;
    next.replace(next.find("\"version\": 3"), 12, "\"version\": 7");
    writeFile(content_ / "app_info.json", next);
    std::filesystem::last_write_time(content_ / "app_info.json", time);
    server_->sendSignal(SIGHUP);
    EXPECT_TRUE(eventually([&] {
        const auto res = post(codec::makeFormBody("get_app_info", "{}"));
        return res && res->body == next;
    }));
    EXPECT_NE(server_->log().find("reading app info again on SIGHUP"), std::string::npos) << server_->log();
    EXPECT_EQ(metrics().at("quellaro_app_info_version"), 7);
    // The server goes on serving after any number of them.
    server_->sendSignal(SIGHUP);
    server_->sendSignal(SIGHUP);
    EXPECT_EQ(status("/healthz"), 200);
    EXPECT_EQ(server_->stop(SIGTERM), 0);
}

}  // namespace
}  // namespace servertest
