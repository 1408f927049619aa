/*
 * Runs the client from makeCurlHttp against a real server on loopback and checks the events it
 * delivers. A request goes out from the test thread, the transfer runs in the background, and the
 * events arrive when the test drains the MainQueue; run() does this for one request and returns
 * its events up to "ended". The server's routes cover plain answers as well as awkward ones:
 * silent, stalled, slow or endless. Failures of the transfer must end in an event with isError
 * set, and failed downloads must leave the folder empty.
 */
#include "engine/net/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "engine/core/main_queue.h"
#include "tests/engine/net/test_support.h"

namespace qe {
namespace {

// 3145745 bytes: three times the 1 MiB cap used below and a little more, and large enough to
// arrive in several pieces, which the progress test needs.
const std::string kBig(3 * 1024 * 1024 + 17, 'q');

// A real HTTP server on loopback with a few fixed answers.
class LoopbackServer {
public:
    // Registers the routes before listening starts and returns once the server is running, so a
    // test can send its first request at once.
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // Answers with the status named in the path: /status/503 gives a 503 with this same body.
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins what the server received with bars, so a single comparison covers method,
            // body, custom header and content type.
            res.set_content(req.method + "|" + req.body + "|" + req.get_header_value("X-Test") + "|" +
                                req.get_header_value("Content-Type"),
                            "text/plain");
        });
        server_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body, "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBig, "application/octet-stream");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the worker without sending a byte until the destructor sets release_. The
            // predicate also covers a wake-up without cause and a release that came before the
            // wait.
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // No Content-Length and no end: chunks until the client goes away.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The server calls this provider again as long as it returns true; a failed write,
            // once the client has gone, ends it.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'e');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Announces a megabyte, sends a kilobyte and then nothing until the server stops.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call, at offset 0, sends 1024 of the 1048576
                                         // bytes announced. The next call waits, and its false
                                         // breaks the answer off, as the promised length can no
                                         // longer be met.
                                         if (offset == 0) return sink.write(kBig.data(), 1024);
                                         std::unique_lock lock(mutex_);
                                         released_.wait(lock, [this] { return release_; });
                                         return false;
                                     });
        });
        // Ten bytes a tenth of a second apart, without a length: slow, but never still for long.
        server_.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
            // n belongs to the provider made for this one request, so every request starts at 0:
            // ten calls send a "d" and the eleventh ends the body.
            res.set_chunked_content_provider("text/plain", [n = 0](size_t, httplib::DataSink& sink) mutable {
                if (n++ == 10) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write("d", 1);
            });
        });
        // Enough workers that parallel requests never queue behind idle keep-alive connections.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // Binding comes first because it yields the port that url() needs. Listening blocks, so it
        // gets a thread of its own.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The flag must be set and the waiting handlers woken before stop and join: a worker still
    // waiting in /hang or /stall would keep the server thread from ending.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards release_, which the /hang and /stall handlers wait for through released_.
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A loopback port with nobody listening: connecting to it is refused.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address has port 0, which lets the system pick a free port. getsockname then
    // tells which, and closing the socket gives it up without listen ever being called.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpTest : public ::testing::Test {
protected:
    // Runs one request to its end and returns every event delivered for it.
    std::vector<HttpEvent> run(HttpRequest request) {
        std::vector<HttpEvent> events;
        // The callback fills a local vector while pumpUntil drains the queue, so "ended" must be
        // the last event of a request: nothing may arrive after this function returns.
        http->request(std::move(request), [&](const HttpEvent& e) { events.push_back(e); });
        EXPECT_TRUE(test::pumpUntil(queue, [&] { return !events.empty() && events.back().phase == "ended"; }));
        return events;
    }

    // Members are destroyed in reverse order, so http goes before the queue it delivers to, and
    // the server goes last.
    LoopbackServer server;
    MainQueue queue;
    std::unique_ptr<Http> http = makeCurlHttp(queue);
    test::TempDir dir;
};

TEST_F(HttpTest, AnswersCarryStatusAndBody) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // A 404 or 500 is an answer like any other: status and body are delivered and isError stays
    // false. /redirect reports the 200 of /hello, as the redirect is followed.
    for (const Case& c : {Case{"/hello", 200, "hello world"}, Case{"/status/500", 500, "status page"},
                          Case{"/status/404", 404, "status page"}, Case{"/redirect", 200, "hello world"}}) {
        auto events = run({.url = server.url(c.path)});
        ASSERT_EQ(events.size(), 1u) << c.path;  // no progress asked: only "ended"
        EXPECT_EQ(events[0].status, c.status) << c.path;
        EXPECT_EQ(events[0].response, c.body) << c.path;
        EXPECT_FALSE(events[0].isError) << c.path;
    }
    EXPECT_EQ(http->inFlight(), 0);
}

