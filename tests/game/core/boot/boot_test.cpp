// Start-up against the real game server on loopback, with real downloads and unpacking.
#include "game/core/boot/boot.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/main_queue.h"
#include "engine/io/zip.h"
#include "engine/net/http.h"
#include "engine/time/clock.h"
#include "engine/audio/audio.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timer_system.h"
#include "engine/time/tween_system.h"
#include "game/core/context/context.h"
#include "game/core/loading/loading_flow.h"
#include "game/core/records/save_files.h"
#include "game/core/settings/settings.h"
#include "tests/game/core/boot/server_process.h"
#include "tests/game/core/temp_dir.h"
#include "tests/game/support/zip_writer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ASSERT_TRUE returns from this helper alone. A failed write marks the test as failed, but the
// caller goes on with its next line.
void writeZip(const fs::path& file, const test::ZipEntries& entries) {
    ASSERT_TRUE(test::writeZipFile(file, entries)) << file;
}

// The world and city names go into slot_path, so ("Europe", "Paris", 1) gives
// "worlds/Europe/slots/Paris/". The levelInfo amount and the machine options are the same for
// every city.
json cityEntry(const std::string& world, const std::string& city, int required) {
    return {{"city", city},
            {"slot_path", "worlds/" + world + "/slots/" + city + "/"},
            {"activated", true},
            {"levelInfo", {{"required", required}, {"amount", 1}}},
            {"machineOptions", {{"columnsAmount", 5}, {"rowsAmount", 3}, {"picsSize", 60}, {"spaceX", 2}, {"spaceY", 4}}}};
}

// The version doubles as the alert's id, so appInfo(2) carries alert id 2 unless a test overwrites
// it. The single world holds one city, Paris, which makes two packages to load: the world's and
// the city's.
json appInfo(int version, const std::string& firstWorld = "Europe") {
    json sign = {{"filename", "next.png"}, {"fileWidth", 50}, {"fileHeight", 50}};
    json vegas = cityEntry("x", "Las Vegas", 12);
    // Las Vegas sits outside the worlds list, so the path built from the dummy world "x" is
    // replaced by one directly under slots/.
    vegas["slot_path"] = "slots/Las Vegas/";
    return {{"version", version},
            {"worlds", {{{"world", firstWorld}, {"levels", {cityEntry(firstWorld, "Paris", 1)}}, {"next_world", sign}}}},
            {"Las Vegas", vegas},
            {"bonusCollectTime", 3600},
            {"inAppCoins", {1, 2, 3, 4, 5, 6}},
            {"inAppDiscounts", {0, 0, 0, 0, 0, 0}},
            {"rubies_required", {10, 20, 30}},
            {"alert", {{"id", version}}},
            {"isAlert", true}};
}

// Members here outlive a single run of the game: the folders, the engine services and the recorded
// calls. Only context and bootFlow are rebuilt by startGame, which is how a test restarts the game
// on the files an earlier run left behind.
class Boot : public ::testing::Test {
protected:
    void SetUp() override {
        content = dir.path() / "content";
        docs = dir.path() / "docs";
        temp = dir.path() / "temp";
        fs::create_directories(docs);
        fs::create_directories(temp);
        fs::create_directories(content);
        writeContent(appInfo(1));
        // Besides the real pictures the archive holds .DS_Store and __MACOSX entries. The first
        // test checks that these don't reach the installed folder.
        writeZip(content / "worlds/Europe.zip", {{"frame.png", "F"},
                                                  {"slots/", ""},
                                                  {"slots/Paris/", ""},
                                                  {"slots/Paris/slot_image.png", "P"},
                                                  {".DS_Store", "junk"},
                                                  {"__MACOSX/", ""},
                                                  {"__MACOSX/._frame.png", "junk"}});
        // The city's pictures travel in a package of their own. On the server it is
        // slots/Paris.zip, and once installed it lies at worlds/Europe/slots/Paris/Paris.zip.
        writeZip(content / "slots/Paris.zip", {{"background.jpg", "B"}, {"pics/", ""}, {"pics/cherry.png", "C"}});
        // Both services get the same queue, so pumpUntil has one place to drain for downloads and
        // for unpacking.
        http = qe::makeCurlHttp(queue);
        unzipper = std::make_unique<qe::Unzipper>(queue);
        // Instead of showing a dialog, this keeps the answer callback. A test presses a button
        // later by calling lastAnswer with its number counted from 1: with "Retry" and "Ok", 1 is
        // Retry and 2 is Ok.
        services.alert = [this](const std::string& title, const std::string&, const std::vector<std::string>& buttons,
                                boot::AlertAnswer answer) {
            alerts.push_back(title);
            alertButtons = buttons;
            lastAnswer = std::move(answer);
        };
        // A scene change is recorded as "scene:whatToLoad", for example "loading:start". Without
        // that parameter the part after the colon is empty, as in "start:".
        services.gotoScene = [this](const std::string& scene, const json& params) {
            scenes.push_back(scene + ":" + params.value("whatToLoad", ""));
        };
        services.preloadImage = [this](const std::string&) { ++preloaded; };
        // The number of running requests is taken at the moment of the call, because that is what
        // shows whether the server had been asked before the prefetch began.
        services.prefetchFirstScene = [this] {
            ++firstScenePrefetches;
            inFlightAtPrefetch = http->inFlight();
        };
    }
    void TearDown() override {
        // The boot flow was built on a reference to the context, so it has to go first.
        bootFlow.reset();
        context.reset();
    }

    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before a test starts a server or makes a request.
    void writeContent(const json& info) { std::ofstream(content / "app_info.json") << info.dump(); }

