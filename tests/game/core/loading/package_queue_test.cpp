// The download queue against the real game server on loopback: real downloads, real unpacking
// into the temporary folder, and what a hostile package can and can't do to it.
#include "game/core/loading/package_queue.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/main_queue.h"
#include "engine/io/zip.h"
#include "game/core/settings/settings.h"
#include "tests/game/core/boot/server_process.h"
#include "tests/game/core/temp_dir.h"
#include "tests/game/support/zip_writer.h"

#ifdef QUELLARO_SERVER_BIN
namespace game::loading {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as "", so a missing file shows up as a failed comparison. The
// stream buffer iterators keep whitespace and line ends.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the server or the queue opens it.
    std::ofstream(p, std::ios::binary) << text;
}

// Every file and folder below `root`, relative, sorted.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

// Each test writes archives under `content`, where the server finds them, then calls run() and
// inspects `temp`, where packages are installed. The downloader and the unzipper are both built on
// the one main queue, which run() drains on the test's own thread.
class PackageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = dir.path() / "content";
        temp = dir.path() / "temp";
        fs::create_directories(content / "slots");
        fs::create_directories(temp);
        server = std::make_unique<test::ServerProcess>(content, dir.path() / "db.sqlite");
        // Without a port the URLs below would be useless, so a server that didn't start ends the
        // test here.
        ASSERT_GT(server->port(), 0);
        http = qe::makeCurlHttp(queue);
        unzipper = std::make_unique<qe::Unzipper>(queue);
    }

    // city("Europe", "Paris") asks for /slots/slots/Paris.zip, which the tests place at
    // content/slots/Paris.zip, and installs it under worlds/Europe/slots/Paris/. The city's root
    // therefore lies inside its world's root.
    QueueEntry city(const std::string& world, const std::string& name) const {
        return {server->url() + "/slots/slots/" + name + ".zip", "worlds/" + world + "/slots/" + name + "/", name};
    }
    QueueEntry world(const std::string& name) const {
        return {server->url() + "/slots/worlds/" + name + ".zip", "worlds/" + name + "/", name};
    }

    // Runs the queue until it is done or has failed; the failure's text, or "" when done.
    std::string run(std::vector<QueueEntry> entries, DownloadLimits limits = {}) {
        // The handlers write to these locals by reference. They are declared before the queue
        // object, so they outlive it.
        bool finished = false;
        std::string why;
        PackageQueue packages(*http, *unzipper, temp, limits);
        PackageQueue::Handlers h;
        h.done = [&] { finished = true; };
        h.failed = [&](const std::string& w) {
            // An empty reason is replaced, because "" is how run() reports success. A timeout also
            // returns "", but by then the EXPECT below has recorded the failure.
            why = w.empty() ? "failed" : w;
            finished = true;
        };
        packages.start(std::move(entries), std::move(h));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Draining runs the waiting callbacks here; when there were none the thread yields so that
        // other threads can get on. The 30 second limit keeps a lost callback from hanging the
        // whole test program.
        while (!finished && std::chrono::steady_clock::now() < limit)
            if (queue.drain() == 0) std::this_thread::yield();
        EXPECT_TRUE(finished) << "timed out";
        return why;
    }

    test::TempDir dir;
    fs::path content, temp;
    std::unique_ptr<test::ServerProcess> server;
    // Declared before the downloader and the unzipper, which were given a reference to it, so it
    // is destroyed after them.
    qe::MainQueue queue;
    std::unique_ptr<qe::Http> http;
    std::unique_ptr<qe::Unzipper> unzipper;
};

