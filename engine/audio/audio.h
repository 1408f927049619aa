#pragma once
// Sound playback behind one interface, with two implementations chosen at start-up:
//   makeSdlAudio()          plays through SDL_mixer (WAV and MP3);
//   makeHeadlessAudio(clk)  plays nothing but keeps each sound's true duration and reports
//                           completions on the virtual clock, for tests and headless runs.
// Completions are delivered from update(nowMs), on the main thread, and say whether the sound
// played to its end or was stopped.
//
// A sound that cannot be loaded is one log line naming the file and a silent sound: playing it
// returns kNoChannel and completes (played to the end) at the next update.
#include <functional>
#include <memory>
#include <string>

#include "engine/time/clock.h"

namespace qe {

using SoundId = int;             // 0 = none
constexpr int kNoChannel = -1;   // "not playing"
constexpr int kAudioChannels = 32;

struct PlayOptions {
    int loops = 0;       // extra repeats: 0 plays once, n plays n + 1 times, -1 until stopped
    int channel = -1;    // a fixed channel (0 .. kAudioChannels - 1) or -1 for any free one
    float volume = 1;    // the sound's own level, 0..1, heard at this times the master volume
    std::function<void(bool playedToEnd)> onComplete;
};

class Audio {
public:
    virtual ~Audio() = default;

    // Decodes the file once; loading the same path again returns the same id.
    virtual SoundId load(const std::string& path) = 0;
    // Returns the channel or kNoChannel (silent sound, no free channel).
    virtual int play(SoundId sound, PlayOptions options = {}) = 0;
    // Stops a channel; its completion reports "stopped". Negative or idle channels: nothing.
    virtual void stop(int channel) = 0;
    virtual void stopAll() = 0;
    virtual void setMasterVolume(float volume) = 0;  // 0..1
    [[nodiscard]] virtual float masterVolume() const = 0;
    // The level of what plays on the channel (as PlayOptions::volume), 0..1, until its sound ends.
    // Idle or invalid channels: nothing, and volume() answers 0.
    virtual void setVolume(int channel, float volume) = 0;
    [[nodiscard]] virtual float volume(int channel) const = 0;
    // Playback rate of what plays on the channel, 0..1 (1 = normal, 0.5 = half speed and an
    // octave lower). Lasts until the channel's sound ends.
    virtual void setPitch(int channel, float rate) = 0;
    [[nodiscard]] virtual double durationMs(SoundId sound) const = 0;
    [[nodiscard]] virtual bool isPlaying(int channel) const = 0;
    // Delivers the completions that have happened.
    virtual void update(double nowMs) = 0;
};

// nullptr (and one log line) when no audio device can be opened.
std::unique_ptr<Audio> makeSdlAudio();
std::unique_ptr<Audio> makeHeadlessAudio(const Clock& clock);

}  // namespace qe
