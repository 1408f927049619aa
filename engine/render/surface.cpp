#include "engine/render/surface.h"

#include <SDL.h>
#include <SDL_image.h>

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
std::mutex g_mutex;
std::unordered_map<std::string, SharedSurface> g_cache;  // nullptr entries remember failures

void ensureImageInit() {
    static bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}
}  // namespace

SharedSurface loadSurface(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (auto it = g_cache.find(path); it != g_cache.end()) return it->second;
    ensureImageInit();
    SharedSurface result;
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (rgba) result = SharedSurface(rgba, SurfaceDeleter{});
    }
    if (!result) log::warn("image: cannot load \"" + path + "\": " + SDL_GetError());
    g_cache.emplace(path, result);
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
    return true;
}

}  // namespace qe
