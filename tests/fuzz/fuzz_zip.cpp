// A downloaded package as the game unpacks it: extraction into the package's staging folder,
// the refusal of entries aimed elsewhere, and installation under the package's own folder.
// Whatever the archive holds, nothing outside that folder is written, and no other package's
// file (nor the cached reel mask) changes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "engine/io/zip.h"
#include "game/core/loading/package_files.h"
#include "game/core/loading/package_queue.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
    fs::path root, temp, zip, staging, own;
    game::loading::QueueEntry entry{"http://127.0.0.1/slots/slots/Chicago.zip", "worlds/America/slots/Chicago/",
                                    "Chicago"};
    std::map<std::string, std::string> before;  // every other file, relative to root: bytes
};

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Every file below root that does not belong to the package being installed.
std::map<std::string, std::string> others(const Folders& f) {
    std::map<std::string, std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(f.root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) std::abort();
        const fs::path rel = fs::relative(it->path(), f.root);
        const std::string name = rel.string();
        if (name.rfind(fs::relative(f.own, f.root).string(), 0) == 0 || name == "in.zip") continue;
        if (it->is_symlink()) std::abort();  // nothing of ours is a link
        if (it->is_regular_file()) found[name] = bytes(it->path());
        else if (it->is_directory()) found[name + "/"] = "";
    }
    return found;
}

Folders& folders() {
    static Folders f = [] {
        Folders made;
        std::string pattern = (fs::temp_directory_path() / "quellaro-fuzz-zip-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        made.root = pattern;
        made.temp = made.root / "temp";
        made.zip = made.root / "in.zip";
        made.staging = made.temp / ".unpack" / made.entry.zipName();
        made.own = made.temp / made.entry.root;
        put(made.root / "outside.txt", "outside");
        put(made.temp / "worlds/Europe/Europe.zip", "marker");
        put(made.temp / "worlds/Europe/frame.png", "frame");
        put(made.temp / "worlds/Europe/slots/Paris/background.jpg", "paris");
        put(made.temp / "worlds/Europe/slots/Paris/Paris.zip", "marker");
        put(made.temp / "mask-300x224.png", "mask");
        fs::create_directories(made.temp / "worlds/America/slots");
        made.before = others(made);
        return made;
    }();
    // Registered after `f` is built, so it runs before `f` is destroyed.
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folders().root, ec);
        });
        return true;
    }();
    (void)cleaned;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Folders& f = folders();
    {
        std::ofstream out(f.zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const qe::ZipResult r = qe::extract(f.zip, f.staging, {.maxTotalBytes = 1 << 20, .maxEntries = 1000});
    if (r.ok != r.error.empty() || (!r.ok && !r.entries.empty())) std::abort();
    if (r.ok && game::loading::refusedEntry(r.entries, f.entry).empty())
        (void)game::creator::installFiles(r.entries, f.staging, f.own, true);
    std::error_code ec;
    fs::remove_all(f.temp / ".unpack", ec);
    if (others(f) != f.before) std::abort();
    fs::remove_all(f.own, ec);
    return 0;
}