TEST_F(PackageQueueTest, EntryNoFileSystemTakesRefusesThePackageAndLeavesNothing) {
    // A folder entry with a name part over 255 bytes, and one whose whole path is too long.
    std::string deep;
    // Each part is 250 bytes, within the usual limit of 255 for one name, but 20 parts with their
    // slashes make 5020 bytes, over the 4096 that Linux allows for a path. Only the total length
    // is at fault here.
    for (int i = 0; i < 20; ++i) deep += std::string(250, 'p') + "/";
    for (const std::string& bad : {std::string(300, 'x') + "/", deep}) {
        ASSERT_TRUE(test::writeZipFile(content / "slots/Paris.zip", {{"background.jpg", "B"}, {bad, ""}}));
        // Both rounds use the same archive name and the same temporary folder, so anything the
        // first refusal left behind would also show in the second.
        const std::string why = run({city("Europe", "Paris")});
        EXPECT_NE(why.find("unpacking failed"), std::string::npos) << why;
        // No marker, no download, no staging folder: the folders the queue made, nothing else.
        EXPECT_EQ(tree(temp), (std::vector<std::string>{"worlds/", "worlds/Europe/", "worlds/Europe/slots/",
                                                        "worlds/Europe/slots/Paris/"}));
    }
    // The same package fixed installs on the next attempt.
    ASSERT_TRUE(test::writeZipFile(content / "slots/Paris.zip", {{"background.jpg", "B"}}));
    // A refusal must not stick: the same entry is asked for again, in the same folder, and now has
    // to go through.
    EXPECT_EQ(run({city("Europe", "Paris")}), "");
    EXPECT_EQ(read(temp / "worlds/Europe/slots/Paris/background.jpg"), "B");
    // The file named after the archive, inside the package's folder, is the marker that the
    // package is installed.
    EXPECT_TRUE(fs::is_regular_file(temp / "worlds/Europe/slots/Paris/Paris.zip"));
}

TEST_F(PackageQueueTest, PackageWritesOnlyUnderItsOwnFolder) {
    // Paris is installed and a reel mask is cached.
    ASSERT_TRUE(test::writeZipFile(content / "slots/Paris.zip", {{"background.jpg", "Paris"}, {"pics/", ""},
                                                                 {"pics/cherry.png", "cherry"}}));
    ASSERT_EQ(run({city("Europe", "Paris")}), "");
    // Masks sit at the top of the temporary folder, outside every package's root, so no package
    // has a reason to touch one.
    write(temp / "mask-300x224.png", "mask");
    const fs::path paris = temp / "worlds/Europe/slots/Paris";
    const auto before = tree(temp);

    // `entry` is what the queue is asked for and `zip` is where the server looks for it, so the
    // two have to name the same package. `entries` is the archive's content, with names ending in
    // a slash for folders.
    struct Case {
        std::string label;
        QueueEntry entry;
        fs::path zip;
        test::ZipEntries entries;
    };
    const std::vector<Case> cases = {
        {"another city's folder", city("America", "Chicago"), content / "slots/Chicago.zip",
         {{"background.jpg", "Chicago"}, {"worlds/Europe/slots/Paris/background.jpg", "replaced"}}},
        {"another city's file to delete", city("America", "Chicago"), content / "slots/Chicago.zip",
         {{"worlds/", ""}, {"worlds/Europe/", ""}, {"worlds/Europe/slots/Paris/pics/cherry.png", ""}}},
        {"a cached reel mask", city("America", "Chicago"), content / "slots/Chicago.zip",
         {{"background.jpg", "Chicago"}, {"mask-300x224.png", "not a mask"}}},
        {"its own marker", city("America", "Chicago"), content / "slots/Chicago.zip",
         {{"background.jpg", "Chicago"}, {"Chicago.zip", "forged"}}},
        {"a city's marker from the world", world("Europe"), content / "worlds/Europe.zip",
         {{"frame.png", "F"}, {"slots/Paris/Paris.zip", "forged"}}},
        {"a download in flight", world("Europe"), content / "worlds/Europe.zip",
         {{"frame.png", "F"}, {"Europe.zip.download", "forged"}}},
    };
    // The cases share one temporary folder and run in order, so damage done by an earlier case
    // would still be seen by the later ones.
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeZipFile(c.zip, c.entries)) << c.label;
        const std::string why = run({c.entry});
        // The reason is checked as well as the refusal, since a failed download would also leave
        // the files below untouched.
        EXPECT_NE(why.find("points outside its folder"), std::string::npos) << c.label << ": " << why;
        EXPECT_EQ(read(paris / "background.jpg"), "Paris") << c.label;
        EXPECT_EQ(read(paris / "pics/cherry.png"), "cherry") << c.label;
        EXPECT_EQ(read(temp / "mask-300x224.png"), "mask") << c.label;
        EXPECT_FALSE(fs::exists(temp / c.entry.zipName())) << c.label << ": refused, so not installed";
        // Nothing else changed either: only the refused packages' (empty) folders may be new.
        const auto withoutRoots = [&](std::vector<std::string> names) {
            std::erase_if(names, [&](const std::string& p) {
                // rfind(p, 0) == 0 means that the root starts with p. "worlds/America/" is dropped
                // because Chicago's root begins with it, while
                // "worlds/America/slots/Chicago/background.jpg" is longer than that root and
                // stays, so a file that slipped through still breaks the comparison. Filtering
                // both lists alike also drops the shared "worlds/" from each.
                return std::any_of(cases.begin(), cases.end(), [&](const Case& k) { return k.entry.root.rfind(p, 0) == 0; });
            });
            return names;
        };
        EXPECT_EQ(withoutRoots(tree(temp)), withoutRoots(before)) << c.label;
    }
}

