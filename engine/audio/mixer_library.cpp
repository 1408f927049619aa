#include "engine/audio/mixer_library.h"

#include <dlfcn.h>

namespace qe {
namespace {

// The name of the library of the libsdl2-mixer-2.0-0 package (the ABI the headers describe).
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

template <typename F>
void find(void* handle, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function && missing.empty()) missing = name;
}

struct Loaded {
    MixerLibrary library;
    std::string error;  // empty once loaded
};

Loaded load() {
    Loaded out;
    // Kept open for the rest of the run: its audio thread may play until the program ends.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("cannot open ") + kLibraryName + ": " + (why ? why : "unknown reason");
        return out;
    }
    MixerLibrary& m = out.library;
    std::string missing;
    find(handle, "Mix_Init", m.init, missing);
    find(handle, "Mix_Quit", m.quit, missing);
    find(handle, "Mix_OpenAudio", m.openAudio, missing);
    find(handle, "Mix_CloseAudio", m.closeAudio, missing);
    find(handle, "Mix_QuerySpec", m.querySpec, missing);
    find(handle, "Mix_AllocateChannels", m.allocateChannels, missing);
    find(handle, "Mix_ChannelFinished", m.channelFinished, missing);
    find(handle, "Mix_LoadWAV", m.loadWav, missing);
    find(handle, "Mix_FreeChunk", m.freeChunk, missing);
    find(handle, "Mix_PlayChannel", m.playChannel, missing);
    find(handle, "Mix_Playing", m.playing, missing);
    find(handle, "Mix_HaltChannel", m.haltChannel, missing);
    find(handle, "Mix_Volume", m.volume, missing);
    find(handle, "Mix_RegisterEffect", m.registerEffect, missing);
    find(handle, "Mix_UnregisterAllEffects", m.unregisterAllEffects, missing);
    if (!missing.empty()) out.error = std::string(kLibraryName) + " has no " + missing + " (too old an SDL_mixer)";
    return out;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.library : nullptr;
}

}  // namespace qe
