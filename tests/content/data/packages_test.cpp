/*
 * Zips small folder trees with zipFolder and reads the archives back through libzip, checking the
 * order of the entries, that two runs give the same bytes, and that a missing source comes back as
 * false. The process id in each directory name keeps concurrent runs apart.
 */
#include "content/data/packages.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/common/image_io.h"

namespace content::data {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entryNames(const fs::path& file) {
    std::vector<std::string> out;
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    // Entries are taken by index, so the list shows the order stored in the archive, which is what
    // the first case compares.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_close(z);
    return out;
}

TEST(ZipFolder, FoldersComeBeforeTheirFilesAndBytesRepeat) {
    const fs::path dir = fs::temp_directory_path() / ("quellaro-zipfolder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "in" / "slots" / "Paris");
    fs::create_directories(dir / "in" / "pics");
    // The files are created out of order, so the sorted result can't come from the order of
    // creation.
    for (const char* f : {"b.png", "pics/x.png", "slots/Paris/slot_image.png", "a.jpg"})
        std::ofstream(dir / "in" / f) << f;

    ASSERT_TRUE(zipFolder(dir / "in", dir / "one.zip"));
    const auto names = entryNames(dir / "one.zip");
    // "slots/" gets an entry of its own although it holds no file directly, because an installer
    // that makes one level at a time needs it before "slots/Paris/".
    const std::vector<std::string> expected = {"a.jpg", "b.png", "pics/", "pics/x.png", "slots/", "slots/Paris/",
                                               "slots/Paris/slot_image.png"};
    EXPECT_EQ(names, expected);

    ASSERT_TRUE(zipFolder(dir / "in", dir / "two.zip"));
    EXPECT_EQ(common::readFileBytes(dir / "one.zip"), common::readFileBytes(dir / "two.zip"));
    fs::remove_all(dir);
}

TEST(ZipFolder, MissingFolderIsReportedNotThrown) {
    const fs::path dir = fs::temp_directory_path() / ("quellaro-zipfolder-missing-" + std::to_string(::getpid()));
    EXPECT_FALSE(zipFolder(dir / "nothing-here", dir / "out.zip"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace content::data
