#pragma once
// `sounds`: every sound effect of the game loaded once by key, the background theme of the
// current world or machine, and a flag per sound telling whether it is playing.
//
// With sound off (`isOn` false, master volume 0) only endless loops (loops -1) start, silently,
// so that they are heard when sound comes back on; everything else is skipped.
//
// The player's levels: a master level (the audio's master volume while sound is on) and one
// level each for music (background themes and the "music_" loops) and for effects (the rest).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace game {
struct Globals;
}

namespace game::sounds {

struct Entry {
    qe::SoundId sound = 0;
    bool isPlaying = false;
    int handle = qe::kNoChannel;  // the channel while it plays
};

struct PlayOptions {
    int loops = 0;    // -1 repeats until stopped
    int channel = -1;
    std::function<void()> onComplete;  // only when the sound played to its end
};

// The player's sound levels, each 0..1.
struct Levels {
    float master = 1;
    float music = 1;
    float effects = 1;
};

// Whether the sound under `key` counts as music (else as an effect).
[[nodiscard]] bool isMusic(const std::string& key);

// Key -> file below "sfx/" for every effect.
[[nodiscard]] const std::map<std::string, std::string>& effectFiles();

class Sounds {
public:
    // Themes are read from `temporary` (the downloaded packages) for the scene and machine that
    // `globals` names.
    Sounds(qe::Audio& audio, std::filesystem::path temporary, const Globals& globals);
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    // true at every start; not stored.
    [[nodiscard]] bool isOn() const { return isOn_; }
    // The sound switch: also sets the master volume (the master level, or 0).
    void setOn(bool on);
    // Sets the levels; what is playing takes its new level at once.
    void setLevels(Levels levels);
    [[nodiscard]] const Levels& levels() const { return levels_; }

    // Loads every effect of the key table from "sfx/" in the assets folder (once).
    void load();
    [[nodiscard]] std::map<std::string, Entry>& sounds() { return sounds_; }

    // Nothing when sound is off (unless loops is -1) or the key is unknown; else the channel
    // (kNoChannel for a silent sound).
    std::optional<int> playSound(const std::string& key, PlayOptions options = {});
    // The theme of the current scene ("start": the world's, "slot": the machine's), loaded from
    // the temporary folder the first time its key is seen.
    std::optional<int> playBackgroundTheme(PlayOptions options = {});
    void stopSound(std::optional<int> channel);
    void stopAllSounds();

    void reset();  // forget every entry, sound on

private:
    std::optional<int> playEntry(const std::string& key, PlayOptions options);
    [[nodiscard]] float levelOf(const std::string& key) const;

    qe::Audio& audio_;
    std::filesystem::path temporary_;
    const Globals& globals_;
    bool isOn_ = true;
    Levels levels_;
    std::map<std::string, Entry> sounds_;
};

}  // namespace game::sounds
