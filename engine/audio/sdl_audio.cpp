// Audio on SDL_mixer (opened when the device opens).
//
// Completions: SDL_mixer reports a finished channel on its audio thread (or inside
// Mix_HaltChannel). The callback only counts finishes per channel; update() on the main thread
// compares each play's number on its channel with that count, so a finish is never credited to
// a later play of the same channel. A play marked stopped by us reports "stopped".
//
// Pitch: every play gets a channel effect that follows the playback position; once the rate
// differs from 1 the effect renders the channel itself by resampling the chunk. The channel's
// own length is unchanged, so a slowed sound that is not looping ends when SDL_mixer's cursor
// reaches the end (the slowed remainder is cut) — the rate is meant for looping sounds.
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <vector>

#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/audio/channel_choice.h"
#include "engine/audio/mixer_library.h"
#include "engine/audio/resample.h"
#include "engine/core/log.h"

namespace qe {
namespace {

std::array<std::atomic<std::uint64_t>, kAudioChannels> g_finished{};
std::atomic<bool> g_open{false};

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < kAudioChannels) g_finished[channel].fetch_add(1);
}

struct PitchState {
    const Mix_Chunk* chunk = nullptr;
    ResampleCursor cursor;
    std::atomic<float> rate{1};
    bool shifted = false;
};

void pitchEffect(int, void* stream, int len, void* udata) {
    auto* s = static_cast<PitchState*>(udata);
    if (!s->chunk) return;
    const std::size_t frames = static_cast<std::size_t>(len) / 4;
    const std::size_t srcFrames = s->chunk->alen / 4;
    const float rate = s->rate.load(std::memory_order_relaxed);
    if (!s->shifted && rate == 1.0f) {  // untouched: just follow SDL_mixer's cursor
        s->cursor.pos += static_cast<double>(frames);
        if (s->cursor.loop && srcFrames > 0 && s->cursor.pos >= static_cast<double>(srcFrames))
            s->cursor.pos -= static_cast<double>(srcFrames);
        return;
    }
    s->shifted = true;
    resampleStereo16(reinterpret_cast<const std::int16_t*>(s->chunk->abuf), srcFrames, s->cursor, rate,
                     static_cast<std::int16_t*>(stream), frames);
}

