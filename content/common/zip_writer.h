#pragma once
// Writes a zip archive with libzip, byte for byte the same for the same input: entries in the
// order added, a fixed modification time (1 Jan 2020, DOS time, no timezone) and fixed attributes.
// Add folders before what they contain ("pics/" then "pics/a.png"): the game's installer needs it.
#include <filesystem>
#include <string>
#include <vector>

struct zip;

namespace content::common {

class ZipWriter {
public:
    explicit ZipWriter(const std::filesystem::path& file);  // replaces an existing file
    ~ZipWriter();                                           // closes if still open
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool addDirectory(const std::string& name);  // "pics/"
    bool addBytes(const std::string& name, std::vector<unsigned char> bytes);
    bool addFile(const std::string& name, const std::filesystem::path& diskFile);
    // Writes the archive; false (after logging) on any failure so far.
    bool close();
    [[nodiscard]] bool ok() const { return ok_; }

private:
    bool stamp(long long index);
    zip* archive_ = nullptr;
    std::filesystem::path file_;
    std::vector<std::vector<unsigned char>> buffers_;  // kept alive until close
    bool ok_ = true;
};

}  // namespace content::common