TEST_F(HttpTest, PostSendsBodyHeadersAndMethod) {
    // The body must arrive byte for byte, with %3D not encoded a second time. The request sets no
    // Content-Type, so the form type in the answer comes from the client.
    auto events = run({.method = "POST", .url = server.url("/echo"), .body = "get_app_info=abc%3D",
                       .headers = {{"X-Test", "yes"}}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].response, "POST|get_app_info=abc%3D|yes|application/x-www-form-urlencoded");

    // The method is given in small letters and must reach the server as PUT.
    events = run({.method = "put", .url = server.url("/echo"), .body = "x=1"});
    EXPECT_EQ(events.back().response, "PUT|x=1");
}

TEST_F(HttpTest, ProgressEventsGrowAndEndWithTheWholeBody) {
    auto events = run({.url = server.url("/big"), .progress = true});
    // At least "began", one "progress" and "ended".
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().phase, "began");
    std::int64_t last = 0;
    // Covers the events between the first and the last: of five events, those at 1, 2 and 3.
    // Writing i + 1 on the left avoids the wrap-around that size() - 1 would have on an empty
    // list.
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].phase, "progress");
        // Equal counts are allowed: an event need not bring new bytes, but the count must not
        // fall.
        EXPECT_GE(events[i].bytesTransferred, last);
        EXPECT_EQ(events[i].bytesEstimated, static_cast<std::int64_t>(kBig.size()));
        EXPECT_EQ(events[i].status, 200);
        last = events[i].bytesTransferred;
    }
    EXPECT_EQ(events.back().phase, "ended");
    EXPECT_EQ(events.back().bytesTransferred, static_cast<std::int64_t>(kBig.size()));
    EXPECT_EQ(events.back().response.size(), kBig.size());
}

