#pragma once
// Writes real zips for tests: packages as the server hands them out, built from (name, bytes)
// entries. Names ending in "/" are folders; a later entry of the same name replaces the earlier.
// Also copies named entries out of a built package, as the loading scene leaves them.
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace game::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes `file` (making its folder); false when the zip could not be written.
[[nodiscard]] inline bool writeZipFile(const std::filesystem::path& file, const ZipEntries& entries) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip frees the copy with the source, after it has written the archive (an empty
        // file needs no buffer: libzip would not free one).
        char* copy = data.empty() ? nullptr : static_cast<char*>(std::malloc(data.size()));
        if (copy) std::memcpy(copy, data.data(), data.size());
        zip_source_t* src = zip_source_buffer(z, copy, data.size(), copy ? 1 : 0);
        if (src && zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
    }
    return zip_close(z) == 0;
}

// Copies the entries `names` of the zip `file` into `folder` (made if needed); false when the zip
// or one of the entries can't be read.
[[nodiscard]] inline bool extractZipEntries(const std::filesystem::path& file, const std::vector<std::string>& names,
                                            const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return false;
    bool ok = true;
    for (const std::string& name : names) {
        zip_stat_t st;
        zip_file_t* f = zip_stat(z, name.c_str(), 0, &st) == 0 ? zip_fopen(z, name.c_str(), 0) : nullptr;
        if (!f) {
            ok = false;
            break;
        }
        std::vector<char> bytes(st.size);
        ok = zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_fclose(f);
        if (!ok) break;
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    zip_close(z);
    return ok;
}

}  // namespace game::test
