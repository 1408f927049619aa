// Audio that plays nothing: sounds keep their real durations and end on the virtual clock.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/channel_choice.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"

namespace qe {
namespace {

// Nothing is rendered: play() turns a sound into an end time on clock_, and update() compares that
// time with the one it is given. Sounds that end, are stopped or have no length all queue in
// finished_, and update() alone runs the callbacks, so play() and stop() never call back into the
// caller.
class HeadlessAudio final : public Audio {
public:
    explicit HeadlessAudio(const Clock& clock) : clock_(clock) {}

    SoundId load(const std::string& path) override {
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        // The file is read when the sound first plays: a game loads all its sounds at start.
        sounds_.push_back({path, std::nullopt});
        // Taken after the push, so the first id is 1 and 0 stays free to mean "none"; sound n
        // lives at sounds_[n - 1].
        const auto id = static_cast<SoundId>(sounds_.size());
        byPath_[path] = id;
        return id;
    }

    int play(SoundId sound, PlayOptions options) override {
        const double length = durationMs(sound);
        // An unknown id, an unreadable file and an empty one all have length 0. This comes before
        // the channel choice, so whatever plays on a requested channel goes on undisturbed.
        if (length <= 0) {
            finished_.push_back({std::move(options.onComplete), true});
            return kNoChannel;
        }
        const int ch = chooseChannel(
            options.channel, [this](int i) { return channels_[i].busy; }, [this](int i) { stop(i); });
        if (ch == kNoChannel) return kNoChannel;
        Channel& c = channels_[ch];
        c.busy = true;
        c.pitch = 1;
        c.volume = std::clamp(options.volume, 0.0f, 1.0f);
        // A 500 ms sound started at 1000 with loops = 2 plays three times and ends at 2500. An
        // infinite end time is never reached by update(), so an endless sound ends only through
        // stop().
        c.endMs = options.loops < 0 ? std::numeric_limits<double>::infinity()
                                    : clock_.nowMs() + length * (options.loops + 1);
        c.onComplete = std::move(options.onComplete);
        return ch;
    }

    void stop(int channel) override {
        // isPlaying() also checks the range, so a bad number never indexes channels_.
        // chooseChannel() stops a fixed channel without asking whether it is busy and relies on
        // idle ones being ignored here.
        if (!isPlaying(channel)) return;
        Channel& c = channels_[channel];
        c.busy = false;
        finished_.push_back({std::move(c.onComplete), false});
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        c.onComplete = nullptr;
    }

    void stopAll() override {
        for (int i = 0; i < kAudioChannels; ++i) stop(i);
    }

    void setMasterVolume(float volume) override { volume_ = std::clamp(volume, 0.0f, 1.0f); }
    float masterVolume() const override { return volume_; }

    void setVolume(int channel, float volume) override {
        if (isPlaying(channel)) channels_[channel].volume = std::clamp(volume, 0.0f, 1.0f);
    }
    float volume(int channel) const override { return isPlaying(channel) ? channels_[channel].volume : 0; }

    void setPitch(int channel, float rate) override {
        if (isPlaying(channel)) channels_[channel].pitch = std::clamp(rate, 0.0f, 1.0f);
    }

    double durationMs(SoundId sound) const override {
        if (sound < 1 || sound > static_cast<SoundId>(sounds_.size())) return 0;
        Sound& s = sounds_[sound - 1];
        // A failed read is stored as 0 too, so each file is opened, and a failure logged, at most
        // once.
        if (!s.durationMs) s.durationMs = soundFileDurationMs(s.path).value_or(0);
        return *s.durationMs;
    }

    bool isPlaying(int channel) const override {
        return channel >= 0 && channel < kAudioChannels && channels_[channel].busy;
    }

    void update(double nowMs) override {
        // Sounds that reached their end, earliest first.
        std::vector<std::pair<double, int>> ended;
        for (int i = 0; i < kAudioChannels; ++i)
            if (channels_[i].busy && channels_[i].endMs <= nowMs) ended.emplace_back(channels_[i].endMs, i);
        // Pairs sort by end time, then by channel: ends of 900 on channel 5, 700 on channel 9 and
        // 900 on channel 2 report as 9, 2, 5. They follow the stops and silent sounds already
        // queued.
        std::sort(ended.begin(), ended.end());
        for (const auto& e : ended) {
            Channel& c = channels_[e.second];
            c.busy = false;
            finished_.push_back({std::move(c.onComplete), true});
            c.onComplete = nullptr;
        }
        // Completions may play or stop sounds; what they cause reports at the next update.
        auto ready = std::move(finished_);
        // Callbacks may push to finished_, which could invalidate a loop over it, so the loop runs
        // over the local list.
        finished_.clear();
        for (auto& f : ready)
            if (f.onComplete) f.onComplete(f.playedToEnd);
    }

private:
    struct Channel {
        bool busy = false;
        // Meaningful only while busy is set.
        double endMs = 0;
        float pitch = 1;
        float volume = 1;
        std::function<void(bool)> onComplete;
    };
    struct Finished {
        std::function<void(bool)> onComplete;
        bool playedToEnd;
    };

    struct Sound {
        std::string path;
        std::optional<double> durationMs;  // read from the file when first asked
    };

    const Clock& clock_;
    std::map<std::string, SoundId> byPath_;
    // Mutable so that the const durationMs() can fill in a length on first use.
    mutable std::vector<Sound> sounds_;
    Channel channels_[kAudioChannels];
    std::vector<Finished> finished_;
    float volume_ = 1;
};

}  // namespace

std::unique_ptr<Audio> makeHeadlessAudio(const Clock& clock) { return std::make_unique<HeadlessAudio>(clock); }

}  // namespace qe
