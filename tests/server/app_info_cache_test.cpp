// The app-info record is re-read when its file changes, and a broken file never replaces
// a good record.
#include <chrono>
#include <thread>

#include "codec/form_body.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

class AppInfoCacheTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    startServer({{"QUELLARO_SERVER_RELOAD_MS", "20"}});
  }

  std::string appInfo() {
    const auto res = post(codec::makeFormBody("get_app_info", "{}"));
    return res && res->status == 200 ? res->body : std::string("status ") + (res ? std::to_string(res->status) : "none");
  }

  // Rewrites the record with a later modification time, so the change is visible even on
  // file systems with coarse time stamps.
  void rewrite(const std::string& text) {
    const auto old = std::filesystem::last_write_time(content_ / "app_info.json");
    writeFile(content_ / "app_info.json", text);
    std::filesystem::last_write_time(content_ / "app_info.json", old + std::chrono::seconds(++bump_));
  }


  int bump_ = 0;
};

TEST_F(AppInfoCacheTest, ChangedFileIsServedWithoutARestart) {
  ASSERT_EQ(appInfo(), appInfoText_);
  const std::string next = R"({"version": 4, "worlds": []})";
  rewrite(next);
  EXPECT_TRUE(eventually([&] { return appInfo() == next; })) << appInfo();
}

TEST_F(AppInfoCacheTest, BrokenFileKeepsThePreviousRecord) {
  rewrite(R"({"version": 5, "worlds": [)");
  ASSERT_TRUE(eventually([&] { return server_->log().find("is not valid JSON") != std::string::npos; }))
      << server_->log();
  EXPECT_EQ(appInfo(), appInfoText_);
  // Mended, it is taken up again.
  const std::string mended = R"({"version": 5, "worlds": []})";
  rewrite(mended);
  EXPECT_TRUE(eventually([&] { return appInfo() == mended; }));
}

TEST_F(AppInfoCacheTest, FileAppearingLaterIsTakenUp) {
  server_.reset();
  std::filesystem::remove(content_ / "app_info.json");
  startServer({{"QUELLARO_SERVER_RELOAD_MS", "20"}});
  EXPECT_EQ(appInfo(), "status 503");
  writeFile(content_ / "app_info.json", appInfoText_);
  EXPECT_TRUE(eventually([&] { return appInfo() == appInfoText_; }));
}

}  // namespace
}  // namespace servertest