    void useServer(const std::string& url) { cfg.serverBaseUrl = url; }

    // Waits for I/O by draining the queue the workers post to (bounded in wall time).
    template <class Done>
    void pumpUntil(Done done) {
        // The steady clock can't be set back or forward, so a change of the system time neither
        // cuts the 20 seconds short nor stretches them.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before each drain, so a wait that is already satisfied runs no
        // queued work.
        while (!done() && std::chrono::steady_clock::now() < limit) {
            if (queue.drain() == 0) std::this_thread::yield();
        }
        // A timeout ends this function only. The calling test continues, and its later checks may
        // fail as a consequence.
        ASSERT_TRUE(done()) << "timed out waiting for I/O";
    }

    // A new run: a fresh context on the same folders, and start-up.
    void startGame() {
        // The old run is taken down, flow before context, before the new context opens the same
        // docs and temp folders.
        bootFlow.reset();
        context.reset();
        // The network callback records its headline in netAlerts, apart from the alerts that boot
        // itself raises.
        Services s{clock, stage, input, timerSystem, tweenSystem, *audio, *http, *unzipper, sceneManager,
                   [this](const std::string& h, const std::string&, const std::vector<std::string>&,
                          std::function<void(int)>) { netAlerts.push_back(h); },
                   analytics, push, social, gameNetwork, docs, temp};
        context = std::make_unique<Context>(std::move(s), cfg, 5);
        // The lists are emptied before start() so that the wait below can't be satisfied by the
        // previous run. The counters preloaded and firstScenePrefetches are not reset and add up
        // over all runs of a test.
        scenes.clear();
        alerts.clear();
        netAlerts.clear();
        bootFlow = std::make_unique<boot::Boot>(*context, services);
        bootFlow->start();
        // A start counts as over once it has either asked for a scene or shown an alert. Callers
        // then check which of the two happened.
        pumpUntil([this] { return !scenes.empty() || !alerts.empty(); });
    }

    test::TempDir dir;
    fs::path content, docs, temp;
    // Declaration order matters from here on: members are destroyed in reverse, so the queue
    // outlives http and unzipper, and stage and clock outlive the systems built on them.
    qe::MainQueue queue;
    std::unique_ptr<qe::Http> http;
    std::unique_ptr<qe::Unzipper> unzipper;
    qe::Clock clock;
    qe::Group stage;
    qe::Input input{stage};
    qe::TimerSystem timerSystem{clock};
    qe::TweenSystem tweenSystem{clock};
    std::unique_ptr<qe::Audio> audio = qe::makeHeadlessAudio(clock);
    qe::SceneManager sceneManager{stage, clock};
    standins::Analytics analytics;
    standins::Push push;
    standins::Social social;
    standins::GameNetwork gameNetwork;
    settings::Settings cfg;
    std::unique_ptr<Context> context;
    boot::Services services;
    std::unique_ptr<boot::Boot> bootFlow;
    std::vector<std::string> scenes, alerts, alertButtons, netAlerts;
    boot::AlertAnswer lastAnswer;
    int preloaded = 0;
    // The -1 stands for "prefetch never called", which no real count of requests can equal.
    int firstScenePrefetches = 0, inFlightAtPrefetch = -1;

