#include "engine/render/surface.h"

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/picture_file.h"

namespace qe {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SurfacePtr makeSurface(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, 0);
    return SurfacePtr(s);
}

namespace {
// What a file looked like when it was read: a rewritten file is read again.
struct Stamp {
    bool exists = false;
    long long size = 0, mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

struct Entry {
    SharedSurface surface;  // nullptr remembers a failure (logged once)
    Stamp stamp;
    bool loading = false;  // a thread decodes it now
};

std::mutex g_mutex;
std::condition_variable g_loaded;  // a decode finished
// Kept until the process ends, never destroyed: at exit the system takes back the pictures'
// memory at once, faster than freeing them one by one.
auto& g_cache = *new std::unordered_map<std::string, Entry>;
}  // namespace

SharedSurface loadSurface(const std::string& path) { return loadSurface(path, nullptr); }

SharedSurface loadSurface(const std::string& path, const std::atomic<bool>* cancel) {
    const Stamp stamp = stampOf(path);
    std::unique_lock lock(g_mutex);
    for (;;) {
        auto it = g_cache.find(path);
        if (it == g_cache.end()) break;
        // Another thread decodes it: its picture is this one.
        if (it->second.loading) {
            g_loaded.wait(lock);
            continue;
        }
        // Unchanged, or gone from disk after it was read: what is in memory still stands.
        if (it->second.stamp == stamp || (!stamp.exists && it->second.surface)) return it->second.surface;
        break;
    }
    g_cache[path] = Entry{nullptr, stamp, true};
    // Decoded without the lock, so that other pictures load meanwhile.
    lock.unlock();
    std::string error;
    SharedSurface result = decodePictureFile(path, error, cancel);
    lock.lock();
    if (!result && error.empty()) {
        // Given up half-way: nothing is remembered, and a thread waiting for it decodes it itself.
        g_cache.erase(path);
        g_loaded.notify_all();
        return nullptr;
    }
    if (!result) log::warn("image: cannot load \"" + path + "\": " + error);
    g_cache[path] = Entry{result, stamp, false};
    g_loaded.notify_all();
    return result;
}

void clearSurfaceCache() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    std::string error;
    if (!writePngFile(surface, path, error)) {
        log::warn("image: cannot save \"" + path + "\": " + error);
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_cache.erase(path);  // the next load reads the new picture
    return true;
}

}  // namespace qe
