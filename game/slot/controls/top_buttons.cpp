// The buttons of the top bar: map (back to the lobby), volume, leaderboard and settings.
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/loading/package_queue.h"
#include "game/core/settings/panel/settings_panel.h"
#include "game/core/standins/social.h"
#include "game/core/ui/alerts.h"
#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "game/slot/slot_scene.h"

namespace game::slot::controls {

void Controls::buildTopButtons() {
    qe::Group& top = *scene.layers().contentGroup;
    // px is the width visible beyond the 480 layout on either side, and the buttons keep to the
    // visible edges. With px 0 the volume is at 16, the leaderboard at 45, settings at 74 and the
    // map at 447; with px 20 they are at -4, 25, 54 and 467.
    const float px = layout::visibleBleed(scene.app().px());
    const float volumeX = -px + 16, highscoreX = volumeX + 29;
    mapButton =
        newPushButton(scene.context().services.input, top, "map", "mapButton", 480 + px - 33, layout::kMapY, 58, 27);
    // Both volume buttons lie in the same place and exactly one is visible, following
    // sounds.isOn(). toggleVolume swaps them, and the key M relies on the pair matching the sound
    // state.
    volumeOff = newPushButton(scene.context().services.input, top, "volumeOff", "volumebutton-off", volumeX,
                              layout::kVolumeY, 25, 25);
    volumeOn = newPushButton(scene.context().services.input, top, "volumeOn", "volumebutton-on", volumeX,
                             layout::kVolumeY, 25, 25);
    highscoreButton = newPushButton(scene.context().services.input, top, "highscore", "highscorebutton", highscoreX,
                                    layout::kVolumeY, 25, 25);
    settingsButton = newPushButton(scene.context().services.input, top, "settings", "settingsbutton", highscoreX + 29,
                                   layout::kVolumeY, 25, 25);
    settingsButton->onEvent = [this](PushButton&, ButtonPhase phase) {
        if (phase == ButtonPhase::Release) settings_panel::openSettingsPanel(scene.context());
    };
    volumeOn->isVisible = scene.context().sounds.isOn();
    volumeOff->isVisible = !scene.context().sounds.isOn();
    mapButton->onEvent = [this](PushButton&, ButtonPhase phase) {
        if (phase == ButtonPhase::Release) mapPressed();
    };
    for (PushButton* b : {volumeOff, volumeOn}) {
        b->onEvent = [this](PushButton&, ButtonPhase phase) {
            if (phase == ButtonPhase::Release) toggleVolume();
        };
    }
    highscoreButton->onEvent = [this](PushButton&, ButtonPhase phase) {
        if (phase == ButtonPhase::Release) showLeaderboards();
    };
}

// The way to the lobby is closed during a spin, during a feature and while rubies are flying; the
// key Escape comes through here too.
void Controls::mapPressed() {
    if (left_ || scene.spin().spinInProgress || !scene.gVariables().mode.isRegular()) return;
    if (rubiesFlying && rubiesFlying()) return;
    Context& context = scene.context();
    // No machine is chosen any more. This comes after the refusals above, so a refused press
    // leaves the choice alone.
    context.globals.slot = std::monostate{};
    // The lobby stands on its world's package. A machine opened straight from start-up (--slot
    // on a first start) came without it, so the way back then goes through the loading screen.
    const Globals& g = context.globals;
    // g.world counts from 1, so world 3 reads worlds[2], and the range is checked before the list
    // is touched. The world counts as missing when packagesForStart still names something to load.
    // Without app info, or with a number outside the list, nothing counts as missing and the lobby
    // opens directly.
    const bool worldMissing = g.appInfo && g.world >= 1 && g.world <= static_cast<int>(g.appInfo->worlds.size()) &&
                              !loading::packagesForStart(g.appInfo->worlds[static_cast<std::size_t>(g.world - 1)],
                                                         context.services.temporary, context.settings.serverBaseUrl)
                                   .empty();
    if (worldMissing) leaveTo("loading", {{"whatToLoad", "start"}});
    else leaveTo("start", nlohmann::json::object());
}

// `on` is the new state, the opposite of the present one, and the visible picture follows it.
void Controls::toggleVolume() {
    const bool on = !scene.context().sounds.isOn();
    scene.context().sounds.setOn(on);
    if (volumeOn) volumeOn->isVisible = on;
    if (volumeOff) volumeOff->isVisible = !on;
}

void Controls::showLeaderboards() {
    standins::GameNetwork& network = scene.context().services.gameNetwork;
    if (!network.signedIn()) {
        scene.context().alerts.showAlert(
            "Leaderboards", "You are not signed in to the game network, so the leaderboards can't be shown.", {"OK"});
        return;
    }
    network.showLeaderboards();
}

}  // namespace game::slot::controls