    [[nodiscard]] Context& ctx() const { return *context; }
    [[nodiscard]] Globals& globals() const { return context->globals; }
};

TEST_F(Boot, FirstStartCreatesRecordsCachesAppInfoAndLoadsTheWorld) {
    test::ServerProcess server(content, dir.path() / "db.sqlite");
    // Without a listening port everything after this would fail for the wrong reason, so the test
    // stops here.
    ASSERT_GT(server.port(), 0);
    useServer(server.url());
    startGame();
    ASSERT_EQ(scenes, std::vector<std::string>{"loading:start"});
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(preloaded, 30);
    EXPECT_EQ(firstScenePrefetches, 0) << "nothing cached yet to say what the lobby shows";
    auto player = ctx().saves.readAppData("appdata");
    auto install = ctx().saves.readAppData("appinfo");
    // Both records are dereferenced below, so a missing one must end the test first.
    ASSERT_TRUE(player && install);
    EXPECT_EQ(*player, playerDefaults());
    // The install record keeps the server's answer under "appInfo", next to the list of invited
    // friends, which starts as an empty object.
    EXPECT_EQ((*install)["appInfo"]["version"], 1);
    EXPECT_EQ((*install)["invitedFacebookFriends"], json::object());
    EXPECT_TRUE(globals().isAlert);
    EXPECT_EQ(globals().nextLevel.nextRubies, 200);
    EXPECT_EQ(globals().appInfo->worlds.size(), 1u);
    EXPECT_EQ(globals().bonusCollectTime, 3600);

    // The loading scene: the world package, then Europe's first city, then "start" after 200 ms.
    qe::Clock loadClock;
    // The loading flow gets its own clock and timers, so the 200 ms delay passes only when the
    // test advances them, however long the real downloads take.
    qe::TimerSystem timers(loadClock);
    std::vector<double> bar;
    loading::LoadingHooks hooks;
    hooks.gotoScene = services.gotoScene;
    hooks.progress = [&](double f) { bar.push_back(f); };
    loading::LoadingFlow flow(*http, *unzipper, timers, temp, globals(), ctx().settings, hooks);
    // startGame left "loading:start" in the list. It is cleared so that the checks below see only
    // what the loading flow asks for.
    scenes.clear();
    flow.show("start");
    pumpUntil([&] { return !flow.queue().busy(); });
    // The packages are in, but the scene change still waits on the timer. At 199 ms nothing may
    // happen, and the one further millisecond must trigger it.
    EXPECT_TRUE(scenes.empty());
    loadClock.advance(199);
    timers.update(loadClock.nowMs());
    EXPECT_TRUE(scenes.empty());
    loadClock.advance(1);
    timers.update(loadClock.nowMs());
    EXPECT_EQ(scenes, std::vector<std::string>{"start:"});
    ASSERT_FALSE(bar.empty());
    EXPECT_DOUBLE_EQ(bar.back(), 1.0);
    // Two packages make two equal steps, so the bar passes 1/2 and ends at 2/2. Both values are
    // exact in binary, which allows a plain comparison.
    EXPECT_NE(std::find(bar.begin(), bar.end(), 0.5), bar.end());  // half when the world is in
    // The archive stays beside its unpacked contents.
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/Europe.zip"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/frame.png"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/slot_image.png"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/Paris.zip"));
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/slots/Paris/pics/cherry.png"));
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/.DS_Store"));
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/__MACOSX"));
    // Entries must land in the folder of their own package, not at the root of temp.
    EXPECT_FALSE(fs::exists(temp / "frame.png"));
    EXPECT_FALSE(fs::exists(temp / "__MACOSX"));

    // The push token went to the server; the next start with the server stopped uses the cache.
    EXPECT_EQ(push.token().size(), 64u);
    server.stop();
    // The address still names the stopped server, so this run can reach the loading scene only
    // with the app info saved by the first.
    startGame();
    EXPECT_EQ(scenes, std::vector<std::string>{"loading:start"});
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(globals().isAlert);  // never taken from the cache
    // With the cached app info the first scene's pictures decode while the server is asked.
    EXPECT_EQ(firstScenePrefetches, 1);
    EXPECT_GE(inFlightAtPrefetch, 1) << "after the server was asked";
    EXPECT_EQ(globals().appInfo->worlds.size(), 1u);
}

