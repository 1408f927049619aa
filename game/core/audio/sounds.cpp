#include "game/core/audio/sounds.h"

#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "game/core/app_access.h"
#include "game/core/globals.h"

namespace game::sounds {
namespace {

bool g_isOn = true;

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
    for (const char* v : {"bigWin", "brilliant", "congratulations", "fiveOfAKind", "great", "nice", "ohYes",
                          "reallyGood", "thisIsCrazy", "wellDone", "wow"})
        files[std::string("voice_") + v] = std::string("voices/") + v + ".mp3";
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

std::optional<int> playEntry(const std::string& key, PlayOptions options) {
    qe::Audio* audio = app().audio;
    auto it = sounds().find(key);
    if (!audio || it == sounds().end()) {
        if (it == sounds().end()) qe::log::warn("sounds: no sound under the key '" + key + "'");
        return std::nullopt;
    }
    auto channel = std::make_shared<int>(qe::kNoChannel);
    qe::PlayOptions o;
    o.loops = options.loops;
    o.channel = options.channel;
    o.onComplete = [key, channel, done = std::move(options.onComplete)](bool playedToEnd) {
        auto e = sounds().find(key);
        if (e != sounds().end() && e->second.handle == *channel) {
            e->second.isPlaying = false;
            e->second.handle = qe::kNoChannel;
        }
        if (playedToEnd && done) done();
    };
    *channel = audio->play(it->second.sound, std::move(o));
    it->second.isPlaying = true;
    it->second.handle = *channel;
    return *channel;
}

}  // namespace

bool isOn() { return g_isOn; }

void setOn(bool on) {
    g_isOn = on;
    if (app().audio) app().audio->setMasterVolume(on ? 1.0f : 0.0f);
}

const std::map<std::string, std::string>& effectFiles() {
    static const auto files = buildEffectFiles();
    return files;
}

std::map<std::string, Entry>& sounds() {
    static std::map<std::string, Entry> entries;
    return entries;
}

void load() {
    qe::Audio* audio = app().audio;
    if (!audio) return;
    for (const auto& [key, file] : effectFiles())
        if (!sounds().count(key)) sounds()[key].sound = audio->load(qe::resolveAssetPath("sfx/" + file));
}

std::optional<int> playSound(const std::string& key, PlayOptions options) {
    if (!g_isOn && options.loops != -1) return std::nullopt;
    return playEntry(key, std::move(options));
}

std::optional<int> playBackgroundTheme(PlayOptions options) {
    if (!g_isOn && options.loops != -1) return std::nullopt;
    qe::Audio* audio = app().audio;
    if (!audio) return std::nullopt;
    const Globals& g = globals();
    std::string key, path;
    if (g.scene == "start") {
        const auto& worlds = g.worlds;
        const auto index = static_cast<std::size_t>(g.world - 1);
        if (!worlds.is_array() || g.world < 1 || index >= worlds.size()) return std::nullopt;
        const std::string name = text(worlds[index], "name");
        key = "bg_theme_" + name;
        path = "worlds/" + name + "/" + musicFile(worlds[index]);
    } else if (g.scene == "slot") {
        key = "bg_theme_" + text(g.slot_array, "city");
        path = text(g.slot_array, "slot_path") + musicFile(g.slot_array);
    } else {
        return std::nullopt;
    }
    if (!sounds().count(key)) {
        const std::string dir = app().tempDir.empty() ? std::string(".") : app().tempDir;
        sounds()[key].sound = audio->load(dir + "/" + path);
    }
    return playEntry(key, std::move(options));
}

void stopSound(std::optional<int> channel) {
    if (channel && *channel >= 0 && app().audio) app().audio->stop(*channel);
}

void stopAllSounds() {
    if (app().audio) app().audio->stopAll();
    for (auto& [key, e] : sounds()) {
        e.isPlaying = false;
        e.handle = qe::kNoChannel;
    }
}

void reset() {
    sounds().clear();
    g_isOn = true;
}

}  // namespace game::sounds
