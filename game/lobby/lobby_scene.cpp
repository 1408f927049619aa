/*
 * Builds the lobby from the globals, turns touches and keys into the choice of a city, a sign or
 * the high roller, and takes it all down again. create makes the map, wires its cards and signs,
 * puts the bonus bar and the controls over it and adds the frame and key listeners. Touches and
 * keys end in the same choose and switchWorld, which do nothing once left_ or launch_ is set. A
 * machine's launch calls leave without a scene to load, a world switch calls it with "start".
 * cleanUp releases the parts in the reverse of the order they were made.
 */
#include "game/lobby/lobby_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/display/resources.h"
#include "engine/input/input.h"
#include "game/core/context/context.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/settings/panel/settings_panel.h"
#include "game/lobby/rules/lobby_rules.h"

namespace game::lobby {

namespace {
constexpr float kKeySpeed = 9;  // points per frame a held scroll key reaches
constexpr float kWheelPush = 9;  // points per frame a wheel notch adds
}  // namespace

std::vector<std::string> lobbyPictureFiles(const Globals& g, const std::string& temporary) {
    std::vector<std::string> files;
    auto pictures = [&files](const std::vector<std::string>& names) {
        for (const std::string& name : names) files.push_back(qe::pictureFile(name));
    };
    // In the order the lobby asks for them as it is built.
    pictures(BonusBar::firstPictures());
    if (g.appInfo && !g.appInfo->worlds.empty()) {
        const int count = static_cast<int>(g.appInfo->worlds.size());
        MapSetup setup;
        // The same fallback as in create, but without writing g.world: with 5 worlds, world 3
        // gives index 2, while 0 or 6 gives index 0.
        setup.world = &g.appInfo->worlds[static_cast<std::size_t>(g.world >= 1 && g.world <= count ? g.world - 1 : 0)];
        setup.level = g.level;
        setup.firstLobby = g.initialLaunch;
        setup.temporary = temporary;
        for (std::string& file : mapPictureFiles(setup, layoutMap(*setup.world, setup.level))) files.push_back(std::move(file));
    }
    pictures(LobbyControls::firstPictures(g, g.initialLaunch));
    return files;
}

LobbyScene::LobbyScene(LobbyServices services) : services_(std::move(services)) {}

LobbyScene::~LobbyScene() { cleanUp(); }

void LobbyScene::create(qe::Group& view, const qe::SceneParams&) {
    Globals& g = services_.context.globals;
    qe::App& app = services_.app;
    animator_ = std::make_unique<Animator>(app.timers(), app.tweens());
    view_ = &view;
    ++g.session;
    g.scene = "start";
    if (services_.hooks.checkHasRated) services_.hooks.checkHasRated();
    level_ = g.level;
    // Kept in a local because both ways out of create clear the flag, while the map and the
    // controls need its value from the start.
    const bool firstLobby = g.initialLaunch;

    // After this early return map_, bar_ and controls_ stay null and no listener is added, which
    // is why the other methods check these pointers before use.
    if (!g.appInfo || g.appInfo->worlds.empty()) {
        qe::log::error("lobby: no app info with worlds; the lobby stays empty");
        g.initialLaunch = false;
        return;
    }
    const int count = static_cast<int>(g.appInfo->worlds.size());
    if (g.world < 1 || g.world > count) {
        qe::log::warn("lobby: world " + std::to_string(g.world) + " doesn't exist; showing world 1");
        g.world = 1;
    }
    worldIndex_ = g.world;
    // worldIndex_ counts from 1 and the vector from 0. world_ points into the app info, so the
    // worlds must not be replaced while it is in use.
    world_ = &g.appInfo->worlds[static_cast<std::size_t>(worldIndex_ - 1)];
    for (const std::string& picture : BonusBar::firstPictures()) prefetch_.add(qe::pictureFile(picture));

    if (world_->bgMusic.hasBgMusic) {
        sounds::PlayOptions music;
        music.loops = -1;
        services_.context.sounds.playBackgroundTheme(std::move(music));
    }

    MapSetup setup;
    setup.world = world_;
    setup.level = level_;
    setup.px = g.px;
    setup.firstLobby = firstLobby;
    setup.temporary = app.files().temporary().string() + "/";
    setup.playSound = [this](const std::string& key) { services_.context.sounds.playSound(key); };
    map_ = std::make_unique<WorldMap>(view, app.input(), app.clock(), *animator_, services_.context.cosmeticRandom(), std::move(setup));
    map_->scroll().onScrollEnded = [this](float offset) {
        services_.context.globals.appdata.prevPos_slot = offset;
        services_.savePlayer();
    };
    // Later lobbies resume at the offset stored by the last scroll or machine choice. switchWorld
    // stores 0, so a new world doesn't inherit the old one's offset.
    if (!firstLobby) map_->scroll().jumpTo(static_cast<float>(g.appdata.prevPos_slot));
    for (std::size_t k = 0; k < map_->cards().size(); ++k) wireCard(k);
    wireSign(map_->previousSign(), -1);
    wireSign(map_->nextSign(), +1);

    // Both groups are made after the map, and top_ after overlay_, so that they stack in this
    // order in the view.
    overlay_ = qe::newGroup(view);
    top_ = qe::newGroup(view);
    bar_ = std::make_unique<BonusBar>(*overlay_, services_, *animator_, &map_->scroll(), g.bonusReceiveAmount,
                                      g.bonusCollectTime);
    controls_ = std::make_unique<LobbyControls>(*overlay_, *top_, services_, *animator_, *bar_, level_, firstLobby);
    controls_->onHighRoller = [this] { chooseHighRoller(); };

    // The ring is a child of the map's row, so it scrolls along with the cards and shares their
    // coordinates. Its fill is transparent and it stays hidden until moveFocus places it.
    ring_ = qe::newRect(*map_->row(), 0, 0, 10, 10, qe::Color{0, 0, 0, 0});
    ring_->strokeColor = qe::Color{255, 230, 90, 255};
    ring_->strokeWidth = 3;
    ring_->isVisible = false;

    frameListener_ = app.addFrameListener([this](const qe::FrameEvent&) {
        if (!map_) return;
        // The sign is turned round because going right means a falling offset: with Right held,
        // held_ is 1 and the push is -9.
        if (held_) map_->scroll().pushTowards(static_cast<float>(-held_) * kKeySpeed);
        map_->frame();
    });
    keyListener_ = app.input().addKeyListener([this](const qe::KeyEvent& e) { return key(e); });

    g.initialLaunch = false;
    bar_->start();
    map_->start();
}

void LobbyScene::show(const qe::SceneParams&) {
    if (controls_) controls_->shown();
}

void LobbyScene::destroy() { cleanUp(); }

// Runs from destroy and again from the destructor, so it has to bear a second call: the listener
// ids are 0 and the owned parts null by then. After leave the frame listener's id is already 0 as
// well.
void LobbyScene::cleanUp() {
    if (frameListener_) services_.app.removeFrameListener(frameListener_);
    if (keyListener_) services_.app.input().removeKeyListener(keyListener_);
    frameListener_ = keyListener_ = 0;
    // The controls keep a reference to the bar, and the bar was given a pointer to the map's
    // scroll view, so the map has to go last.
    launch_.reset();
    controls_.reset();
    bar_.reset();
    map_.reset();
    if (animator_) animator_->cancelAll();
    // These are plain pointers to display objects that the scene doesn't own; the ring hung in the
    // row of the map released above.
    ring_ = nullptr;
    view_ = overlay_ = top_ = nullptr;
}

// --- Touches ------------------------------------------------------------------------------------

void LobbyScene::wireCard(std::size_t k) {
    CityCard& card = *map_->cards()[k];
    qe::Group* inner = card.inner();
    // Decides just the dimming and the click sound here. A locked card still takes the touch,
    // since choose tests the city again and shows the alert.
    const bool open = cardOpens(card.city(), level_);
    // Shared, because the listener's captures are read-only and copies of the listener must see
    // the same flag.
    auto taken = std::make_shared<bool>(false);  // the touch went to the scroll view
    inner->addTouchListener([this, k, inner, open, taken](const qe::TouchEvent& e) {
        qe::Input& input = services_.app.input();
        switch (e.phase) {
            case qe::TouchPhase::Began:
                *taken = false;
                input.setFocus(inner, e.id);
                if (open) inner->alpha = 0.6f;
                break;
            case qe::TouchPhase::Moved:
                // More than 1 point on either axis makes the touch a scroll: from x 100, a move to
                // 101 is still a tap, 102 hands it over. The flag lets this happen once per touch,
                // and the card's dimming is undone first.
                if (!*taken && (std::fabs(e.x - e.xStart) > 1 || std::fabs(e.y - e.yStart) > 1)) {
                    *taken = true;
                    inner->alpha = 1;
                    map_->scroll().takeOver(e);
                }
                break;
            case qe::TouchPhase::Ended:
            case qe::TouchPhase::Cancelled:
                input.setFocus(nullptr, e.id);
                if (*taken) break;
                inner->alpha = 1;
                if (open) services_.context.sounds.playSound("button");
                choose(k);
                break;
        }
        return true;
    });
}

// A null sign is skipped. The touch is split into tap and scroll as on the cards, so the map can
// also be dragged by a sign.
void LobbyScene::wireSign(qe::DisplayObject* sign, int step) {
    if (!sign) return;
    auto taken = std::make_shared<bool>(false);
    sign->addTouchListener([this, sign, step, taken](const qe::TouchEvent& e) {
        qe::Input& input = services_.app.input();
        switch (e.phase) {
            case qe::TouchPhase::Began:
                *taken = false;
                input.setFocus(sign, e.id);
                break;
            case qe::TouchPhase::Moved:
                if (!*taken && (std::fabs(e.x - e.xStart) > 1 || std::fabs(e.y - e.yStart) > 1)) {
                    *taken = true;
                    map_->scroll().takeOver(e);
                }
                break;
            case qe::TouchPhase::Ended:
            case qe::TouchPhase::Cancelled:
                input.setFocus(nullptr, e.id);
                if (!*taken) switchWorld(step);
                break;
        }
        return true;
    });
}

void LobbyScene::choose(std::size_t k) {
    // Being public, this can be called at any moment and with any index; a launch under way or a
    // scene already left must not start a second machine.
    if (left_ || launch_ || !map_ || k >= map_->cards().size()) return;
    const appinfo::LevelEntry& city = map_->cards()[k]->city();
    if (!cardOpens(city, level_)) {
        const AlertText a = lockedCityAlert(city);
        services_.context.alerts.showAlert(a.title, a.message, a.buttons);
        return;
    }
    services_.context.globals.appdata.prevPos_slot = map_->scroll().offset();
    // The machine's number counts from 1, so the card at index 2 launches number 3.
    launchMachine(scenes::MachineChoice{static_cast<int>(k + 1), worldIndex_, city});
}

void LobbyScene::chooseHighRoller() {
    if (left_ || launch_) return;
    const Globals& g = services_.context.globals;
    if (!g.appInfo) return;
    const appinfo::LevelEntry& vegas = g.appInfo->lasVegas;
    // An empty result means that the player may enter; otherwise it holds the alert to show, and
    // no launch is made.
    if (const auto refusal = highRollerRefusal(vegas, level_)) {
        services_.context.alerts.showAlert(refusal->title, refusal->message, refusal->buttons);
        return;
    }
    services_.context.sounds.playSound("button");
    services_.context.globals.appdata.prevPos_slot = map_ ? map_->scroll().offset() : 0;
    // The name stands where a city's choice carries its number.
    launchMachine(scenes::MachineChoice{std::string("Las Vegas"), worldIndex_, vegas});
}

void LobbyScene::launchMachine(scenes::MachineChoice choice) {
    // From here on launch_ is set, which blocks further choices and world switches. A refused
    // launch is therefore reset below, or the lobby would no longer react to them.
    launch_ = std::make_unique<scenes::MachineLaunch>(services_.context, std::move(choice), top_);
    launch_->beforeLeave = [this] { leave(""); };
    launch_->start();
    if (launch_->refused()) launch_.reset();  // the alert says why; another card may be chosen
}

void LobbyScene::switchWorld(int step) {
    if (left_ || launch_ || !services_.context.globals.appInfo) return;
    Globals& g = services_.context.globals;
    const int count = static_cast<int>(g.appInfo->worlds.size());
    const int target = worldIndex_ + step;
    // On world 5 of 5 the next sign gives target 6 and the alert; on world 1 the previous one
    // gives 0 and nothing happens.
    if (step > 0 && target > count) {
        const AlertText a = comingSoonAlert();
        services_.context.alerts.showAlert(a.title, a.message, a.buttons);
        return;
    }
    if (target < 1) return;
    // g.world is what the next create reads; the other fields go into the player record, which is
    // saved before the scene is left.
    g.world = target;
    g.appdata.world = target;
    g.appdata.prevPos_world = target;
    g.appdata.prevPos_slot = 0;
    services_.savePlayer();
    services_.context.sounds.playSound("button");
    leave("start");
}

// --- Keys ---------------------------------------------------------------------------------------

void LobbyScene::moveFocus(int step) {
    if (!map_) return;
    // Holds card indices, so locked cities are stepped over. Without a focus yet, a step forward
    // starts at the first open city and a step back at the last.
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < map_->cards().size(); ++k)
        if (cardOpens(map_->cards()[k]->city(), level_)) open.push_back(k);
    if (open.empty()) return;
    std::size_t at = 0;
    if (focus_) {
        const auto it = std::find(open.begin(), open.end(), *focus_);
        const auto i = static_cast<long>(it - open.begin());
        const long n = static_cast<long>(open.size());
        // The remainder of a negative number is negative in C++, hence the added n: with 4 open
        // cities, going back from 0 gives -1, then 3. A focus that isn't in the list starts again
        // at 0.
        at = static_cast<std::size_t>(it == open.end() ? 0 : ((i + step) % n + n) % n);
    } else if (step < 0) {
        at = open.size() - 1;
    }
    focus_ = open[at];
    // The ring goes round the card's art, and the map brings the card into view.
    const CityCard& card = *map_->cards()[*focus_];
    qe::RectF box;
    // The ring is 8 points larger than the art in each direction and set to the middle of its box.
    // Without bounds it keeps its former size and place.
    if (card.inner()->localBounds(box)) {
        ring_->width = box.w + 8;
        ring_->height = box.h + 8;
        ring_->x = card.group()->x + box.x + box.w / 2;
        ring_->y = card.group()->y + box.y + box.h / 2;
    }
    ring_->isVisible = true;
    map_->row()->toFront(ring_);
    map_->endIntro();
    map_->scroll().scrollTo(map_->offsetShowing(*focus_), 300, qe::easing::outQuad, services_.app.clock().nowMs());
}

