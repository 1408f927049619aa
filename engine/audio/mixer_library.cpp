/*
 * Binds SDL_mixer's functions at run time and hands out one shared table of them. The first
 * request opens the library and looks up every function; the outcome, good or bad, is kept for the
 * rest of the program.
 */
#include "engine/audio/mixer_library.h"

#include "engine/core/shared_library.h"

namespace qe {
namespace {

// The name of the library of the libsdl2-mixer-2.0-0 package (the ABI the headers describe).
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary library;
    std::string error;  // empty once loaded
};

Loaded load() {
    Loaded out;
    SharedLibrary lib;
    if (!lib.open(kLibraryName, out.error)) return out;
    MixerLibrary& m = out.library;
    lib.find("Mix_Init", m.init);
    lib.find("Mix_Quit", m.quit);
    lib.find("Mix_OpenAudio", m.openAudio);
    lib.find("Mix_CloseAudio", m.closeAudio);
    lib.find("Mix_QuerySpec", m.querySpec);
    lib.find("Mix_AllocateChannels", m.allocateChannels);
    lib.find("Mix_ChannelFinished", m.channelFinished);
    lib.find("Mix_LoadWAV", m.loadWav);
    lib.find("Mix_FreeChunk", m.freeChunk);
    lib.find("Mix_PlayChannel", m.playChannel);
    lib.find("Mix_Playing", m.playing);
    lib.find("Mix_HaltChannel", m.haltChannel);
    lib.find("Mix_Volume", m.volume);
    lib.find("Mix_RegisterEffect", m.registerEffect);
    lib.find("Mix_UnregisterAllEffects", m.unregisterAllEffects);
    // One check after all the lookups makes a single missing function fail the whole table, so a
    // table that is handed out is complete.
    if (!lib.missing().empty()) out.error = std::string(kLibraryName) + " has no " + lib.missing() + " (too old an SDL_mixer)";
    return out;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    // Initialised once even when threads arrive together; a failure is kept as well, so later
    // calls repeat the same error without trying again.
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.library : nullptr;
}

}  // namespace qe
