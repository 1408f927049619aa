/*
 * Replaces a file by writing a temporary one beside it, flushing that to disk and renaming it over
 * the target, so a reader finds either the old content or the new, not a mixture. A failure before
 * the rename leaves the target as it was.
 */
#include "game/core/records/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace game::records {

namespace {

bool fail(const std::filesystem::path& target, const char* step) {
    qe::log::error("save " + target.string() + ": " + step + " failed: " + std::strerror(errno));
    return false;
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    // One writer per file per process, so a fixed temporary name is enough and a killed save
    // leaves at most one stray file, overwritten by the next save.
    const std::filesystem::path tmp = target.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(target, "open");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take less than asked: with 100 bytes left and 60 taken, the loop goes on with
        // the last 40.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Logged before close and unlink, which could change errno.
            fail(target, "write");
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Without this flush, a power cut after the rename could leave the new name with incomplete
    // data.
    if (::fsync(fd) != 0) {
        fail(target, "fsync");
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail(target, "close");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail(target, "rename");
    }
    // Flushing the folder makes the rename itself durable. The target is already replaced, so a
    // failure here doesn't change the result.
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace game::records