bool LobbyScene::key(const qe::KeyEvent& e) {
    // The key listener stays until cleanUp, so keys that arrive after leaving are turned away
    // here.
    if (left_ || !map_) return false;
    const std::string& k = e.name;
    const bool down = e.phase == qe::KeyPhase::Down;
    // Only noted for Shift+Tab; returning false leaves the key to other listeners.
    if (k == "left shift" || k == "right shift" || k == "shift") {
        shift_ = down;
        return false;
    }
    if (k == "left" || k == "right") {
        const int dir = k == "left" ? -1 : 1;
        if (down) {
            held_ = dir;
            // Pushes at once, so that even a press shorter than a frame moves the map.
            map_->scroll().pushTowards(static_cast<float>(-dir) * kKeySpeed);
        } else if (held_ == dir) {
            held_ = 0;
        }
        return true;
    }
    // Releases matter just for Shift and the scroll keys handled above; everything below acts on
    // the press.
    if (!down) return false;
    if (k == "wheelup" || k == "wheelleft") map_->scroll().nudge(kWheelPush);
    else if (k == "wheeldown" || k == "wheelright") map_->scroll().nudge(-kWheelPush);
    else if (k == "tab") moveFocus(shift_ ? -1 : 1);
    else if (k == "down") moveFocus(1);
    else if (k == "up") moveFocus(-1);
    else if (k == "enter" || k == "keypad enter") {
        if (!focus_) return false;
        services_.context.sounds.playSound("button");
        choose(*focus_);
    } else if (k == "pageup") switchWorld(-1);
    else if (k == "pagedown") switchWorld(+1);
    else if (k == "s") settings_panel::openSettingsPanel(services_.context);
    else if (k == "escape") return controls_ && controls_->closeTopmost();
    else return false;
    return true;
}

