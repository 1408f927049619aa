/*
 * Checks copying a single file and installing a list of extracted names, using real files in a
 * temporary folder that each test makes for itself. The two helpers write and read whole files in
 * binary mode, so the tests compare exact contents and not just that a file exists. Overwriting,
 * Mac folders and names that climb out of the folder each get a case.
 */
#include "game/core/loading/package_files.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/game/core/temp_dir.h"

namespace game::creator {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& t) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << t;
}

TEST(CopyFile, ReturnValues) {
    test::TempDir dir;
    const fs::path d = dir.path();
    EXPECT_EQ(copyFile("missing", d, "out", d, true), CopyResult::NoSource);
    std::string bytes(100000, '\0');
    // 7 is odd, so the pattern runs through all 256 byte values, zero and line ends included; byte
    // 37 is 259, which narrows to 3.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    write(d / "src.bin", bytes);
    EXPECT_EQ(copyFile("src.bin", d, "dst.bin", d, false), CopyResult::Copied);
    EXPECT_EQ(read(d / "dst.bin"), bytes);
    write(d / "dst.bin", "keep");
    // The numbers behind the enum are pinned too: 1 for a destination left as it was, 2 for one
    // overwritten.
    EXPECT_EQ(static_cast<int>(copyFile("src.bin", d, "dst.bin", d, false)), 1);
    EXPECT_EQ(read(d / "dst.bin"), "keep");
    EXPECT_EQ(static_cast<int>(copyFile("src.bin", d, "dst.bin", d, true)), 2);
    EXPECT_EQ(read(d / "dst.bin"), bytes);
    // A destination folder that doesn't exist can't be opened.
    EXPECT_EQ(copyFile("src.bin", d, "no/such/dst.bin", d, true), CopyResult::Failed);
}

TEST(MoveFiles, InstallsUnderRootAndSkipsMacFolders) {
    test::TempDir dir;
    const fs::path t = dir.path();
    const std::vector<std::string> names = {"frame.png", "slots/", "slots/Paris/", "slots/Paris/slot_image.png",
                                            ".DS_Store", "slots/.DS_Store", "__MACOSX/", "__MACOSX/._frame.png"};
    // A trailing slash marks a folder, as in an archive listing.
    for (const auto& n : names)
        if (n.back() == '/') fs::create_directories(t / n);
        else write(t / n, "data of " + n);
    fs::create_directories(t / "worlds/Europe");  // the loading scene makes the root first
    moveFiles(names, "worlds/Europe/", t);
    EXPECT_EQ(read(t / "worlds/Europe/frame.png"), "data of frame.png");
    EXPECT_EQ(read(t / "worlds/Europe/slots/Paris/slot_image.png"), "data of slots/Paris/slot_image.png");
    EXPECT_FALSE(fs::exists(t / "worlds/Europe/.DS_Store"));
    EXPECT_FALSE(fs::exists(t / "worlds/Europe/slots/.DS_Store"));
    EXPECT_FALSE(fs::exists(t / "worlds/Europe/__MACOSX"));
    // The extracted copies are gone from the top level, the Mac ones included.
    for (const char* gone : {"frame.png", "slots", ".DS_Store", "__MACOSX"}) EXPECT_FALSE(fs::exists(t / gone)) << gone;
}

TEST(MoveFiles, NamesLeavingTheFolderAreIgnored) {
    test::TempDir dir;
    const fs::path t = dir.path() / "tmp";
    fs::create_directories(t);
    // The file really exists one level above the folder, so the test can't pass merely because the
    // source is missing.
    write(dir.path() / "outside.txt", "precious");
    moveFiles({"../outside.txt"}, "worlds/X/", t);
    EXPECT_EQ(read(dir.path() / "outside.txt"), "precious");
    EXPECT_FALSE(fs::exists(t / "worlds/X/outside.txt"));
}

}  // namespace
}  // namespace game::creator
