/*
 * Copies unpacked package files into place and clears the folder they came from. installFiles
 * makes two passes over the entry names: the first creates folders and copies files through
 * copyFile, the second deletes the sources. Both passes skip names that insideName rejects.
 * moveFiles does the same with the target inside the source folder.
 */
#include "game/core/loading/package_files.h"

#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace game::creator {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Entry names come from an archive: never let one reach outside the folder.
bool insideName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    // Compares whole path parts: "a/../b" is refused, "a..b/c" passes.
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

}  // namespace

CopyResult copyFile(const std::string& srcName, const fs::path& srcFolder, const std::string& dstName,
                    const fs::path& dstFolder, bool overwrite) {
    const fs::path src = srcFolder / srcName;
    const fs::path dst = dstFolder / dstName;
    std::error_code ec;
    if (!fs::is_regular_file(src, ec)) return CopyResult::NoSource;
    // Must come before the output is opened, because trunc would empty the existing file.
    if (fs::exists(dst, ec) && !overwrite) return CopyResult::Exists;
    std::ifstream in(src, std::ios::binary);
    std::ofstream out(dst, std::ios::binary | std::ios::trunc);
    if (!out) {
        qe::log::error("writeFileName open error! (" + dst.string() + ")");
        return CopyResult::Failed;
    }
    if (!in) {
        qe::log::error("read error! (" + src.string() + ")");
        return CopyResult::Failed;
    }
    char buf[64 * 1024];
    while (in) {
        in.read(buf, sizeof buf);
        // The last block is usually short and sets the stream's fail state, so the byte count
        // decides: 70000 bytes come as 65536 and then 4464.
        const std::streamsize n = in.gcount();
        if (n <= 0) break;
        if (!out.write(buf, n)) {
            qe::log::error("write error! (" + dst.string() + ")");
            return CopyResult::Failed;
        }
    }
    // Reaching the end sets eof and fail but not bad, so bad alone marks a read error here.
    if (in.bad()) {
        qe::log::error("read error! (" + src.string() + ")");
        return CopyResult::Failed;
    }
    // A write error on buffered bytes may show up only now, so Copied must wait for the flush.
    out.flush();
    if (!out) {
        qe::log::error("write error! (" + dst.string() + ")");
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

void moveFiles(const std::vector<std::string>& names, const std::string& root, const fs::path& folder,
               bool overwrite) {
    (void)installFiles(names, folder, folder / root, overwrite);
}

bool installFiles(const std::vector<std::string>& names, const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    bool whole = true;
    for (const std::string& name : names) {
        if (name.find("__MACOSX") != std::string::npos) continue;
        if (!insideName(name)) {
            qe::log::warn("package entry \"" + name + "\" points outside its folder; skipped");
            continue;
        }
        const auto slash = name.rfind('/');
        // A file's folder is created here too, since an archive may list "a/b.png" without "a/".
        if (slash != std::string::npos) fs::create_directories(to / name.substr(0, slash + 1), ec);
        if (endsWith(name, "/") || endsWith(name, ".DS_Store")) continue;
        if (copyFile(name, from, name, to, overwrite) == CopyResult::Failed) whole = false;
    }
    // Names the copy pass left out, such as ".DS_Store" files, are removed too, and so are the
    // sources after a failed copy.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!insideName(*it)) continue;
        fs::remove(from / *it, ec);  // a folder goes only once it is empty
    }
    return whole;
}

}  // namespace game::creator