TEST_F(PackageQueueTest, EachPackageUnpacksApartAndLeavesNoFoldersBehind) {
    // Files in folders the archive never lists, a world package with its cities' lobby pictures,
    // and a city package: the installed layout as the game reads it, and nothing else.
    ASSERT_TRUE(test::writeZipFile(content / "worlds/Europe.zip",
                                   {{"frame.png", "F"}, {"slots/Paris/slot_image.png", "P"}, {"__MACOSX/._x", "junk"}}));
    ASSERT_TRUE(test::writeZipFile(content / "slots/Paris.zip", {{"a/b/c.png", "C"}, {"background.jpg", "B"}}));
    // The world comes first and puts slot_image.png into the folder that the city then installs
    // into. The picture has to survive that second install.
    EXPECT_EQ(run({world("Europe"), city("Europe", "Paris")}), "");
    // The order is by byte value, so capitals come before small letters: Paris.zip stands ahead of
    // a/ and background.jpg.
    EXPECT_EQ(tree(temp), (std::vector<std::string>{"worlds/", "worlds/Europe/", "worlds/Europe/Europe.zip",
                                                    "worlds/Europe/frame.png", "worlds/Europe/slots/",
                                                    "worlds/Europe/slots/Paris/", "worlds/Europe/slots/Paris/Paris.zip",
                                                    "worlds/Europe/slots/Paris/a/", "worlds/Europe/slots/Paris/a/b/",
                                                    "worlds/Europe/slots/Paris/a/b/c.png",
                                                    "worlds/Europe/slots/Paris/background.jpg",
                                                    "worlds/Europe/slots/Paris/slot_image.png"}));
    // A staging folder left by a run stopped mid-unpack is cleared by the next unpack.
    write(temp / ".unpack/worlds/Europe/slots/Paris/Paris.zip/stale.png", "stale");
    // With its marker gone Paris counts as not installed, so the next run has to unpack it again
    // and meets the leftover staging folder.
    fs::remove(temp / "worlds/Europe/slots/Paris/Paris.zip");
    EXPECT_EQ(run({city("Europe", "Paris")}), "");
    EXPECT_FALSE(fs::exists(temp / ".unpack"));
    // Clearing the staging folder isn't enough: the stale file must not have been installed along
    // with the new ones.
    EXPECT_FALSE(fs::exists(temp / "worlds/Europe/slots/Paris/stale.png"));
}

TEST_F(PackageQueueTest, PackageOverTheSizeSettingIsRefused) {
    DownloadLimits small;
    small.maxBytes = 4096;
    std::string noise(20000, '\0');  // does not compress
    // A fixed seed gives the same bytes on every run, so the archive's size doesn't vary between
    // runs.
    std::mt19937 rng(1);
    // Each draw has 32 bits and the cast keeps the low 8. The 20000 random bytes stay far above
    // the limit of 4096 even after packing.
    for (char& c : noise) c = static_cast<char>(rng());
    ASSERT_TRUE(test::writeZipFile(content / "slots/Paris.zip", {{"background.jpg", noise}}));
    const std::string why = run({city("Europe", "Paris")}, small);
    EXPECT_NE(why.find("larger than 4096 bytes"), std::string::npos) << why;
    // A refused download leaves just the empty folders, with neither a partial file nor a marker.
    EXPECT_EQ(tree(temp), (std::vector<std::string>{"worlds/", "worlds/Europe/", "worlds/Europe/slots/",
                                                    "worlds/Europe/slots/Paris/"}));
}

}  // namespace
}  // namespace game::loading
#endif  // QUELLARO_SERVER_BIN