TEST_F(HttpTest, DownloadWritesTheFileAndReportsItsPath) {
    const auto path = (dir / "package.zip").string();
    auto events = run({.url = server.url("/big"), .progress = true, .downloadPath = path});
    const HttpEvent& end = events.back();
    EXPECT_EQ(end.status, 200);
    EXPECT_FALSE(end.isError);
    // For a download, response carries the path of the file in place of the body.
    EXPECT_EQ(end.response, path);
    EXPECT_EQ(std::filesystem::file_size(path), kBig.size());
    // The name with ".part" must be gone once the file stands under its final name.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(HttpTest, FailedDownloadLeavesNoFile) {
    const auto path = (dir / "missing.zip").string();
    auto events = run({.url = server.url("/status/404"), .downloadPath = path});
    EXPECT_EQ(events.back().status, 404);
    // The server does send "status page" with the 404, but for a download that text is neither
    // saved nor handed on.
    EXPECT_EQ(events.back().response, "");
    events = run({.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x.zip", .downloadPath = path});
    EXPECT_TRUE(events.back().isError);
    // Covers both failures above: neither the target nor a partial file may remain.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A folder that doesn't exist can't take the file: an error, not a crash.
    events = run({.url = server.url("/hello"), .downloadPath = (dir / "no/such/folder/f").string()});
    EXPECT_TRUE(events.back().isError);
    EXPECT_NE(events.back().errorMessage.find("cannot write"), std::string::npos);
}

TEST_F(HttpTest, RefusedConnectionEndsWithStatusZeroAndError) {
    auto events = run({.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", .progress = true});
    const HttpEvent& end = events.back();
    EXPECT_EQ(end.phase, "ended");
    // Status 0 means that no HTTP answer came, which tells this case from an error status sent by
    // a server.
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.isError);
    EXPECT_FALSE(end.errorMessage.empty());
}

TEST_F(HttpTest, TimeOutEndsWithError) {
    auto events = run({.url = server.url("/hang"), .timeoutSec = 0.3});
    EXPECT_EQ(events.back().status, 0);
    EXPECT_TRUE(events.back().isError);
}

TEST_F(HttpTest, AnswersOverTheCapAreErrorsAndLeaveNoFile) {
    const auto path = (dir / "package.zip").string();
    struct Case {
        std::string label;
        HttpRequest request;
    };
    // /big announces 3145745 bytes against a cap of 1048576, so its length alone gives it away.
    // /endless announces nothing, so the bytes have to be counted as they arrive. Both are tried
    // in memory and as a download.
    const std::vector<Case> cases = {
        {"announced length over the cap", {.url = server.url("/big"), .maxBytes = 1 << 20}},
        {"no length, no end", {.url = server.url("/endless"), .maxBytes = 1 << 20}},
        {"download without a length", {.url = server.url("/endless"), .maxBytes = 1 << 20, .downloadPath = path}},
        {"download over the cap", {.url = server.url("/big"), .maxBytes = 1 << 20, .downloadPath = path}},
    };
    for (const Case& c : cases) {
        auto events = run(c.request);
        EXPECT_TRUE(events.back().isError) << c.label;
        EXPECT_NE(events.back().errorMessage.find("larger than 1048576 bytes"), std::string::npos)
            << c.label << ": " << events.back().errorMessage;
        // The count must stay within the cap as well, although /endless sends blocks of 64 KiB
        // that need not end on it.
        EXPECT_LE(events.back().bytesTransferred, 1 << 20) << c.label;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.label;
    }
    // Exactly the cap is fine.
    auto events = run({.url = server.url("/big"), .maxBytes = static_cast<std::int64_t>(kBig.size())});
    EXPECT_FALSE(events.back().isError) << events.back().errorMessage;
    EXPECT_EQ(events.back().response.size(), kBig.size());
}

TEST_F(HttpTest, StalledTransferEndsLongBeforeItsTotalTimeOut) {
    const auto path = (dir / "package.zip").string();
    // The total time-out of 120 s lies far beyond the 20 s that pumpUntil waits, so the request
    // can pass only if the stall limit ends it.
    auto events = run({.url = server.url("/stall"), .timeoutSec = 120, .stallTimeoutSec = 0.3, .downloadPath = path});
    EXPECT_TRUE(events.back().isError);
    EXPECT_NE(events.back().errorMessage.find("no data moved for 0.3 s"), std::string::npos)
        << events.back().errorMessage;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // A server that never answers at all is still.
    events = run({.url = server.url("/hang"), .timeoutSec = 120, .stallTimeoutSec = 0.3});
    EXPECT_NE(events.back().errorMessage.find("no data moved"), std::string::npos) << events.back().errorMessage;
    // Slow but moving is not stalled.
    events = run({.url = server.url("/drip"), .timeoutSec = 120, .stallTimeoutSec = 0.5});
    EXPECT_FALSE(events.back().isError) << events.back().errorMessage;
    EXPECT_EQ(events.back().response, "dddddddddd");
}

TEST_F(HttpTest, UnsupportedSchemesAndBadMethodsAreErrors) {
    // Beside the two foreign schemes, a line break in the method or the URL could add lines of its
    // own to the request, so both must end as errors.
    for (const HttpRequest& r : {HttpRequest{.url = "file:///etc/passwd"}, HttpRequest{.url = "ftp://127.0.0.1/x"},
                                 HttpRequest{.method = "GET /x HTTP/1.1\r\n", .url = server.url("/hello")},
                                 HttpRequest{.url = server.url("/hello\r\nX: y")}}) {
        auto events = run(r);
        EXPECT_TRUE(events.back().isError) << r.url;
        EXPECT_EQ(events.back().response, "") << r.url;
    }
}

TEST_F(HttpTest, CancelledRequestDeliversNothing) {
    bool called = false;
    // /hang never answers by itself, so the request is certain to be in flight when it is
    // cancelled.
    const auto id = http->request({.url = server.url("/hang"), .progress = true}, [&](const HttpEvent&) { called = true; });
    EXPECT_EQ(http->inFlight(), 1);
    http->cancel(id);
    // The count falls within cancel itself, with no drain in between.
    EXPECT_EQ(http->inFlight(), 0);
    // A later request still works, and the cancelled one stays silent.
    auto events = run({.url = server.url("/hello")});
    EXPECT_EQ(events.back().response, "hello world");
    // Runs whatever is still queued, so a late event would show in the check below.
    queue.drain();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, EventsOfManyRequestsAllArriveOnTheCallingThread) {
    const auto self = std::this_thread::get_id();
    int ended = 0;
    bool sameThread = true;
    // Ten requests go to each address. The counters need no lock as long as the callbacks run on
    // this thread, which is what the test checks.
    for (int i = 0; i < 20; ++i)
        http->request({.url = server.url(i % 2 ? "/hello" : "/status/503")}, [&](const HttpEvent& e) {
            sameThread = sameThread && std::this_thread::get_id() == self;
            if (e.phase == "ended") ++ended;
        });
    EXPECT_EQ(http->inFlight(), 20);
    ASSERT_TRUE(test::pumpUntil(queue, [&] { return ended == 20; }));
    EXPECT_TRUE(sameThread);
    EXPECT_EQ(http->inFlight(), 0);
}

TEST(HttpLifetime, DestroyingWithRequestsInFlightRemovesPartialDownloads) {
    LoopbackServer server;
    MainQueue queue;
    test::TempDir dir;
    {
        auto http = makeCurlHttp(queue);
        // /hang keeps the download unfinished until http is destroyed at the end of this block.
        // The null callback asks for no events.
        http->request({.url = server.url("/hang"), .downloadPath = (dir / "f.zip").string()}, nullptr);
    }
    // The client no longer exists here, so anything it left in the queue must run without touching
    // it.
    queue.drain();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace qe
