/*
 * Runs the announcement overlay from start to end against a real local server process: the check,
 * the download, the drop-in, the tap or key, and the removal of the file. A test starts a run,
 * puts an entry into the global app info, calls checkAnnouncement(), waits for the HTTP traffic
 * and then advances time before it looks at the overlay, the temp directory and the list of opened
 * links. The server's content is written before it starts, and tests with several cases end each
 * run before starting the next.
 */
#include "game/store/announcement.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "engine/render/surface.h"
#include "tests/game/core/boot/server_process.h"
#include "tests/game/store/store_fixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

struct AnnouncementTest : StoreFixture {
    std::unique_ptr<ServerProcess> server;

    void SetUp() override {
        qe::test::initHeadlessVideo();
        const fs::path content = dir / "content";
        fs::create_directories(content / "alert");
        fs::copy_file(fs::path(QUELLARO_CONTENT_DIR) / "app_info.json", content / "app_info.json");
        // A 300 by 200 picture with a 20-pixel border around an inner field of another colour, so
        // a screenshot can tell both the middle and the edge.
        qe::test::writePng((content / "alert" / "news.png").string(), 300, 200, qe::Color{230, 180, 20, 255}, 20, 20,
                           260, 160, qe::Color{160, 20, 40, 255});
        // The name promises a picture but the bytes are text, so the download works and decoding
        // can't. The temporary stream closes at the end of the statement, before the server
        // starts.
        std::ofstream(content / "alert" / "words.png") << "this is not a picture";
        server = std::make_unique<ServerProcess>(content, dir / "tokens.sqlite");
        ASSERT_TRUE(server->started());
    }
    void TearDown() override {
        // The base goes first, so the server is still there while the run is taken down.
        StoreFixture::TearDown();
        server.reset();
    }
    void startAt(int scale = 1) {
        Run run;
        run.settings.serverBaseUrl = server->url();
        run.scale = scale;
        startRun(run);
    }
    // The size is what the entry claims, independent of the file itself, which lets a test
    // announce a wrong size for a good picture.
    static appinfo::Announcement entry(double id, const std::string& file = "news.png", double w = 300,
                                       double h = 200) {
        appinfo::Announcement a;
        a.id = id;
        a.link = "https://example.org/new-world";
        a.alert_image = {file, w, h};
        return a;
    }
    [[nodiscard]] std::string downloaded(const std::string& file) const { return (dir / "temp" / file).string(); }
    // Reads the saved record back instead of the global, to prove the value was written. The -1
    // for no record differs from every id used here.
    [[nodiscard]] double savedLastAlert() const {
        auto stored = ctx().saves.readAppData("appinfo");
        return stored ? installFromJson(*stored).last_alert : -1;
    }
};

TEST_F(AnnouncementTest, ADueAnnouncementIsRecordedDropsInAndItsFileGoesOnceShown) {
    startAt();
    globals().appInfo->alert = entry(5);
    ctx().checkAnnouncement();
    EXPECT_DOUBLE_EQ(globals().appinfo.last_alert, 5);
    EXPECT_DOUBLE_EQ(savedLastAlert(), 5);  // at once, before the image arrives
    waitForHttp();
    alert::Announcer& a = promotion->announcer;
    ASSERT_NE(a.overlay(), nullptr);
    EXPECT_TRUE(fs::exists(downloaded("news.png")));
    // The overlay starts above the screen and slides down to y 0, which it has reached after 900
    // in all; the file is already gone at 300.
    EXPECT_LT(a.front()->y, 0);  // still above its place
    advance(300);
    EXPECT_FALSE(fs::exists(downloaded("news.png")));
    advance(600);
    EXPECT_FLOAT_EQ(a.front()->y, 0);
    ASSERT_NE(a.image(), nullptr);
    EXPECT_FLOAT_EQ(a.image()->x, 240);

    // A tap on the image opens the link and closes the overlay.
    app->input().queueTap(240, 160);
    // A short step is enough to deliver the tap and open the link; the overlay needs the further
    // 450 to leave.
    advance(20);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/new-world"});
    advance(450);
    EXPECT_EQ(a.overlay(), nullptr);
}

