// Content files: served whole with their length and type; nothing outside the folder.
#include <random>

#include "tests/server/server_process.h"

namespace servertest {
namespace {

using ContentFilesTest = ServerTest;

// Requests name files in percent-encoded form, so "Las%20Vegas.zip" has to be decoded before the
// file with the space in its name is found. The expected body and length are read from the content
// folder, not written out here.
TEST_F(ContentFilesTest, ServesEachKindWithLengthAndType) {
  struct Case {
    std::string path;
    std::filesystem::path file;
    std::string type;
  };
  const Case cases[] = {
      {"/slots/worlds/Europe.zip", "worlds/Europe.zip", "application/zip"},
      {"/slots/slots/Las%20Vegas.zip", "slots/Las Vegas.zip", "application/zip"},
      {"/slots/slots/Paris.zip", "slots/Paris.zip", "application/zip"},
      {"/slots/alert/news.png", "alert/news.png", "image/png"},
      {"/slots/Icon.png", "Icon.png", "image/png"},
  };
  for (const auto& c : cases) {
    const auto res = client().Get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 200) << c.path;
    const std::string expected = readFile(content_ / c.file);
    EXPECT_EQ(res->body, expected) << c.path;
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(expected.size())) << c.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
  }
}

TEST_F(ContentFilesTest, LargePackageArrivesWholeWithProgress) {
  std::mt19937_64 rng(8);
  // 3 MiB and 17 bytes, so the size is no multiple of a usual block and a lost last piece would
  // show. The random bytes make swapped or repeated pieces visible, and the fixed seed repeats the
  // same file on every run.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  for (auto& b : bytes) b = static_cast<char>(rng());
  writeFile(content_ / "worlds" / "Asia.zip", bytes);
  std::uint64_t lastTotal = 0;
  int reports = 0;
  const auto res = client().Get("/slots/worlds/Asia.zip", [&](std::uint64_t, std::uint64_t total) {
    lastTotal = total;
    ++reports;
    // Returning true lets the transfer go on.
    return true;
  });
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body.size(), bytes.size());
  // Compared as a plain truth value so that a mismatch doesn't print megabytes of binary data.
  EXPECT_TRUE(res->body == bytes);
  EXPECT_EQ(lastTotal, bytes.size());
  // More than one report means that progress was told while the body was still arriving, not just
  // once at the end.
  EXPECT_GT(reports, 1);
}

TEST_F(ContentFilesTest, NothingOutsideTheContentFolderIsReachable) {
  // The list covers encoded slashes and dots in both letter cases, plain parent steps, absolute
  // paths, backslashes, a zero byte, symbolic links, double encoding (%252e decodes once to %2e,
  // not to a dot) and malformed escapes.
  const char* paths[] = {
      "/slots/worlds/..%2F..%2Fsecret.zip",
      "/slots/worlds/..%2fsecret.zip",
      "/slots/worlds/%2e%2e%2fsecret.zip",
      "/slots/worlds/%2E%2E%2F%2E%2E%2Fsecret.zip",
      "/slots/alert/..%2F..%2Fsecret.txt",
      "/slots/alert/%2e%2e%2f%2e%2e%2fsecret.txt",
      "/slots/alert/../../secret.txt",
      "/slots/alert/..",
      "/slots/alert/%2Fetc%2Fpasswd",
      "/slots/alert//etc/passwd",
      "/slots/alert/%5C..%5Csecret.txt",
      "/slots/alert/news.png%00.zip",
      "/slots/alert/escape.png",   // a symbolic link to a file outside
      "/slots/worlds/Escape.zip",  // the same, for a package
      "/slots/worlds/%252e%252e%252fsecret.zip",
      "/slots/alert/%zz",
      "/slots/alert/%4",
  };
  for (const char* path : paths) {
    const auto res = client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    // The answer must also not repeat the requested path: where that path holds the word "secret",
    // an error text quoting it would fail here.
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
  }
}

TEST_F(ContentFilesTest, UnknownOrWrongKindIs404) {
  // Besides missing names these are files that do exist but are asked for wrongly: without their
  // extension, with another kind's extension, with .ZIP in capitals or with a trailing slash.
  // Folders and the app-info record are refused as well.
  const char* paths[] = {
      "/slots/worlds/Nowhere.zip", "/slots/worlds/Europe",  "/slots/worlds/Europe.png",
      "/slots/worlds/",            "/slots/slots/Paris.ZIP", "/slots/alert/",
      "/slots/alert/missing.png",  "/slots/app_info.json",  "/app_info.json",
      "/slots/alert/news.png/",    "/",
  };
  for (const char* path : paths) {
    const auto res = client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    // A refusal still has to carry some text in its body.
    EXPECT_FALSE(res->body.empty()) << path;
  }
}

TEST_F(ContentFilesTest, PackageInASubfolderOfItsKindIsNotServed) {
  // The file really exists, so the 404 comes from the rule that a package lies directly in its
  // kind's folder. The %2F decodes to a slash, which would otherwise lead into the subfolder.
  writeFile(content_ / "slots" / "deep" / "City.zip", "PK deep");
  const auto res = client().Get("/slots/slots/deep%2FCity.zip");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

}  // namespace
}  // namespace servertest
