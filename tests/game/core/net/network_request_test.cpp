/*
 * Exercises game requests at two levels. The fixture tests send them through curl to a loopback
 * server that picks its answer by path, then call settle() so that callbacks and alerts have run
 * before anything is checked. The FakeNetwork tests stay in memory: they inspect the request
 * handed to the HTTP service, or feed it progress and an answer by hand. Session number, timeout
 * and settings sit in objects shared with the Network under test, so a test steers it by changing
 * them before or after sending.
 */
#include "game/core/net/network_request.h"

#include <gtest/gtest.h>

#include "codec/b64hash.h"
#include "codec/url.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/net/fake_http.h"
#include "game/core/globals/globals.h"
#include "game/core/settings/settings.h"
#include "game/core/ui/alerts.h"
#include "tests/engine/net/test_support.h"
#include "tests/game/core/net/loopback_server.h"

namespace game::creator {
namespace {

const std::string kScript = "/slots/slotscript_102.php";

// Holds what one alert was asked to show, so a test can compare it after the alert has already
// been answered.
struct Alert {
    std::string header, text;
    std::vector<std::string> buttons;
};

// The game's request path end to end: curl on a worker, a real server on loopback, delivery on
// the main queue.
class NetworkRequestTest : public ::testing::Test {
protected:
    // The default answer repeats the request body, which lets a test prove that a response belongs
    // to its own request. The two special paths are reached by setting nurl.
    NetworkRequestTest()
        : server([this](const test::HttpCall& call) {
              if (call.path == "/status500") return test::HttpAnswer{500, "broken"};
              if (call.path == "/hashed") return test::HttpAnswer{200, codec::b64hash("1700000000")};
              return test::HttpAnswer{200, "answer to " + call.body};
          }) {
        // The port is known only once the server exists, and network is already built when this
        // body runs, so the tests count on Network seeing this later change to cfg.
        cfg.serverBaseUrl = server.baseUrl();
    }
    void network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields = {},
                         NetworkOptions options = {}) {
        network.network_request(command, std::move(callback), fields, std::move(options));
    }
    // Here fields has no default, so shorter calls resolve to the overload above and only a text
    // fourth argument picks this one.
    void network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields,
                         std::string_view optionText) {
        network.network_request(command, std::move(callback), fields, optionText);
    }
    [[nodiscard]] Globals& globals() { return globals_; }
    // Waits for the transfers first and drains second, so that callbacks queued by the last
    // transfer have also run. A failed ASSERT here ends only settle(), not the test that called
    // it.
    void settle() {
        ASSERT_TRUE(qe::test::pumpUntil(queue, [&] { return http->inFlight() == 0; }));
        queue.drain();
    }

    // The declaration order matters: http is built on queue, and network on http, alertDialogs,
    // cfg and globals_. Destruction runs in reverse, so network goes first and the server last.
    test::LoopbackServer server;
    qe::MainQueue queue;
    std::unique_ptr<qe::Http> http = qe::makeCurlHttp(queue);
    std::vector<Alert> alerts;
    Globals globals_;
    settings::Settings cfg;
    // Every alert is answered at once, so none stays open to hide the next.
    Alerts alertDialogs{[this](const std::string& h, const std::string& t, const std::vector<std::string>& b,
                               std::function<void(int)> answer) {
        alerts.push_back({h, t, b});
        // An alert may come without an answer function, and calling an empty std::function throws.
        if (answer) answer(1);
    }};
    Network network{*http, alertDialogs, cfg, globals_};
};

