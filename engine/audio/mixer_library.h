#pragma once
// SDL_mixer, opened when a window's audio device opens instead of when the program starts: with
// it come a dozen libraries (FluidSynth, JACK, GLib, modplug, ...) that a headless run never uses
// and whose loading would otherwise delay every start.
#include <string>

#include <SDL_mixer.h>

namespace qe {

// The functions of SDL_mixer the engine calls, with their own prototypes.
struct MixerLibrary {
    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_QuerySpec) querySpec = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_ChannelFinished) channelFinished = nullptr;
    decltype(&::Mix_LoadWAV) loadWav = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_PlayChannel) playChannel = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_RegisterEffect) registerEffect = nullptr;
    decltype(&::Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;
};

// Opens SDL_mixer once for the whole program (safe from any thread). nullptr when it can't be
// opened or lacks a function; `error` then says why.
const MixerLibrary* mixerLibrary(std::string& error);

}  // namespace qe
