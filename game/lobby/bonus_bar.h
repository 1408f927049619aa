#pragma once
// The free bonus chest's bar at the bottom right of the lobby: "Checking" until the game server
// has told its time, then the countdown to the next chest, then the glowing collect bar; a touch
// on it collects: the server's time again, the chest's coins, the time of the next chest in the
// player record and a local notification for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/sprite.h"
#include "game/core/ui/stroke_text.h"
#include "game/lobby/animator.h"
#include "game/lobby/lobby_services.h"
#include "game/lobby/rules/chest_rules.h"

namespace game::lobby {

class ScrollView;

class BonusBar {
public:
    // `receiveAmount` and `collectTime` (s) as they were when the lobby was made.
    BonusBar(qe::Group& overlay, LobbyServices& services, Animator& animator, ScrollView* scroll, double receiveAmount,
             double collectTime);
    ~BonusBar();
    BonusBar(const BonusBar&) = delete;
    BonusBar& operator=(const BonusBar&) = delete;

    // The pictures a new bar shows, for decoding them ahead of it.
    [[nodiscard]] static std::vector<std::string> firstPictures();

    // Sends the first "getBonusChestTime" (1 ms later).
    void start();
    // A collection, as a touch on the collect bar starts it. False when there is nothing to collect.
    bool collect();

    enum class State { Checking, CountingDown, Collectable, Collecting };
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] qe::Group* group() const { return group_; }
    [[nodiscard]] qe::Image* picture() const { return picture_; }
    [[nodiscard]] const std::string& pictureName() const { return pictureName_; }
    [[nodiscard]] qe::Image* shine() const { return shine_; }
    [[nodiscard]] creator::StrokeText* label() const { return label_; }
    [[nodiscard]] qe::Sprite* spinner() const { return spinner_; }
    [[nodiscard]] double serverTime() const { return serverTime_; }

    // Runs when a collection starts (the tutorial closes on it), before anything is requested.
    std::function<void()> onCollectStart;

private:
    void setPicture(const std::string& name);
    void breathe(bool grow);
    void firstAnswer(std::optional<std::string> body);
    void startCountdown();
    void show(int tick);
    void showCollect();
    void collected(int request, std::optional<std::string> body);
    bool touch(const qe::TouchEvent& e);

    LobbyServices& services_;
    Animator& animator_;
    ScrollView* scroll_;
    double receiveAmount_, collectTime_;
    qe::Group* group_ = nullptr;
    qe::Image* picture_ = nullptr;
    qe::Image* shine_ = nullptr;
    std::string pictureName_;
    creator::StrokeText* label_ = nullptr;
    qe::Sprite* spinner_ = nullptr;
    qe::TweenHandle pulse_;
    bool pulsing_ = true;
    qe::TimerHandle countdown_;
    double serverTime_ = 0;  // T
    State state_ = State::Checking;
    int request_ = 0;  // the collection whose answer may pay
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::lobby
