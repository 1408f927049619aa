#include "engine/render/surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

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
std::unordered_map<std::string, Entry> g_cache;

void ensureImageInit() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}
}  // namespace

SharedSurface loadSurface(const std::string& path) {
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
    ensureImageInit();
    g_cache[path] = Entry{nullptr, stamp, true};
    // Decoded without the lock, so that other pictures load meanwhile.
    lock.unlock();
    SharedSurface result;
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
        // Most pictures decode as RGBA32 already: those are kept as they are, not copied.
        SDL_Surface* rgba = raw;
        if (raw->format->format != SDL_PIXELFORMAT_RGBA32) {
            rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
        if (rgba) result = SharedSurface(rgba, SurfaceDeleter{});
    }
    if (!result) log::warn("image: cannot load \"" + path + "\": " + SDL_GetError());
    lock.lock();
    g_cache[path] = Entry{result, stamp, false};
    g_loaded.notify_all();
    return result;
}

void clearSurfaceCache() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    ensureImageInit();
    if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
        log::warn("image: cannot save \"" + path + "\": " + SDL_GetError());
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_cache.erase(path);  // the next load reads the new picture
    return true;
}

}  // namespace qe
