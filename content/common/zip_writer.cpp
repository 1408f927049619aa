/*
 * Builds a zip archive through libzip with the same metadata on every run. The constructor opens
 * it, the add methods queue entries and stamp them, and close() makes libzip read the queued bytes
 * and write the file. Once ok_ turns false nothing sets it back, so close() also reports earlier
 * failed adds.
 */
#include "content/common/zip_writer.h"

#include <zip.h>

#include <cstdio>

#include "content/common/image_io.h"

namespace content::common {
namespace {
constexpr zip_uint16_t kDosTime = 0;                                  // 00:00:00
// Years since 1980 start at bit 9, the month at bit 5, the day at bit 0: 20480 + 32 + 1 = 20513.
constexpr zip_uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;  // 2020-01-01
}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::remove(file, ec);
    int err = 0;
    archive_ = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive_) {
        std::fprintf(stderr, "quellaro-content: cannot create zip %s (libzip error %d)\n", file.c_str(), err);
        ok_ = false;
    }
}

ZipWriter::~ZipWriter() {
    if (archive_) close();
}

bool ZipWriter::stamp(long long index) {
    const auto i = static_cast<zip_uint64_t>(index);
    bool good = zip_file_set_dostime(archive_, i, kDosTime, kDosDate, 0) == 0;
    // Called before "&& good" so it runs even if setting the time failed. The Unix mode sits in
    // the upper 16 bits.
    good = zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) == 0 && good;
    return good;
}

bool ZipWriter::addDirectory(const std::string& name) {
    if (!archive_) return false;
    const auto index = zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0 || !stamp(index)) {
        std::fprintf(stderr, "quellaro-content: cannot add folder %s to %s\n", name.c_str(), file_.c_str());
        return ok_ = false;
    }
    // Must follow stamp(), which has just given the entry a regular file's mode.
    zip_file_set_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 040755u << 16);
    return true;
}

bool ZipWriter::addBytes(const std::string& name, std::vector<unsigned char> bytes) {
    if (!archive_) return false;
    buffers_.push_back(std::move(bytes));
    auto& b = buffers_.back();
    // The final 0 means libzip neither copies nor frees the bytes, which it reads in zip_close().
    // When buffers_ grows, the inner vectors are moved and keep their heap blocks, so earlier
    // pointers stay valid.
    zip_source_t* src = zip_source_buffer(archive_, b.data(), b.size(), 0);
    const auto index = src ? zip_file_add(archive_, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
        // zip_file_add() takes over the source only on success.
        if (src) zip_source_free(src);
        std::fprintf(stderr, "quellaro-content: cannot add %s to %s\n", name.c_str(), file_.c_str());
        return ok_ = false;
    }
    return stamp(index) || (ok_ = false);
}

bool ZipWriter::addFile(const std::string& name, const std::filesystem::path& diskFile) {
    if (!std::filesystem::exists(diskFile)) {
        std::fprintf(stderr, "quellaro-content: %s missing, not added to %s\n", diskFile.c_str(), file_.c_str());
        return ok_ = false;
    }
    return addBytes(name, readFileBytes(diskFile));
}

bool ZipWriter::close() {
    if (!archive_) return false;
    if (zip_close(archive_) != 0) {
        std::fprintf(stderr, "quellaro-content: cannot write zip %s: %s\n", file_.c_str(), zip_strerror(archive_));
        // A failed zip_close() leaves the archive open, so it is discarded here, after its error
        // text was read.
        zip_discard(archive_);
        ok_ = false;
    }
    archive_ = nullptr;
    buffers_.clear();
    return ok_;
}

}  // namespace content::common