TEST_F(AnnouncementTest, EscapeTakesTheAnnouncementAwayWithoutOpeningItsLink) {
    startAt();
    globals().appInfo->alert = entry(6);
    ctx().checkAnnouncement();
    waitForHttp();
    alert::Announcer& a = promotion->announcer;
    ASSERT_NE(a.overlay(), nullptr);
    advance(700);
    app->input().queueKey("escape", qe::KeyPhase::Down);
    app->input().queueKey("escape", qe::KeyPhase::Up);
    advance(20);
    // close() reports whether it started a closing, so it's false both during the way up and with
    // no overlay.
    EXPECT_FALSE(a.close());  // already on its way up
    advance(450);
    EXPECT_EQ(a.overlay(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(a.close());  // nothing is up
}

TEST_F(AnnouncementTest, TheImageStaysOnScreenAfterItsFileIsDeletedAtBothScales) {
    for (int scale : {1, 2}) {
        startAt(scale);
        globals().appInfo->alert = entry(3);
        ctx().checkAnnouncement();
        waitForHttp();
        advance(900);
        ASSERT_FALSE(fs::exists(downloaded("news.png")));
        const fs::path shot = dir / ("announcement" + std::to_string(scale) + ".png");
        ASSERT_TRUE(app->saveFrame(shot.string()));
        // Emptied so that the frame is read from the file just saved and not from a cached
        // surface.
        qe::clearSurfaceCache();
        qe::SharedSurface frame = qe::loadSurface(shot.string());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->w, 480 * scale);
        const qe::Color inner{160, 20, 40, 255}, border{230, 180, 20, 255};
        EXPECT_TRUE(qe::test::near(qe::test::pixel(frame.get(), 240 * scale, 160 * scale), inner));
        // The image is 300 wide around x 240, so its left edge is at 90. The point at 100 lies 10
        // inside it, within the 20-wide border; at scale 2 that is pixel 200.
        EXPECT_TRUE(qe::test::near(qe::test::pixel(frame.get(), (240 - 140) * scale, 160 * scale), border));
        endRun();
        // The next pass announces id 3 again; with the saved data kept, it would count as already
        // seen.
        std::filesystem::remove_all(dir / "documents");
    }
}

TEST_F(AnnouncementTest, AnAnnouncementAlreadySeenShowsOnlyWhenAlwaysVisible) {
    for (bool always : {false, true}) {
        startAt();
        // Set to the entry's own id, so the entry isn't due and only alwaysVisible can bring it
        // up. Setting it in each pass also makes the passes independent of what was saved before.
        globals().appinfo.last_alert = 5;
        appinfo::Announcement e = entry(5);
        e.alwaysVisible = always;
        e.link = "";
        globals().appInfo->alert = e;
        ctx().checkAnnouncement();
        waitForHttp();
        advance(800);
        alert::Announcer& a = promotion->announcer;
        EXPECT_EQ(a.overlay() != nullptr, always);
        if (always) {
            app->input().queueTap(240, 160);  // on the image, without a link: only closes
            advance(500);
            EXPECT_EQ(a.overlay(), nullptr);
            EXPECT_TRUE(opened.empty());
        }
        endRun();
    }
}

TEST_F(AnnouncementTest, BrokenAnnouncementsShowNothingAndLeaveNoFile) {
    struct Case {
        appinfo::Announcement entry;
        const char* why;
    };
    // news.png is a good picture, so the zero width and the huge size are faults of the entry
    // alone; with words.png it's the other way round.
    std::vector<Case> cases = {
        {entry(6, "missing.png"), "not on the server"},  {entry(6, "words.png"), "not a picture"},
        {entry(6, "news.png", 0, 200), "no width"},      {entry(6, "news.png", 100000, 100000), "absurd size"},
        {entry(6, "../appdata.bin"), "not a file name"},
    };
    for (const Case& c : cases) {
        startAt();
        globals().appInfo->alert = c.entry;
        ctx().checkAnnouncement();
        waitForHttp();
        advance(500);
        EXPECT_EQ(promotion->announcer.overlay(), nullptr) << c.why;
        EXPECT_TRUE(fs::is_empty(dir / "temp") || !fs::exists(dir / "temp")) << c.why;
        endRun();
    }
}

TEST_F(AnnouncementTest, ALinkThatIsNotHttpIsNotOpened) {
    EXPECT_TRUE(alert::openableLink("http://example.org/a"));
    EXPECT_FALSE(alert::openableLink("javascript:alert(1)"));
    EXPECT_FALSE(alert::openableLink("file:///etc/passwd"));
    EXPECT_FALSE(alert::openableLink("mailto:someone@example.org"));
    startAt();
    appinfo::Announcement e = entry(7);
    e.link = "file:///etc/passwd";
    globals().appInfo->alert = e;
    ctx().checkAnnouncement();
    waitForHttp();
    advance(800);
    // A refused link doesn't hold the announcement back: it still shows, and the tap closes it
    // without opening anything.
    ASSERT_NE(promotion->announcer.overlay(), nullptr);
    app->input().queueTap(240, 160);
    advance(500);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(promotion->announcer.overlay(), nullptr);
}

}  // namespace
}  // namespace game::test
