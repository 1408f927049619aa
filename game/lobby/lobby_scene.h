#pragma once
// The scene "start", the lobby: the world map with its cards and signs, the free bonus chest,
// the controls around them, and what choosing a city, a sign or the high roller does. It is left
// only through the loading scene, with everything it started cancelled.
//
// Keys: Left/Right scroll (with momentum), Tab, Shift+Tab, Up and Down move a visible focus over
// the open cities, Enter opens the focused one, Page Up/Down switch worlds, Escape closes the
// invite menu (the windows that open over the lobby, the settings panel, the coin store, the
// announcement, the alerts and the level-up window, hear it first and close). The wheel scrolls too.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/input/input.h"
#include "engine/render/surface_prefetch.h"
#include "engine/scene/scene_manager.h"
#include "game/core/scenes/machine_choice.h"
#include "game/lobby/animator.h"
#include "game/lobby/bonus_bar.h"
#include "game/lobby/lobby_controls.h"
#include "game/lobby/lobby_services.h"
#include "game/lobby/world_map.h"

namespace game::lobby {

// The picture files the lobby is first built with, for the globals as they stand (app info,
// world, level, first lobby of the run); `temporary` is the temporary folder, ending in "/".
// Start-up decodes them ahead while it waits for the server.
[[nodiscard]] std::vector<std::string> lobbyPictureFiles(const Globals& g, const std::string& temporary);

class LobbyScene : public qe::Scene {
public:
    explicit LobbyScene(LobbyServices services);
    ~LobbyScene() override;

    void create(qe::Group& view, const qe::SceneParams& params) override;
    void show(const qe::SceneParams& params) override;
    void destroy() override;

    // What a finished touch on a card does (index into the world's cities).
    void choose(std::size_t card);
    // The signs: -1 the previous world, +1 the next.
    void switchWorld(int step);
    void chooseHighRoller();
    // Moves the keyboard focus over the open cities (+1 or -1).
    void moveFocus(int step);

    [[nodiscard]] WorldMap* map() const { return map_.get(); }
    [[nodiscard]] BonusBar* bonusBar() const { return bar_.get(); }
    [[nodiscard]] LobbyControls* controls() const { return controls_.get(); }
    [[nodiscard]] scenes::MachineLaunch* launch() const { return launch_.get(); }
    [[nodiscard]] std::optional<std::size_t> focused() const { return focus_; }
    [[nodiscard]] qe::Rect* focusRing() const { return ring_; }
    [[nodiscard]] bool left() const { return left_; }
    [[nodiscard]] Animator& animator() { return *animator_; }

private:
    void wireCard(std::size_t k);
    void wireSign(qe::DisplayObject* sign, int step);
    bool key(const qe::KeyEvent& e);
    void leave(const std::string& whatToLoad);
    void cleanUp();
    void launchMachine(scenes::MachineChoice choice);

    LobbyServices services_;
    std::unique_ptr<Animator> animator_;
    qe::Group* view_ = nullptr;
    qe::Group* overlay_ = nullptr;
    qe::Group* top_ = nullptr;
    const appinfo::WorldEntry* world_ = nullptr;
    int level_ = 1, worldIndex_ = 1;
    std::unique_ptr<WorldMap> map_;
    std::unique_ptr<BonusBar> bar_;
    std::unique_ptr<LobbyControls> controls_;
    std::unique_ptr<scenes::MachineLaunch> launch_;
    std::optional<std::size_t> focus_;
    qe::Rect* ring_ = nullptr;
    int frameListener_ = 0, keyListener_ = 0;
    int held_ = 0;  // -1 / +1 while Left or Right is held
    bool shift_ = false;
    bool left_ = false;
    // The controls' first pictures decoding on a worker while the map is built; goes first.
    qe::SurfacePrefetch prefetch_{1};
};

}  // namespace game::lobby