class SdlAudio final : public Audio {
public:
    explicit SdlAudio(const MixerLibrary& mix) : mix_(mix) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        mix_.querySpec(&freq, &format, &channels);
        bytesPerMs_ = freq * channels * (SDL_AUDIO_BITSIZE(format) / 8) / 1000.0;
        pitchable_ = format == AUDIO_S16SYS && channels == 2;
        mix_.allocateChannels(kAudioChannels);
        for (auto& f : g_finished) f.store(0);
        mix_.channelFinished(onChannelFinished);
    }

    ~SdlAudio() override {
        mix_.channelFinished(nullptr);
        mix_.haltChannel(-1);
        for (Mix_Chunk* c : chunks_)
            if (c) mix_.freeChunk(c);
        mix_.closeAudio();
        mix_.quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
    }

    SoundId load(const std::string& path) override {
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        Mix_Chunk* chunk = mix_.loadWav(path.c_str());
        if (!chunk) log::warn("audio: cannot load sound '" + path + "': " + Mix_GetError());
        chunks_.push_back(chunk);
        const auto id = static_cast<SoundId>(chunks_.size());
        byPath_[path] = id;
        return id;
    }

    int play(SoundId sound, PlayOptions options) override {
        Mix_Chunk* chunk = chunkOf(sound);
        if (!chunk) {
            silent_.push_back(std::move(options.onComplete));
            return kNoChannel;
        }
        const int ch = chooseChannel(
            options.channel, [this](int i) { return mix_.playing(i) != 0; }, [this](int i) { stop(i); });
        if (ch == kNoChannel) return kNoChannel;
        PitchState& p = pitch_[ch];
        p.chunk = chunk;
        p.cursor = {0, options.loops < 0};
        p.rate = 1;
        p.shifted = false;
        if (pitchable_) mix_.registerEffect(ch, pitchEffect, nullptr, &p);
        if (mix_.playChannel(ch, chunk, options.loops) < 0) {
            log::warn(std::string("audio: cannot play sound: ") + Mix_GetError());
            mix_.unregisterAllEffects(ch);
            return kNoChannel;
        }
        level_[ch] = std::clamp(options.volume, 0.0f, 1.0f);
        applyVolume(ch);
        plays_.push_back({ch, ++started_[ch], false, std::move(options.onComplete)});
        return ch;
    }

    void stop(int channel) override {
        if (channel < 0 || channel >= kAudioChannels) return;
        for (auto& p : plays_)
            if (p.channel == channel) p.stopped = true;
        mix_.haltChannel(channel);
    }

    void stopAll() override {
        for (auto& p : plays_) p.stopped = true;
        mix_.haltChannel(-1);
    }

    void setMasterVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        for (int ch = 0; ch < kAudioChannels; ++ch) applyVolume(ch);
    }
    float masterVolume() const override { return volume_; }

    void setVolume(int channel, float volume) override {
        if (!isPlaying(channel)) return;
        level_[channel] = std::clamp(volume, 0.0f, 1.0f);
        applyVolume(channel);
    }
    float volume(int channel) const override { return isPlaying(channel) ? level_[channel] : 0; }

    void setPitch(int channel, float rate) override {
        if (!isPlaying(channel)) return;
        if (!pitchable_) {
            if (!pitchWarned_) log::warn("audio: the output format does not allow pitch changes");
            pitchWarned_ = true;
            return;
        }
        pitch_[channel].rate = std::clamp(rate, 0.0f, 1.0f);
    }

    double durationMs(SoundId sound) const override {
        const Mix_Chunk* c = chunkOf(sound);
        return c && bytesPerMs_ > 0 ? c->alen / bytesPerMs_ : 0;
    }

    bool isPlaying(int channel) const override {
        if (channel < 0 || channel >= kAudioChannels) return false;
        const std::uint64_t done = g_finished[channel].load();
        return std::any_of(plays_.begin(), plays_.end(),
                           [&](const Play& p) { return p.channel == channel && p.number > done; });
    }

    void update(double) override {
        std::vector<std::pair<std::function<void(bool)>, bool>> ready;
        for (auto& f : silent_) ready.emplace_back(std::move(f), true);
        silent_.clear();
        std::erase_if(plays_, [&](Play& p) {
            if (g_finished[p.channel].load() < p.number) return false;
            ready.emplace_back(std::move(p.onComplete), !p.stopped);
            return true;
        });
        for (auto& [fn, playedToEnd] : ready)
            if (fn) fn(playedToEnd);
    }

private:
    struct Play {
        int channel;
        std::uint64_t number;  // this play's number on its channel, from 1
        bool stopped;
        std::function<void(bool)> onComplete;
    };

    // SDL_mixer's channel volume: the master volume times the level of the channel's sound.
    void applyVolume(int channel) {
        mix_.volume(channel, static_cast<int>(volume_ * level_[channel] * MIX_MAX_VOLUME + 0.5f));
    }

    [[nodiscard]] Mix_Chunk* chunkOf(SoundId sound) const {
        return sound >= 1 && sound <= static_cast<SoundId>(chunks_.size()) ? chunks_[sound - 1] : nullptr;
    }

    const MixerLibrary& mix_;
    std::map<std::string, SoundId> byPath_;
    std::vector<Mix_Chunk*> chunks_;  // nullptr: a sound that failed to load
    std::array<PitchState, kAudioChannels> pitch_;
    std::array<std::uint64_t, kAudioChannels> started_{};
    std::array<float, kAudioChannels> level_{};
    std::vector<Play> plays_;
    std::vector<std::function<void(bool)>> silent_;
    double bytesPerMs_ = 0;
    float volume_ = 1;
    bool pitchable_ = false;
    bool pitchWarned_ = false;
};

}  // namespace

std::unique_ptr<Audio> makeSdlAudio() {
    if (g_open.exchange(true)) {
        log::error("audio: the audio device is already open");
        return nullptr;
    }
    std::string error;
    const MixerLibrary* mix = mixerLibrary(error);
    if (!mix) {
        log::warn("audio: no sound: " + error);
        g_open = false;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("audio: no audio device: ") + SDL_GetError());
        g_open = false;
        return nullptr;
    }
    mix->init(MIX_INIT_MP3);
    if (mix->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::warn(std::string("audio: cannot open the audio device: ") + Mix_GetError());
        mix->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
        return nullptr;
    }
    return std::make_unique<SdlAudio>(*mix);
}

}  // namespace qe
