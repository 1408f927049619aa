#pragma once
// The player's side of the slot scene: the bet level and its buttons, the coins, bet and win
// boxes, the spin button with its stop and autoplay faces and the autoplay loop, the
// out-of-coins window, the Double and Triple gamble buttons, the top-bar buttons (map, volume,
// leaderboard), the keyboard, and leaving the scene for the lobby or the next machine.
//
// Sections (one source file each):
//   slot_controls.cpp   building, listeners, keys, leaving, the next machine
//   bottom_boxes.cpp    coins, bet and win boxes; the bet buttons and the automatic drop
//   spin_control.cpp    the spin button handler, hold for autoplay, the autoplay loop
//   planned_autoplay.cpp autoplay on a plan from the autoplay menu: its count and stop rules
//   no_coins_window.cpp the out-of-coins window and its invite reward
//   gamble_buttons.cpp  Double and Triple and the correction of the coins after a gamble
//   top_buttons.cpp     map, volume and leaderboard buttons
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "game/celebrations/spec_win.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/bus/event_bus.h"
#include "game/slot/controls/counter.h"
#include "game/slot/autoplay/autoplay_rules.h"
#include "game/slot/controls/push_button.h"
#include "game/slot_rules/bet_ladder.h"

namespace game::slot {
class SlotScene;
}
namespace game::standins {
class Social;
}
namespace game::slot::autoplay {
class AutoplayMenu;
}

namespace game::slot::controls {

class Controls {
public:
    explicit Controls(SlotScene& scene);
    ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    SlotScene& scene;

    // --- Bottom boxes ---------------------------------------------------------------------------
    qe::Group* coinsGroup = nullptr;
    qe::Group* betGroup = nullptr;
    qe::Group* winSquareGroup = nullptr;
    std::unique_ptr<Counter> coinsAmount;
    std::unique_ptr<Counter> winAmount;
    qe::Text* betAmount = nullptr;
    PushButton* decreaseBtn = nullptr;
    PushButton* increaseBtn = nullptr;

    // --- Spin button group (`spinButton`) -------------------------------------------------------
    qe::Group* spinButton = nullptr;
    PushButton* spinBtn = nullptr;
    PushButton* stopBtn = nullptr;
    PushButton* autoplayBtn = nullptr;
    timers::TimerHandle timer;  // the pending hold timer or autoplay timer
    PushButton* autoplayMenuBtn = nullptr;  // the arrow on the spin button that opens the menu
    qe::Group* spinsLeftBadge = nullptr;    // the spins a plan has left, on the spin button

    // --- Gamble buttons -------------------------------------------------------------------------
    qe::Group* doubleGroup = nullptr;
    PushButton* doubleBtn = nullptr;
    PushButton* tripleBtn = nullptr;

    // --- Top-bar buttons ------------------------------------------------------------------------
    PushButton* mapButton = nullptr;
    PushButton* volumeOff = nullptr;
    PushButton* volumeOn = nullptr;
    PushButton* highscoreButton = nullptr;
    PushButton* settingsButton = nullptr;

    // --- The out-of-coins window (while open) ----------------------------------------------------
    qe::Handle<qe::Group> noCoinsGroup;
    qe::Handle<qe::DisplayObject> noCoinsBlocker;
    PushButton* shopButton = nullptr;
    PushButton* facebookButton = nullptr;
    qe::Rect* noCoinsClose = nullptr;

    // --- Hooks for parts built later (empty: skipped) -------------------------------------------
    // The coin store window, opened in the view (coins box, rubies box, the "shop" button).
    std::function<void()> openCoinStore;
    // A ruby flight of `rubies` rubies from a screen point (the spin start).
    std::function<void(float x, float y, int rubies)> rubyFlight;
    // Whether rubies are still flying (the map button waits for them).
    std::function<bool()> rubiesFlying;
    // The rubies counter: whether it is still counting, and showing the record's rubies at once.
    std::function<bool()> rubiesCounting;
    std::function<void()> finishRubiesCount;
    // A free spin of a moving-wilds bonus starts: every wild in the window becomes held.
    std::function<void()> holdWindowWilds;
    // The social network (invites from the out-of-coins window); start-up's when not set.
    standins::Social* social = nullptr;