TEST_F(NetworkRequestTest, SendsTheScrambledEscapedBodyAndRoutesTheSuccess) {
    globals().os = "Android";
    std::vector<NetworkEvent> ok, failed;
    NetworkOptions o;
    o.requestid = "boot";
    o.custom = {{"n", 7}};
    network_request("get_app_info",
                    NetworkCallbacks{[&](const NetworkEvent& e) { ok.push_back(e); },
                                     [&](const NetworkEvent& e) { failed.push_back(e); }},
                    {{"os", globals().os}}, o);
    settle();
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].path, kScript);
    // The payload is escaped after scrambling: its two closing "=" arrive as "%3D%3D", while the
    // "=" after the command stays bare.
    EXPECT_EQ(calls[0].body, "get_app_info=QfiQWavJHZuFkI6IycvJye%3D%3D");
    EXPECT_EQ(calls[0].contentType, "application/x-www-form-urlencoded");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(ok[0].phase, "ended");
    EXPECT_EQ(ok[0].status, 200);
    EXPECT_EQ(ok[0].response, "answer to " + calls[0].body);
    EXPECT_EQ(ok[0].requestid, "boot");
    EXPECT_EQ(ok[0].custom, nlohmann::json({{"n", 7}}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NetworkRequestTest, SuccessOfAnEarlierSessionIsDroppedUnlessAsked) {
    int plain = 0, kept = 0, keptByText = 0;
    network_request("getBonusChestTime", [&](const NetworkEvent&) { ++plain; });
    NetworkOptions o;
    o.dontCheckSession = true;
    network_request("getBonusChestTime", [&](const NetworkEvent&) { ++kept; }, {}, o);
    network_request("getBonusChestTime", [&](const NetworkEvent&) { ++keptByText; }, {}, "dontCheckSession");
    // Callbacks run only once settle() pumps the queue, so this change falls between sending and
    // delivery however fast the server answers.
    globals().session += 1;  // the player moved to another scene
    settle();
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(keptByText, 1);
    EXPECT_TRUE(alerts.empty());
    // Without fields the payload is an empty object.
    EXPECT_EQ(server.calls()[0].body, "getBonusChestTime=" + codec::urlEscape(codec::b64hash("{}")));
}

TEST_F(NetworkRequestTest, FailuresReachTheTableAndShowTheAlertWhateverTheSession) {
    struct Case {
        std::string label;
        std::string url;
        int status;
    };
    const std::string refused = "http://127.0.0.1:1/x";  // port 1: nobody listens
    // A refused connection brings no HTTP answer at all, so its event is expected to carry status
    // 0 instead of a code such as 500.
    for (const Case& c : {Case{"status 500", server.baseUrl() + "/status500", 500}, Case{"refused", refused, 0}}) {
        alerts.clear();
        std::vector<NetworkEvent> ok, failed;
        NetworkOptions o;
        o.nurl = c.url;
        o.requestid = "r";
        network_request("getBonusChestTime",
                        NetworkCallbacks{[&](const NetworkEvent& e) { ok.push_back(e); },
                                         [&](const NetworkEvent& e) { failed.push_back(e); }},
                        {}, o);
        // The same step drops a plain success, so this shows that failures are delivered without
        // the session check.
        globals().session += 1;
        settle();
        EXPECT_TRUE(ok.empty()) << c.label;
        ASSERT_EQ(failed.size(), 1u) << c.label;
        EXPECT_EQ(failed[0].status, c.status) << c.label;
        EXPECT_EQ(failed[0].requestid, "r") << c.label;
        ASSERT_EQ(alerts.size(), 1u) << c.label;
        EXPECT_EQ(alerts[0].header, "Oops!");
        EXPECT_EQ(alerts[0].text, FailMsg{}.text);
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    }
}

TEST_F(NetworkRequestTest, FunctionCallbackHearsNothingOfAFailureButTheAlertShows) {
    int calls = 0;
    NetworkOptions o;
    o.nurl = server.baseUrl() + "/status500";
    o.failmsg = {"Sorry", "Try later."};
    // A bare function stands for the success callback alone; hearing of failures takes a
    // NetworkCallbacks pair.
    network_request("getBonusChestTime", [&](const NetworkEvent&) { ++calls; }, {}, o);
    settle();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].header, "Sorry");
    EXPECT_EQ(alerts[0].text, "Try later.");
}

