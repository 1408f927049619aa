/*
 * Builds small archives with libzip, unpacks them with extract() into a folder that already holds
 * a file, and compares the result and the folder with what should be there. Good archives must
 * report their entries and replace old files; bad ones must give an error naming the archive and
 * leave nothing behind, which leftovers() checks over the whole test folder. Two helpers make the
 * harder input: longPath() builds names beyond the path limit and lieAboutSize() falsifies the
 * declared size. The last test runs the same work through Unzipper and a MainQueue.
 */
#include "engine/io/zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/main_queue.h"
#include "engine/io/files.h"
#include "tests/engine/net/test_support.h"

namespace qe {
namespace {
namespace fs = std::filesystem;

// A name ending in a slash becomes a folder and its content is not used. With symlink set, content
// is the path the link points to.
struct Entry {
    std::string name;
    std::string content;
    bool symlink = false;
};

// Builds an archive with libzip, entries stored exactly under the names given.
void makeZip(const fs::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            // libzip adds the closing slash of a folder itself: "worlds/" is passed as "worlds"
            // and stored as "worlds/".
            index = zip_dir_add(archive, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source points into e.content without copying it, and the final 0 tells libzip
            // not to free it. The bytes are read in zip_close, so the entries must live until
            // then.
            zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
        // The upper 16 bits of the external attributes hold the Unix mode, and S_IFLNK there is
        // what turns a plain entry into a symbolic link.
        if (e.symlink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // libzip writes the archive to disk at this point, so a failure to store any entry shows up
    // here.
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = dir / "tmp";
        fs::create_directories(target);
        writeFile(target / "kept.txt", "already here");
        zipPath = dir / "package.zip";
    }
    // Everything below the test folder except the archive itself and the untouched file.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        // Walks the whole test folder and not just the target, so an entry that escaped to a
        // neighbour of "tmp", as "../x" would, is found too.
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            const auto rel = fs::relative(e.path(), dir.path()).string();
            if (rel != "package.zip" && rel != "tmp" && rel != "tmp/kept.txt") found.push_back(rel);
        }
        return found;
    }