    // --- Operations -----------------------------------------------------------------------------
    // The spin button handler for any of the three faces. `autoPlayEvent`: an autoplay spin.
    void spinHandler(ButtonPhase phase, bool autoPlayEvent = false);
    // The bet buttons: +1 (increase) or -1 (decrease), wrapping round.
    void changeBet(int direction);
    // The bet level in the bet box and on every ruby.
    void showBetLevel(int level);
    [[nodiscard]] slot_rules::BetRange betRange() const;
    [[nodiscard]] int betCap() const;
    // Shows exactly one face of the spin button.
    void showOnly(PushButton* face);
    [[nodiscard]] PushButton* visibleFace() const;
    void showGambleButtons(bool shown);
    void openGamble(const std::string& mode);
    void openNoCoinsWindow();
    void closeNoCoinsWindow(bool thenShop);
    // The map button (also Escape): back to the lobby when nothing is running.
    void mapPressed();
    void toggleVolume();
    void showLeaderboards();
    // Leaves the scene and goes to `name` with `params` (400 ms cross-fade).
    void leaveTo(const std::string& name, const nlohmann::json& params);
    // The current mode is a bonus of a wild feature ("sticking wilds", "moving wilds").
    [[nodiscard]] bool inWildBonus() const;
    [[nodiscard]] bool inMovingWildsBonus() const;
    // The spin control's side of a celebration request (autoplay flag, timer, the three faces).
    [[nodiscard]] specWin::SpinButtonRef celebrationSpinButton();
    // Shows the win box and the coins box at their targets now (a skipped win show); the
    // function does nothing once the controls are gone.
    [[nodiscard]] std::function<void()> countUpAtOnce();
    // --- Autoplay on a plan -----------------------------------------------------------------------
    // Opens the autoplay menu (the arrow, the key A) while the machine waits for a spin in the
    // regular mode; false when it can't open now.
    bool openAutoplayMenu();
    [[nodiscard]] autoplay::AutoplayMenu* autoplayMenu() const;
    // Starts autoplay on the plan: false (nothing starts) unless the machine waits for a spin
    // and the coins pay the stake.
    bool startPlannedAutoPlay(const autoplay::Plan& plan);
    // The plan being played (nothing during the endless autoplay or none), and why the last one ended.
    [[nodiscard]] const std::optional<autoplay::Session>& session() const { return session_; }
    [[nodiscard]] autoplay::StopReason lastStop() const { return lastStop_; }

    // Takes away the controls' own listeners (keys and events): the scene is being left.
    void removeListeners();

    [[nodiscard]] bool gambleOpen() const { return gambleListener_.id() != 0; }
    [[nodiscard]] bool autoPlayListening() const { return autoPlayListener_.id() != 0; }

private:
    void buildBoxes();
    void buildSpinButton();
    void buildGambleButtons();
    void buildTopButtons();
    void addListeners();
    void startAutoPlay();
    void beginAutoPlay();
    void autoPlayDue();
    void endSession(autoplay::StopReason reason);
    void autoPlayCancelled();
    void featureEnded();
    void resumeSession();
    void showSpinsLeft();
    void buildAutoplayControls();
    [[nodiscard]] bool idleForSpin() const;
    void release(bool autoPlayEvent);
    bool startPaidSpin();
    void evaluationFinished();
    void gambleFinished(const nlohmann::json& event, double staked);
    void inviteFriends();
    void inviteAnswered(const std::string& response);
    bool key(const std::string& name, bool down);
    // Whether a touch at the centre of `button` would reach it (nothing covers it).
    [[nodiscard]] bool reachable(const PushButton* button) const;

    int keyListener_ = 0;
    creator::Subscription coinsListener_;
    creator::Subscription nextSlotListener_;
    creator::Subscription autoPlayListener_;
    creator::Subscription cancelAutoPlayListener_;
    creator::Subscription gambleListener_;
    creator::Subscription featureEndListener_;
    std::optional<autoplay::Session> session_;
    autoplay::StopReason lastStop_ = autoplay::StopReason::None;
    autoplay::StopReason pendingStop_ = autoplay::StopReason::None;  // the plan ends before its next spin
    bool featureWon_ = false;  // the spin being evaluated won a feature
    std::unique_ptr<autoplay::AutoplayMenu> menu_;
    qe::Handle<qe::DisplayObject> spinsLeftText_;
    bool spaceDown_ = false;
    bool left_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The controls of a scene (the scene owns them), or nullptr.
[[nodiscard]] Controls* controlsOf(SlotScene& scene);

}  // namespace game::slot::controls
