/*
 * Keeps one map from key to loaded sound and play state. Each start goes through playEntry, which
 * takes the volume from the key's prefix, starts the audio and notes the channel in the entry.
 * Effects must be loaded with load() before playSound can find them, while a background theme is
 * loaded by its first play. The on/off switch acts on the master volume and the music and effect
 * levels act on single channels, so either can change without the other.
 */
#include "game/core/audio/sounds.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "game/core/globals/globals.h"

namespace game::sounds {
namespace {

std::map<std::string, std::string> buildEffectFiles() {
    std::map<std::string, std::string> files;
    for (const char* k : {"bubbly", "button", "coins_increase", "dot", "lose", "reel_stop", "scatter_wild_bonus2",
                          "swosh", "tick"})
        files[k] = std::string(k) + ".wav";
    for (const char* k : {"ascending_reel1", "autoplay", "broken_glass", "deep_hit", "drumroll_start", "drumroll",
                          "earthquake", "fiveOfAKind", "flash", "hit", "hitfx", "level_unlock", "level_up",
                          "rubies_collect", "scatter_wild_bonus1", "specwin1", "specwin2", "steam", "tension1",
                          "ting", "win"})
        files[k] = std::string(k) + ".mp3";
    // The prefix keeps voices apart from effects of the same name: "fiveOfAKind" here becomes
    // "voice_fiveOfAKind", while the plain key above stays the effect.
    for (const char* v : {"bigWin", "brilliant", "congratulations", "fiveOfAKind", "great", "nice", "ohYes",
                          "reallyGood", "thisIsCrazy", "wellDone", "wow"})
        files[std::string("voice_") + v] = std::string("voices/") + v + ".mp3";
    // The "music_" prefix makes isMusic give these loops the music level.
    files["music_bonus1"] = "music/bonus1.mp3";
    files["music_scatter1"] = "music/scatter1.mp3";
    files["win2"] = "wins/win2.mp3";
    return files;
}

std::string text(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

std::string musicFile(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("bgMusic")) return {};
    return text(entry["bgMusic"], "fileName");
}

}  // namespace

bool isMusic(const std::string& key) { return key.starts_with("music_") || key.starts_with("bg_theme_"); }

const std::map<std::string, std::string>& effectFiles() {
    static const auto files = buildEffectFiles();
    return files;
}

Sounds::Sounds(qe::Audio& audio, std::filesystem::path temporary, const Globals& globals)
    : audio_(audio), temporary_(std::move(temporary)), globals_(globals) {}

std::optional<int> Sounds::playEntry(const std::string& key, PlayOptions options) {
    auto it = sounds_.find(key);
    if (it == sounds_.end()) {
        qe::log::warn("sounds: no sound under the key '" + key + "'");
        return std::nullopt;
    }
    // The callback is built before play() returns the channel, so both share this cell, filled
    // right after the call.
    auto channel = std::make_shared<int>(qe::kNoChannel);
    qe::PlayOptions o;
    o.loops = options.loops;
    o.channel = options.channel;
    o.volume = levelOf(key);
    o.onComplete = [this, key, channel, done = std::move(options.onComplete)](bool playedToEnd) {
        // Looked up again by key, because reset() may have dropped the entry since the start.
        auto e = sounds_.find(key);
        // A key started on channel 3 and again on channel 5 records 5, so the end of channel 3
        // leaves the newer playback marked as playing.
        if (e != sounds_.end() && e->second.handle == *channel) {
            e->second.isPlaying = false;
            e->second.handle = qe::kNoChannel;
        }
        // Runs after the entry is cleared, so a callback that restarts the same key keeps its new
        // state.
        if (playedToEnd && done) done();
    };
    *channel = audio_.play(it->second.sound, std::move(o));
    it->second.isPlaying = true;
    it->second.handle = *channel;
    return *channel;
}

void Sounds::setOn(bool on) {
    isOn_ = on;
    audio_.setMasterVolume(on ? levels_.master : 0.0f);
}

float Sounds::levelOf(const std::string& key) const { return isMusic(key) ? levels_.music : levels_.effects; }

void Sounds::setLevels(Levels levels) {
    // Clamps to 0..1: 1.5 gives 1 and -0.2 gives 0; NaN fails both comparisons.
    auto unit = [](float v) { return v >= 0 && v <= 1 ? v : (v > 1 ? 1.0f : 0.0f); };  // NaN: 0
    levels_ = {unit(levels.master), unit(levels.music), unit(levels.effects)};
    // With sound off the master level is only stored; setOn(true) applies it later.
    if (isOn_) audio_.setMasterVolume(levels_.master);
    for (const auto& [key, e] : sounds_)
        if (e.isPlaying && e.handle >= 0) audio_.setVolume(e.handle, levelOf(key));
}

void Sounds::load() {
    for (const auto& [key, file] : effectFiles())
        if (!sounds_.count(key)) sounds_[key].sound = audio_.load(qe::resolveAssetPath("sfx/" + file));
}

std::optional<int> Sounds::playSound(const std::string& key, PlayOptions options) {
    // A sound skipped here never runs its onComplete, so no game step may depend on that call
    // while sound is off.
    if (!isOn_ && options.loops != -1) return std::nullopt;
    return playEntry(key, std::move(options));
}

std::optional<int> Sounds::playBackgroundTheme(PlayOptions options) {
    if (!isOn_ && options.loops != -1) return std::nullopt;
    const Globals& g = globals_;
    std::string key, path;
    if (g.scene == "start") {
        if (!g.appInfo || g.world < 1 || g.world > static_cast<int>(g.appInfo->worlds.size())) return std::nullopt;
        // g.world counts from 1, so world 2 is worlds[1]; the range test above must come first.
        const appinfo::WorldEntry& world = g.appInfo->worlds[static_cast<std::size_t>(g.world - 1)];
        key = "bg_theme_" + world.world;
        path = world.folder() + world.bgMusic.fileName;
    } else if (g.scene == "slot") {
        key = "bg_theme_" + text(g.slot_array, "city");
        path = text(g.slot_array, "slot_path") + musicFile(g.slot_array);
    } else {
        return std::nullopt;
    }
    // Themes share the map with the effects, so setLevels and stopAllSounds reach them too.
    if (!sounds_.count(key)) {
        const std::filesystem::path dir = temporary_.empty() ? std::filesystem::path(".") : temporary_;
        sounds_[key].sound = audio_.load((dir / path).string());
    }
    return playEntry(key, std::move(options));
}

void Sounds::stopSound(std::optional<int> channel) {
    if (channel && *channel >= 0) audio_.stop(*channel);
}

void Sounds::stopAllSounds() {
    audio_.stopAll();
    for (auto& [key, e] : sounds_) {
        e.isPlaying = false;
        e.handle = qe::kNoChannel;
    }
}

// Effects are unknown keys again until the next load(); the levels stay as they were set.
void Sounds::reset() {
    sounds_.clear();
    isOn_ = true;
}

}  // namespace game::sounds