    test::TempDir dir;
    fs::path target;
    fs::path zipPath;
};

TEST_F(ZipTest, ExtractsEntriesAndReportsThemInArchiveOrder) {
    writeFile(target / "b.txt", "old");
    // "deep/er/x.bin" has no folder entries before it, so extraction must create both folders. Its
    // content starts with a zero byte, hence the explicit length of 3.
    makeZip(zipPath, {{"worlds/", ""}, {"worlds/Europe/", ""}, {"worlds/Europe/frame.png", "png bytes"},
                      {"b.txt", "new"}, {"deep/er/x.bin", std::string("\0\1\2", 3)}});
    const ZipResult r = extract(zipPath, target);
    ASSERT_TRUE(r.ok) << r.error;
    // Folder entries keep their slash. "deep/" and "deep/er/" are missing because the archive has
    // no entries for them.
    EXPECT_EQ(r.entries, (std::vector<std::string>{"worlds/", "worlds/Europe/", "worlds/Europe/frame.png", "b.txt",
                                                   "deep/er/x.bin"}));
    EXPECT_EQ(readFile(target / "worlds/Europe/frame.png"), "png bytes");
    EXPECT_EQ(readFile(target / "b.txt"), "new");  // replaced
    EXPECT_EQ(readFile(target / "deep/er/x.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(readFile(target / "kept.txt"), "already here");
    // No staging folder stays behind.
    EXPECT_EQ(listFolder(target), (std::vector<std::string>{"b.txt", "deep", "kept.txt", "worlds"}));
}

// A folder path of `parts` names of 250 bytes each: every part is allowed, the whole is too long.
std::string longPath(int parts) {
    // 20 parts give 20 * 250 + 19 slashes = 5019 bytes, over the 4096 of PATH_MAX on Linux, while
    // a part of 250 stays under the 255 allowed for one name.
    std::string path;
    for (int i = 0; i < parts; ++i) path += (i ? "/" : "") + std::string(250, static_cast<char>('a' + i % 26));
    return path;
}

// Where a harmless entry comes first, the refusal of the later one must also leave no trace of the
// first: an archive is taken whole or not at all.
TEST_F(ZipTest, HostileArchivesAreRefusedAndLeaveNothing) {
    struct Case {
        std::string label;
        std::vector<Entry> entries;
        std::string expected;  // part of the error
    };
    const std::vector<Case> cases = {
        {"traversal", {{"ok.txt", "fine"}, {"../x", "escaped"}}, "\"../x\" refused"},
        {"nested traversal", {{"a/../../x", "escaped"}}, "refused"},
        {"absolute", {{"ok.txt", "fine"}, {"/tmp/quellaro-zip-test-x", "escaped"}}, "absolute path"},
        {"symlink", {{"ok.txt", "fine"}, {"link", "/etc/passwd", true}}, "symbolic link"},
        {"bomb", {{"ok.txt", "fine"}, {"zeros.bin", std::string(3 << 20, '\0')}}, "expands beyond"},
        // Names no file system takes: refused before anything is written, never thrown.
        {"folder part over 255 bytes", {{"ok.txt", "fine"}, {std::string(300, 'd') + "/", ""}}, "longer than 255"},
        {"file part over 255 bytes", {{"ok.txt", "fine"}, {"a/" + std::string(256, 'f'), "x"}}, "longer than 255"},
        {"path over the path limit", {{"ok.txt", "fine"}, {longPath(20) + "/", ""}}, "cannot create the folder"},
        {"file under a path over the limit", {{"ok.txt", "fine"}, {longPath(20) + "/x", "x"}}, "cannot write"},
        {"folder where a file is", {{"a", "file"}, {"a/b/", ""}}, "cannot create the folder"},
        {"file under a file", {{"a", "file"}, {"a/b", "x"}}, "cannot write"},
    };
    for (const Case& c : cases) {
        makeZip(zipPath, c.entries);
        // The limit of 1 MiB matters to the "bomb" case, whose zeros unpack to 3 MiB; the other
        // archives stay far below it and must fail for their own reason.
        const ZipResult r = extract(zipPath, target, {.maxTotalBytes = 1 << 20});
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.label << ": " << r.error;
        EXPECT_NE(r.error.find("package.zip"), std::string::npos) << c.label;
        EXPECT_TRUE(r.entries.empty()) << c.label;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << c.label;
    }
    // This path lies outside the test folder, where leftovers() can't see it.
    EXPECT_FALSE(fs::exists("/tmp/quellaro-zip-test-x"));
}

// Patches the uncompressed size in the local and central headers of the first entry, as a bomb
// would to slip past a check of the declared sizes.
void lieAboutSize(const fs::path& path, std::uint32_t size) {
    std::string bytes = *readFile(path);
    auto put = [&](size_t at) {
        // Lowest byte first, as ZIP headers store numbers: 100 becomes the bytes 100, 0, 0, 0.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    put(22);  // local file header
    // "PK\1\2" opens a central directory header. The size sits at offset 24 there and not 22,
    // because that header has one more two-byte version field ahead of it.
    const size_t central = bytes.find(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    put(central + 24);
    writeFile(path, bytes);
}

TEST_F(ZipTest, SizeLimitCountsBytesActuallyWritten) {
    makeZip(zipPath, {{"zeros.bin", std::string(4 << 20, '\0')}});
    // The headers now claim 100 bytes, well within the limit of 1048576, while the data still
    // unpacks to 4194304. A check of the declared size alone would let it through.
    lieAboutSize(zipPath, 100);
    const ZipResult r = extract(zipPath, target, {.maxTotalBytes = 1 << 20});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(ZipTest, BrokenArchivesAreErrors) {
    makeZip(zipPath, {{"a.txt", std::string(10000, 'a')}, {"b.txt", std::string(10000, 'b')}});
    const std::string whole = *readFile(zipPath);
    // A ZIP keeps its directory at the end, so the first half of the file has lost it. The other
    // two inputs are plain text and an empty file.
    for (const std::string& broken : {whole.substr(0, whole.size() / 2), std::string("not a zip at all"),
                                      std::string()}) {
        writeFile(zipPath, broken);
        const ZipResult r = extract(zipPath, target);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("package.zip"), std::string::npos) << r.error;
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
    const ZipResult missing = extract(dir / "none.zip", target);
    EXPECT_FALSE(missing.ok);
}

TEST_F(ZipTest, SymlinkAlreadyInTheTargetIsNotFollowed) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    // The entry name is harmless by itself; the way out is a link already standing in the target.
    // Writing through it would put evil.txt into "outside", so that folder must stay empty.
    fs::create_directory_symlink(outside, target / "worlds");
    makeZip(zipPath, {{"worlds/evil.txt", "escaped"}});
    const ZipResult r = extract(zipPath, target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(ZipTest, AsyncExtractionReportsOnTheMainQueue) {
    makeZip(zipPath, {{"a.txt", "A"}});
    MainQueue queue;
    Unzipper unzipper(queue);
    std::vector<ZipResult> results;
    unzipper.extractAsync(zipPath, target, {}, [&](const ZipResult& r) { results.push_back(r); });
    unzipper.extractAsync(dir / "none.zip", target, {}, [&](const ZipResult& r) { results.push_back(r); });
    // Nothing has been drained yet, so both jobs still count, however fast the work itself went.
    EXPECT_EQ(unzipper.inFlight(), 2);
    ASSERT_TRUE(test::pumpUntil(queue, [&] { return results.size() == 2; }));
    EXPECT_EQ(unzipper.inFlight(), 0);
    // The results stand in the order of the calls, and the failure of the second job doesn't touch
    // the first.
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].entries, std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(readFile(target / "a.txt"), "A");
}

}  // namespace
}  // namespace qe
