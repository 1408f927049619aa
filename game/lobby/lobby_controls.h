#pragma once
// The controls around the map: the level box (rubies, level, bar), the coin box that counts on
// "coinsAmountUpdate", the buy button, the invite buttons and their drop-down menu, the top-left
// row (other apps, sound, leaderboards, social toggle, the high-roller logo), the bonus
// tutorial of a new player and the hook through which the announcement is checked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/render/surface_prefetch.h"
#include "game/core/bus/event_bus.h"
#include "game/core/levels/fill_bar.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/stroke_text.h"
#include "game/lobby/animator.h"
#include "game/lobby/lobby_services.h"
#include "game/lobby/rules/coin_count.h"

namespace game::lobby {

class BonusBar;

class LobbyControls {
public:
    // `level`: the player's level as the lobby was made.
    LobbyControls(qe::Group& overlay, qe::Group& top, LobbyServices& services, Animator& animator, BonusBar& bar,
                  int level, bool firstLobby);
    ~LobbyControls();
    LobbyControls(const LobbyControls&) = delete;
    LobbyControls& operator=(const LobbyControls&) = delete;

    // The pictures the controls decode ahead as they are made (names as images take them).
    [[nodiscard]] static std::vector<std::string> firstPictures(const Globals& g, bool firstLobby);

    // Once the lobby is on screen: the level bar runs to the rubies.
    void shown();

    // The high roller's button was released (the lobby chooses the machine when it opens).
    std::function<void()> onHighRoller;

    void openInviteMenu();
    void closeInviteMenu();
    void invite(const std::string& choice);  // "facebook", "email", "sms"
    void toggleSound();
    void toggleSocial();
    void otherApps();
    void buy();
    // Removes the controls' event listeners (leaving, or going).
    void dropListeners();
    // Escape: closes the invite menu. True when something was closed.
    bool closeTopmost();

    [[nodiscard]] qe::Text* coinsText() const { return coinsText_; }
    [[nodiscard]] double shownCoins() const { return count_.shown(); }
    [[nodiscard]] qe::Group* inviteMenu() const { return menu_.get(); }
    [[nodiscard]] qe::Image* tutorial() const { return static_cast<qe::Image*>(tutorial_.get()); }
    [[nodiscard]] creator::PushButton* soundOnButton() const { return soundOn_; }
    [[nodiscard]] creator::PushButton* soundOffButton() const { return soundOff_; }
    [[nodiscard]] creator::PushButton* optinButton() const { return optin_; }
    [[nodiscard]] creator::PushButton* optoutButton() const { return optout_; }
    [[nodiscard]] qe::Group* topRow() const { return row_; }
    [[nodiscard]] qe::Image* vegasLogo() const { return logo_; }
    [[nodiscard]] qe::Image* vegasBack() const { return logoBack_; }
    [[nodiscard]] qe::Rect* vegasButton() const { return vegasButton_; }

private:
    void buildLevelBox(qe::Group& overlay, int level);
    void buildCoinBox(qe::Group& overlay);
    void buildInvite(qe::Group& overlay);
    void buildTopRow(qe::Group& overlay);
    void flipInvite(bool firstShown);
    void flipLogo(bool logoShown);
    void onCoins(nlohmann::json& event);
    void showTutorial();
    void closeTutorial();
    void showSocial(bool on);

    qe::Group& top_;
    LobbyServices& services_;
    Animator& animator_;
    BonusBar& bar_;
    int pay_ = 500;  // P at the lobby's level
    bool firstLobby_ = false;
    std::unique_ptr<creator::FillBar> levelBar_;
    creator::StrokeText* rubies_ = nullptr;
    qe::Text* coinsText_ = nullptr;
    CoinCount count_;
    qe::TimerHandle countTimer_;
    creator::PushButton* invite1_ = nullptr;
    creator::PushButton* invite2_ = nullptr;
    qe::Handle<qe::Group> menu_;
    qe::Handle<qe::DisplayObject> catcher_, menuBlocker_;
    qe::TweenHandle menuDrop_;
    qe::Group* row_ = nullptr;
    creator::PushButton* soundOn_ = nullptr;
    creator::PushButton* soundOff_ = nullptr;
    creator::PushButton* optin_ = nullptr;
    creator::PushButton* optout_ = nullptr;
    qe::Image* logo_ = nullptr;
    qe::Image* logoBack_ = nullptr;
    qe::Rect* vegasButton_ = nullptr;
    qe::Handle<qe::DisplayObject> tutorial_, tutorialBlocker_;
    qe::TimerHandle tutorialTimer_;  // until the tutorial's picture fades in
    creator::Subscription coinsListener_, tutorialListener_, alertListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The tutorial's picture decoding ahead on a worker; goes first, giving it up.
    qe::SurfacePrefetch prefetch_{1};
};

}  // namespace game::lobby