// --- Leaving ------------------------------------------------------------------------------------

void LobbyScene::leave(const std::string& whatToLoad) {
    // Makes leaving happen once, whoever asks first; the flag also shuts choose, chooseHighRoller,
    // switchWorld and key.
    if (left_) return;
    left_ = true;
    qe::App& app = services_.app;
    if (frameListener_) app.removeFrameListener(frameListener_);
    frameListener_ = 0;
    held_ = 0;
    if (controls_) controls_->dropListeners();
    if (animator_) animator_->cancelAll();
    // These belong to the game's context rather than to the animator, so they need cancelling
    // separately.
    services_.context.timers.cancelAll();
    services_.context.transitions.cancelAll();
    if (view_) {
        // A transparent sheet that swallows touches until the next scene takes over. It allows for
        // the side margins: with px 44 it gets x -44 and width 568.
        qe::Rect* blocker = qe::newRect(*view_, -services_.context.globals.px, 0,
                                        480 + 2 * services_.context.globals.px, 320, qe::Color{0, 0, 0, 0});
        blocker->isHitTestable = true;
        blocker->addTouchListener([](const qe::TouchEvent&) { return true; });
    }
    services_.context.sounds.stopAllSounds();
    // A machine's launch moves to the loading scene itself.
    if (!whatToLoad.empty())
        scenes::gotoScene(services_.context, "loading", nlohmann::json{{"whatToLoad", whatToLoad}});
}

}  // namespace game::lobby