TEST_F(NetworkRequestTest, DontShowFailMsgSilencesTheAlertOnly) {
    int failed = 0;
    NetworkOptions o;
    o.nurl = server.baseUrl() + "/status500";
    o.dontShowFailMsg = true;
    network_request("get_app_info", NetworkCallbacks{nullptr, [&](const NetworkEvent&) { ++failed; }},
                    {{"os", "Linux"}}, o);
    // It reuses o, so this request fails as well: a failure with nobody to tell must pass quietly.
    network_request("addPushtoken", nullptr, {{"pushtoken", "t"}}, o);  // no callback at all
    settle();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(NetworkRequestTest, HashedAnswersAreUnscrambledAndPlainPayloadsStayReadable) {
    std::string answer;
    NetworkOptions o;
    o.nurl = server.baseUrl() + "/hashed";
    // The two switches are independent: hashed concerns the answer, hash the outgoing payload.
    // With hash off the JSON is still URL-escaped, as the expected body shows.
    o.hashed = true;
    o.hash = false;
    o.type = "PUT";
    network_request("cmd", [&](const NetworkEvent& e) { answer = e.response; }, {{"a", "b c"}}, o);
    settle();
    EXPECT_EQ(answer, "1700000000");
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "PUT");
    EXPECT_EQ(calls[0].body, "cmd=" + codec::urlEscape(R"({"a":"b c"})"));
}

// Requests through a fake HTTP service.
struct FakeNetwork {
    qe::MainQueue queue;
    qe::FakeHttp http{queue};
    Globals globals;
    settings::Settings cfg;
    Alerts alerts{[](const std::string&, const std::string&, const std::vector<std::string>&, std::function<void(int)>) {}};
    Network network{http, alerts, cfg, globals};
};

TEST(NetworkRequestSetup, MissingCommandIsLoggedAndSendsNothing) {
    FakeNetwork net;
    auto& http = net.http;
    std::vector<std::string> lines;
    // The sink writes into the local lines, so the old one is put back before that vector goes out
    // of scope.
    auto old = qe::log::setSink([&](qe::log::Level, std::string_view m) { lines.emplace_back(m); });
    net.network.network_request("", [](const NetworkEvent&) {});
    qe::log::setSink(old);
    EXPECT_TRUE(http.sent().empty());
    EXPECT_EQ(lines, std::vector<std::string>{"Missing url-variable"});
}

TEST(NetworkRequestSetup, TimeOutComesFromTheOptionThenGlobalsThenNinetySeconds) {
    struct Case {
        std::optional<double> option, global;
        double expected;
    };
    FakeNetwork net;
    auto& http = net.http;
    // The option wins over the global value: 5 against 12 gives 5, and no option with 12 gives 12.
    // An option of 0 counts as unset and ends at 90.
    for (const Case& c : {Case{std::nullopt, std::nullopt, 90}, Case{std::nullopt, 12, 12}, Case{5, 12, 5},
                          Case{0, std::nullopt, 90}}) {
        // Starts each case from fresh globals, so nothing set for an earlier case carries over.
        net.globals = Globals{};
        net.globals.networkTimeout = c.global;
        NetworkOptions o;
        o.timeout = c.option;
        net.network.network_request("getBonusChestTime", nullptr, {}, o);
        EXPECT_DOUBLE_EQ(http.sent().back().request.timeoutSec, c.expected);
        EXPECT_EQ(http.sent().back().request.url, net.cfg.appScriptFile());
    }
}

TEST(NetworkRequestSetup, ProgressEventsAreDeliveredLikeSuccesses) {
    FakeNetwork net;
    auto& http = net.http;
    auto& queue = net.queue;
    std::vector<std::string> phases;
    NetworkOptions o;
    o.progress = true;
    // Phases are collected in order of arrival, so the final check covers both the routing to the
    // success callback and progress coming before the end.
    net.network.network_request("cmd", NetworkCallbacks{[&](const NetworkEvent& e) { phases.push_back(e.phase); }, nullptr}, {}, o);
    EXPECT_TRUE(http.sent().back().request.progress);
    const auto id = http.sent().back().id;
    http.progress(id, 10, 100);
    http.respond(id, 200, "done");
    queue.drain();
    EXPECT_EQ(phases, (std::vector<std::string>{"progress", "ended"}));
}

}  // namespace
}  // namespace game::creator
