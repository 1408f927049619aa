#pragma once
// The game's context: everything the game's modules share, made once by the program (and by
// each test) and handed by reference to the scenes and modules that need it. It owns the shared
// state (`globals`, with the player and install records and the typed app info), the random
// generator, the event bus, the tracked timers and tweens, the sounds, the alerts, the save
// files, the wallet and the server requests; it refers to the platform services it is given.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "game/core/anim/animations.h"
#include "game/core/anim/shake.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/globals/globals.h"
#include "game/core/net/network_request.h"
#include "game/core/preferences/preferences.h"
#include "game/core/records/save_files.h"
#include "game/core/settings/settings.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/display_ops.h"
#include "game/core/wallet/wallet.h"
#include "game/slot_rules/reel_streams.h"

namespace qe {
class Audio;
class Clock;
class Group;
class Http;
class Input;
class SceneManager;
class TimerSystem;
class TweenSystem;
class Unzipper;
}  // namespace qe

namespace game::standins {
class Analytics;
class GameNetwork;
class Push;
class Social;
}  // namespace game::standins

namespace game {

// The platform services the game runs on, none owned. Every one must exist: a game without
// one of them is not built, rather than quietly doing nothing.
struct Services {
    qe::Clock& clock;
    qe::Group& stage;
    qe::Input& input;
    qe::TimerSystem& timers;
    qe::TweenSystem& tweens;
    qe::Audio& audio;
    qe::Http& http;
    qe::Unzipper& unzipper;
    qe::SceneManager& scenes;
    creator::AlertDialog alert;  // must be set
    standins::Analytics& analytics;
    standins::Push& push;
    standins::Social& social;
    standins::GameNetwork& gameNetwork;
    std::filesystem::path documents;  // the save files
    std::filesystem::path temporary;  // downloaded packages and drawn masks
    int contentScale = 1;             // device pixels per content unit
    float px = 44;                    // horizontal bleed in points on each side of the 480-point width
};

class Context {
public:
    // `runSeed` seeds the random streams; without one it comes from std::random_device. The
    // player's preferences are `preferences`, or without them read from the documents folder.
    Context(Services services, settings::Settings settings, std::optional<std::uint64_t> runSeed = std::nullopt,
            std::optional<preferences::Preferences> preferences = std::nullopt);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Services services;
    const settings::Settings settings;
    Globals globals;
    // The run's seed (--seed, or one drawn from std::random_device).
    const std::uint64_t seed;
    // The cosmetic random stream: dollars, jitter, rain, voices, the save files' filler letters,
    // in the order the game asks.
    std::mt19937_64 rng;
    // Reel outcomes: one stream per column of each machine (see slot_rules/reel_streams.h), so
    // the outcome of a machine's k-th spin depends only on the seed, the machine and the bet.
    slot_rules::ReelStreams reelStreams;
    [[nodiscard]] slot_rules::Rng& reelRandom(std::string_view city, int column) { return reelStreams.column(city, column); }
    // The features' outcomes on the machine being played (the scatter pick, the bonus games).
    [[nodiscard]] std::mt19937_64& reelRandom() { return reelStreams.features(globals.machine ? globals.machine->city : ""); }
    [[nodiscard]] std::mt19937_64& cosmeticRandom() { return rng; }

    creator::Screen screen;
    creator::EventBus bus;
    game::timers::Timers timers;
    game::transitions::Transitions transitions;
    game::animations::Animations animations;
    creator::Shakes shakes;
    game::sounds::Sounds sounds;
    creator::Alerts alerts;
    records::SaveFiles saves;
    game::wallet::Wallet wallet;
    creator::Network network;

    // The player's preferences. After changing them, applyPreferences() hands the sound levels
    // to `sounds` and reduced motion to `shakes`; savePreferences() writes them to the documents
    // folder (false, logged, when that fails; nothing happens without a documents folder).
    preferences::Preferences preferences;
    void applyPreferences();
    bool savePreferences();
    [[nodiscard]] bool reducedMotion() const { return preferences.reducedMotion; }

    // Checks a machine's definition before the player leaves for it; gives its faults (none:
    // the machine may open). Empty: every definition passes here, and the slot scene still
    // refuses a broken one when it opens. The program sets the machine rules' own check.
    std::function<std::vector<std::string>(const nlohmann::json& definition)> definitionCheck;

    // The coin store window, opened over the current scene (lobby buy buttons, the machine's
    // coin box and out-of-coins window). Filled at start-up; empty: there is no store.
    std::function<void()> openCoinStore;
    // The rate prompt's count of lobby and machine entries, and the announcement's check at the
    // lobby's first showing. Filled at start-up; empty: nothing to do.
    std::function<void()> checkHasRated;
    std::function<void()> checkAnnouncement;

    // State a module keeps for the whole run (e.g. the card game's last cards), made on first use.
    template <class T>
    [[nodiscard]] T& moduleState() {
        auto& slot = moduleStates_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> moduleStates_;
};

}  // namespace game