TEST_F(Boot, FirstStartWithoutServerStaysOnSplashBehindOops) {
    test::ServerProcess server(content, dir.path() / "db.sqlite");
    // The address is kept so that a server can later come back on the very same port.
    const std::string url = server.url();
    server.stop();  // a port nobody listens on any more
    useServer(url);
    bool splashRemoved = false;
    // The hook is set before startGame, which hands the services to the boot flow.
    services.removeSplash = [&] { splashRemoved = true; };
    startGame();
    EXPECT_EQ(alerts, std::vector<std::string>{"Oops!"});
    EXPECT_EQ(alertButtons, (std::vector<std::string>{"Retry", "Ok"}));
    EXPECT_TRUE(scenes.empty());
    // Run on: nothing retries by itself and the splash stays.
    for (int i = 0; i < 100; ++i) queue.drain();
    EXPECT_TRUE(scenes.empty());
    EXPECT_FALSE(splashRemoved);
    // A failed start must not leave a pending level update behind.
    EXPECT_FALSE(globals().nextLevel.update);

    // "Retry" while the server is still away asks again and fails again; "Ok" asks nothing.
    ASSERT_TRUE(lastAnswer);
    lastAnswer(1);
    // The alerts were not cleared after the first failure, so a size of 2 means the retry has
    // failed as well.
    pumpUntil([this] { return alerts.size() == 2; });
    lastAnswer(2);
    for (int i = 0; i < 100; ++i) queue.drain();
    EXPECT_EQ(alerts.size(), 2u);
    // Once the server is back, "Retry" starts the game.
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    test::ServerProcess back(content, dir.path() / "db.sqlite", port);
    // The game still asks the old address, so a server on another port would never be found.
    ASSERT_EQ(back.port(), port) << back.log();
    lastAnswer(1);
    pumpUntil([this] { return !scenes.empty(); });
    EXPECT_EQ(scenes, std::vector<std::string>{"loading:start"});
}

TEST_F(Boot, NewerVersionIsAdoptedAndEqualVersionOnlyTakesTheAlert) {
    test::ServerProcess server(content, dir.path() / "db.sqlite");
    useServer(server.url());
    startGame();
    ASSERT_EQ(scenes.size(), 1u);
    // A stale package marker that an adopted update must delete.
    fs::create_directories(temp / "worlds/Europe/slots/Paris");
    std::ofstream(temp / "worlds/Europe/Europe.zip") << "old";
    // The version equals the cached one, while world name, alert id and isAlert all differ. The
    // checks after the restart can therefore tell which fields were taken from the server and
    // which from the cache.
    json same = appInfo(1, "Asia");
    same["alert"]["id"] = 77;
    same["isAlert"] = false;
    writeContent(same);
    server.stop();
    test::ServerProcess second(content, dir.path() / "db.sqlite");
    useServer(second.url());
    startGame();
    EXPECT_EQ(globals().appInfo->worlds[0].world, "Europe");  // cached worlds stay
    EXPECT_EQ(globals().appInfo->alert.id, 77);
    EXPECT_FALSE(globals().isAlert);

    json newer = appInfo(2);
    newer["version"] = "2";  // text number
    // Asks for the world to be updated, which is why the stale Europe.zip has to be gone after
    // this start.
    newer["worlds"][0]["updateWorld"] = true;
    writeContent(newer);
    second.stop();
    test::ServerProcess third(content, dir.path() / "db.sqlite");
    useServer(third.url());
    startGame();
    // The text "2" is read as the number 2 in globals, while the saved record keeps it as the
    // server sent it, as text.
    EXPECT_EQ(globals().appInfo->version, 2);
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip"));
    EXPECT_EQ((*ctx().saves.readAppData("appinfo"))["appInfo"]["version"], "2");
}

