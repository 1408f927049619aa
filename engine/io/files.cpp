/*
 * Reads, writes and lists files, reporting failure through return values and, for most operations,
 * a log line. Files holds one folder for documents and one for temporary data, by default under
 * the user's XDG folders; the free functions work on the path they are given. writeFile()
 * overwrites in place, so a failure can leave a truncated file, while writeFileAtomic() builds the
 * new content beside the target and renames it over, so a reader finds either the old content or
 * the new.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "engine/core/log.h"

namespace qe {
namespace fs = std::filesystem;

namespace {

// With the variable at "/data" the result is "/data/quellaro"; unset, with HOME at "/home/me", the
// documents go to "/home/me/.local/share/quellaro". The system's temporary folder stands in when
// HOME is missing or empty.
fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // XDG asks that relative values be ignored.
    if (value && value[0] == '/') return fs::path(value) / "quellaro";
    const char* home = std::getenv("HOME");
    fs::path base = home && home[0] ? fs::path(home) : fs::temp_directory_path();
    return base / fallback / "quellaro";
}

void logFailure(const char* what, const fs::path& path, const std::string& reason) {
    log::warn(std::string("files: cannot ") + what + " " + path.string() + ": " + reason);
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        // write() may take only part of the data or be interrupted by a signal; the loop goes on
        // from where it stopped.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Files::Files() : documents_(defaultDocuments()), temporary_(defaultTemporary()) {}
Files::Files(fs::path documents, fs::path temporary)
    : documents_(std::move(documents)), temporary_(std::move(temporary)) {}

fs::path Files::defaultDocuments() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path Files::defaultTemporary() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

// Stops at the first failure: the temporary folder is not tried when the documents folder cannot
// be made.
bool Files::makeFolders() const { return makeFolder(documents_) && makeFolder(temporary_); }

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // a missing file is a normal answer, not worth a log line
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logFailure("read", path, "read error");
        return std::nullopt;
    }
    return content;
}

std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& path) {
    auto text = readFile(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool writeFile(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        logFailure("open", path, std::strerror(errno));
        return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Small writes sit in the stream's buffer, so a full disk may show only at the flush.
    out.flush();
    if (!out) {
        logFailure("write", path, "write error");
        return false;
    }
    return true;
}

bool writeBytes(const fs::path& path, const std::vector<std::uint8_t>& content) {
    return writeFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

bool writeFileAtomic(const fs::path& path, std::string_view content) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device rd;
    // In the target's own folder, because rename() cannot cross file systems.
    const fs::path temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(rd()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logFailure("create", temp, std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename, or a power cut could leave the final name on an
    // incomplete file.
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    // close() may overwrite errno, and the log needs the reason the write or sync failed.
    const int savedErrno = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        logFailure("write", temp, std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        logFailure("replace", path, std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk, or a power cut could bring the old name back.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already under its name, so a failure here does not change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool removeFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    // A file that is already gone counts as removed.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        logFailure("remove", path, ec.message());
        return false;
    }
    return true;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool makeFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by what is there afterwards, so an existing folder is a success.
    if (fs::is_directory(path)) return true;
    logFailure("create folder", path, ec ? ec.message() : "not a folder");
    return false;
}

std::vector<std::string> listFolder(const fs::path& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list; an error midway ends the loop with the
    // names found so far.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qe
