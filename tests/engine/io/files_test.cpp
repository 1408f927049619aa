/*
 * Checks against the real file system where Files puts its folders, what the read, write, list and
 * remove helpers answer on success and failure, and that an atomic save is all or nothing.
 * Environment changes last for one EnvVar scope, and file work happens in a TempDir made per test,
 * so no test depends on what another left behind. The last test forks a child that saves without
 * end, kills it and looks at what a reader then finds.
 */
#include "engine/io/files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/engine/net/test_support.h"

namespace qe {
namespace {
namespace fs = std::filesystem;

// Sets a variable for one scope, or unsets it for a null value, and puts the former state back on
// destruction. The name is kept as a bare pointer, so it must outlive the object, as the literals
// used here do.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // No value means the variable was not set before, so the destructor unsets it instead of
    // setting it to an empty text.
    std::optional<std::string> old_;
};

TEST(FilesFolders, FollowXdgWithHomeFallbacks) {
    {
        EnvVar home("HOME", "/home/player");
        EnvVar data("XDG_DATA_HOME", "/data");
        EnvVar cache("XDG_CACHE_HOME", "/cache");
        Files files;
        EXPECT_EQ(files.documents(), fs::path("/data/quellaro"));
        EXPECT_EQ(files.temporary(), fs::path("/cache/quellaro"));
    }
    {
        EnvVar home("HOME", "/home/player");
        EnvVar data("XDG_DATA_HOME", nullptr);
        EnvVar cache("XDG_CACHE_HOME", "relative/is/ignored");
        Files files;
        EXPECT_EQ(files.documents(), fs::path("/home/player/.local/share/quellaro"));
        EXPECT_EQ(files.temporary(), fs::path("/home/player/.cache/quellaro"));
    }
    Files chosen("/a", "/b");
    EXPECT_EQ(chosen.inDocuments("appdata.bin"), fs::path("/a/appdata.bin"));
    EXPECT_EQ(chosen.inTemporary("mask-1x2.png"), fs::path("/b/mask-1x2.png"));
}

TEST(FilesOps, ReadWriteDeleteListAndFolders) {
    test::TempDir dir;
    Files files(dir / "docs/deep", dir / "cache");
    ASSERT_TRUE(files.makeFolders());
    EXPECT_TRUE(fs::is_directory(dir / "docs/deep"));

    const auto text = files.inDocuments("a.txt");
    EXPECT_FALSE(readFile(text).has_value());
    EXPECT_TRUE(writeFile(text, "first"));
    EXPECT_TRUE(writeFile(text, "second"));
    EXPECT_EQ(readFile(text), "second");

    // The zeros would cut the data short if it were handled as a C string, and 10 and 13 (line
    // feed, carriage return) would show any line-end conversion.
    const std::vector<std::uint8_t> bytes{0, 255, 10, 13, 0};
    EXPECT_TRUE(writeBytes(files.inDocuments("b.bin"), bytes));
    EXPECT_EQ(readBytes(files.inDocuments("b.bin")), bytes);

    EXPECT_TRUE(makeFolder(files.inDocuments("x/y/z")));
    // Bare names in sorted order, one level deep: "x" is listed, "x/y" is not.
    EXPECT_EQ(listFolder(files.documents()), (std::vector<std::string>{"a.txt", "b.bin", "x"}));
    EXPECT_TRUE(listFolder(dir / "none").empty());

    EXPECT_TRUE(fileExists(text));
    EXPECT_TRUE(removeFile(text));
    EXPECT_FALSE(fileExists(text));
    EXPECT_TRUE(removeFile(text));  // missing is fine
    EXPECT_FALSE(writeFile(dir / "no/such/folder/f", "x"));
    EXPECT_FALSE(makeFolder(files.inDocuments("b.bin/sub")));  // a file stands in the way
}

TEST(FilesOps, AtomicWriteReplacesWholeAndLeavesNoTemporaries) {
    test::TempDir dir;
    const auto path = dir / "appdata.bin";
    EXPECT_TRUE(writeFileAtomic(path, "old record"));
    EXPECT_TRUE(writeFileAtomic(path, std::string(100000, 'n')));
    EXPECT_EQ(readFile(path), std::string(100000, 'n'));
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"appdata.bin"});
    EXPECT_FALSE(writeFileAtomic(dir / "missing/appdata.bin", "x"));
}

// A process killed at random moments while saving never leaves a broken file.
TEST(FilesOps, AtomicWriteSurvivesKillsMidSave) {
    test::TempDir dir;
    const auto path = dir / "record.bin";
    // The contents differ in letter and in length, so a truncated or mixed file equals neither.
    const std::string a(200000, 'a'), b(300000, 'b');
    ASSERT_TRUE(writeFileAtomic(path, a));
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it can't run on into the test code below;
            // SIGKILL ends it. i = 0 saves b, which changes a file that still holds a.
            for (int i = 0;; ++i) writeFileAtomic(path, i % 2 ? a : b);
        }
        // Let the child get into its loop: wait until the file has changed at least once.
        for (int spins = 0; spins < 2000000 && readFile(path) == a; ++spins) {
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read after waitpid has collected the child, so no save can still be under way.
        const auto content = readFile(path);
        ASSERT_TRUE(content == a || content == b) << "round " << round << " size " << content->size();
    }
}

}  // namespace
}  // namespace qe