TEST_F(Boot, FailedDownloadShowsRetryAndLeavesNothingInstalled) {
    // App info still lists Europe, so the start succeeds and the failure comes only when the
    // loading flow asks for the package.
    fs::remove(content / "worlds/Europe.zip");
    test::ServerProcess server(content, dir.path() / "db.sqlite");
    useServer(server.url());
    startGame();
    qe::Clock loadClock;
    qe::TimerSystem timers(loadClock);
    loading::LoadingHooks hooks;
    hooks.gotoScene = services.gotoScene;
    hooks.alert = services.alert;
    loading::LoadingFlow flow(*http, *unzipper, timers, temp, globals(), ctx().settings, hooks);
    scenes.clear();
    alerts.clear();
    flow.show("start");
    pumpUntil([&] { return !alerts.empty(); });
    EXPECT_EQ(alerts, std::vector<std::string>{"Oops!"});
    EXPECT_EQ(alertButtons, std::vector<std::string>{"Retry"});
    // Neither the final name nor the ".download" name may exist after a failure, or a later run
    // could take a partial file for an installed package.
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip"));
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip.download"));

    // A broken archive: the same.
    std::ofstream(content / "worlds/Europe.zip") << "PK this is not a zip";
    // The list is emptied before the answer is given, otherwise the wait would end at once on the
    // earlier alert.
    alerts.clear();
    lastAnswer(1);
    pumpUntil([&] { return !alerts.empty(); });
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip"));
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/Europe.zip.download"));

    // The package arrives: Retry installs it and the game moves on.
    writeZip(content / "worlds/Europe.zip", {{"frame.png", "F"}});
    alerts.clear();
    lastAnswer(1);
    pumpUntil([&] { return !flow.queue().busy(); });
    loadClock.advance(200);
    timers.update(loadClock.nowMs());
    EXPECT_EQ(scenes, std::vector<std::string>{"start:"});
    EXPECT_TRUE(fs::exists(temp / "worlds/Europe/Europe.zip"));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(Boot, InviteRewardPaysOncePerFriendAndBrokenPlayerFileIsReported) {
    test::ServerProcess server(content, dir.path() / "db.sqlite");
    useServer(server.url());
    startGame();
    std::vector<json> events;
    // The listener stores a copy of each event, so the checks below can count the payouts
    // announced and read the amount.
    ctx().bus.addRuntimeListener("coinsAmountUpdate",
                                 [&](creator::Event& e) { events.push_back({{"coinsAmountUpdate", e}}); });
    // The command is set again before every call, because the handler leaves it empty afterwards.
    auto invite = [&](const std::string& command, const std::string& response) {
        globals().fbCommand = command;
        bootFlow->socialHandler(standins::SocialEvent{"dialog", "completed", false, response}, {});
    };
    invite("inviteFriends", "fbconnect://success?request=1&to=42");
    EXPECT_EQ(globals().appdata.coins, 1300);
    // A new request number for the same friend, 42, pays nothing: the friend's id decides, not the
    // request.
    invite("inviteFriends", "fbconnect://success?request=2&to=42");
    EXPECT_EQ(globals().appdata.coins, 1300);
    // Friend 43 has not been paid for yet, so only the different command can be what stops the
    // reward here.
    invite("somethingElse", "fbconnect://success?request=3&to=43");
    EXPECT_EQ(globals().appdata.coins, 1300);
    EXPECT_TRUE(globals().fbCommand.empty());
    invite("inviteFriends", "no equals sign here");
    EXPECT_EQ(globals().appdata.coins, 1300);
    // Four calls gave one event, so the three unpaid ones announced nothing either.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["coinsAmountUpdate"]["str"], 1300);
    EXPECT_EQ((*ctx().saves.readAppData("appdata"))["coins"], 1300);
    // The friend is recorded on disk too, next to the coins, so the record is there for the next
    // run.
    EXPECT_TRUE((*ctx().saves.readAppData("appinfo"))["invitedFacebookFriends"]["42"]);

    // maxBetLevel 30 in the file becomes 22 in globals only.
    globals().appdata.maxBetLevel = 30;
    // The value goes to disk first, since the restart below builds new globals from the files.
    ctx().saves.updateAppData(globals().appdata);
    startGame();
    EXPECT_EQ(globals().maxBetLevel, 22);
    EXPECT_EQ((*ctx().saves.readAppData("appdata"))["maxBetLevel"], 30);

    // A player file that no longer decodes: the player is told, the last good copy is used.
    std::ofstream(docs / "appdata.bin") << "garbage!";
    startGame();
    // The alert is searched for rather than compared with the whole list, as start-up may show
    // others beside it.
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), "Saved game"), alerts.end());
    EXPECT_EQ(globals().appdata.coins, 1300);
}

}  // namespace
}  // namespace game
