/*
 * Runs the lobby's free chest as a small state machine: it asks for the server time, counts down,
 * offers the chest and pays after a second server answer. start() sends the first request,
 * showCollect() opens the chest, and collect() and collected() handle the payment, which starts
 * the next countdown. The countdown is fed the server's time and a tick count. An answer may
 * arrive after the bar is gone, so the request callbacks hold alive_ weakly and do nothing once it
 * has expired.
 */
#include "game/lobby/bonus_bar.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/context/context.h"
#include "game/core/standins/push.h"
#include "game/core/ui/pictures.h"
#include "game/lobby/scroll_view.h"

namespace game::lobby {

namespace {
constexpr float kWidth = 135, kHeight = 66;
constexpr const char* kPlain = "bonusbar.png";
constexpr const char* kShine = "bonusbar_shine.png";
constexpr const char* kCollect = "bonusbar_collect.png";
}  // namespace

BonusBar::BonusBar(qe::Group& overlay, LobbyServices& services, Animator& animator, ScrollView* scroll,
                   double receiveAmount, double collectTime)
    : services_(services),
      animator_(animator),
      scroll_(scroll),
      receiveAmount_(receiveAmount),
      collectTime_(collectTime) {
    const float px = services_.context.globals.px;
    group_ = qe::newGroup(overlay);
    // With px = 44 the centre lies at x 462 and the group starts at 394.5.
    group_->x = 418 + px - kWidth / 2;  // centred at (418 + px, 288)
    group_->y = 288 - kHeight / 2;
    setPicture(kPlain);
    label_ = creator::newStrokeText(*group_, "Checking", 101, 20, creator::fontPath("DejaVuSans-Bold"), 11,
                                    qe::Color{255, 255, 255, 255}, qe::Color{0, 0, 0, 50}, 1, 9);
    for (qe::Text* t : label_->texts) t->anchorY = 0;
    // "Checking" pulses until the first answer.
    auto pulse = std::make_shared<std::function<void(bool)>>();
    // A strong self-capture would form a cycle that keeps the function alive for good.
    std::weak_ptr<std::function<void(bool)>> weak = pulse;  // the pending tween holds it
    *pulse = [this, weak](bool down) {
        auto self = weak.lock();
        if (!self || !pulsing_) return;
        qe::TweenParams p;
        p.alpha = down ? 0.4f : 1.0f;
        p.durationMs = 600;
        p.easing = qe::easing::inOutQuad;
        // Each 600 ms half starts the opposite one, so the label goes to 0.4 and back to 1 in 1200
        // ms.
        p.onComplete = [self, down](qe::DisplayObject*) { (*self)(!down); };
        pulse_ = animator_.to(label_, std::move(p));
    };
    (*pulse)(true);
}

// The request callbacks test whether alive_ has expired, not the value it holds, so they must not
// keep a shared copy of it.
BonusBar::~BonusBar() { *alive_ = false; }

void BonusBar::start() {
    // The short delay sends the request from a timer, not from inside the caller's own call to
    // start().
    animator_.after(1, [this](int) {
        std::weak_ptr<bool> alive = alive_;
        services_.requestChestTime([this, alive](std::optional<std::string> body) {
            if (!alive.expired()) firstAnswer(std::move(body));
        });
    });
}

std::vector<std::string> BonusBar::firstPictures() { return {kPlain, kShine}; }

void BonusBar::setPicture(const std::string& name) {
    if (picture_) picture_->removeSelf();
    if (shine_) shine_->removeSelf();
    pictureName_ = name;
    picture_ = qe::newImageAt(*group_, name, 0, 0, kWidth, kHeight);
    // The listener belongs to the image, so each new picture needs its own.
    picture_->addTouchListener([this](const qe::TouchEvent& e) { return touch(e); });
    shine_ = qe::newImage(*group_, kShine, 234, 234);
    shine_->x = kWidth / 2 + 15;
    shine_->y = kHeight / 2 + 1;
    shine_->xScale = shine_->yScale = 0.5f;
    shine_->isVisible = name == kCollect;
    if (shine_->isVisible) breathe(true);
    // The order matters: the shine is sent back last and so ends up behind the picture, and both
    // lie below the label.
    group_->toBack(picture_);
    group_->toBack(shine_);
}

void BonusBar::breathe(bool grow) {
    qe::Image* shine = shine_;
    qe::TweenParams p;
    p.xScale = p.yScale = grow ? 1.4f : 0.5f;
    // Each half turns 90 degrees further the same way, so a full turn takes four halves, or 16
    // seconds.
    p.rotation = shine->rotation - 90;
    p.durationMs = 4000;
    p.easing = qe::easing::inOutQuad;
    p.onComplete = [this, grow, shine](qe::DisplayObject*) {
        // setPicture() replaces shine_, so a completion for the old image ends its chain here
        // instead of starting a second one on the new image.
        if (shine_ == shine) breathe(!grow);
    };
    animator_.to(shine, std::move(p));
}

void BonusBar::firstAnswer(std::optional<std::string> body) {
    if (!body) return;  // no connection: "Checking" goes on; the request's alert tells why
    const auto t = parseServerTime(*body);
    if (!t) {
        qe::log::warn("lobby: getBonusChestTime answered \"" + body->substr(0, 40) +
                      "\", not a time; the chest keeps checking");
        return;
    }
    serverTime_ = *t;
    animator_.after(1000, [this](int) {
        // Cleared before the cancel, so that no completion can start another half.
        pulsing_ = false;
        animator_.cancel(pulse_);
        // The pulse can stop anywhere between 0.4 and 1, so full opacity is set by hand.
        label_->alpha = 1;
    });
    startCountdown();
    // Reached only with a valid time; a missing or unreadable answer dispatches nothing here.
    services_.context.bus.dispatchEvent("showTutorial");
}

// Cancels the old timer first, so that two countdowns cannot drive one label. show(0) must come
// last: the chest may be due at once, and showCollect() then has to find the new timer in
// countdown_ to cancel it. In the other order the timer would start afterwards and run on.
void BonusBar::startCountdown() {
    animator_.cancel(countdown_);
    state_ = State::CountingDown;
    countdown_ = animator_.after(
        1000, [this](int n) { show(n); }, 0);
    show(0);
}

// Passes the ticks since serverTime_ was received, where 0 is the immediate call from
// startCountdown(), instead of counting down a stored remainder.
void BonusBar::show(int tick) {
    const ChestValue v = chestValue(services_.context.globals.appdata.bonus, serverTime_, tick);
    if (v.collect) {
        showCollect();
        return;
    }
    label_->setText(formatCountdown(v.remaining));
}

void BonusBar::showCollect() {
    animator_.cancel(countdown_);
    Globals* g = &services_.context.globals;
    // `bonus` holds either a time or a text. The record is saved only when it has to change to
    // "Collect", so a chest that was already waiting causes no save.
    if (!std::holds_alternative<std::string>(g->appdata.bonus) ||
        std::get<std::string>(g->appdata.bonus) != "Collect") {
        if (std::holds_alternative<std::string>(g->appdata.bonus))
            qe::log::warn("lobby: the player's bonus \"" + std::get<std::string>(g->appdata.bonus) +
                          "\" is neither \"Collect\" nor a time; a chest is waiting");
        g->appdata.bonus = std::string("Collect");
        services_.savePlayer();
    }
    state_ = State::Collectable;
    setPicture(kCollect);
    label_->setText("");
}

bool BonusBar::touch(const qe::TouchEvent& e) {
    qe::Input* input = &services_.app.input();
    switch (e.phase) {
        case qe::TouchPhase::Began:
            if (input) input->setFocus(picture_, e.id);
            // Collection starts when the finger lands, not on release; in other states the call
            // returns false and changes nothing.
            collect();
            break;
        case qe::TouchPhase::Moved:
            // Moving more than one point in x or y hands the touch to the scroll view, so the
            // lobby can be dragged from the bar; smaller jitter keeps the focus here.
            if (scroll_ && (std::abs(e.x - e.xStart) > 1 || std::abs(e.y - e.yStart) > 1)) scroll_->takeOver(e);
            else if (input) input->setFocus(picture_, e.id);
            break;
        case qe::TouchPhase::Ended:
        case qe::TouchPhase::Cancelled:
            if (input) input->setFocus(nullptr, e.id);
            break;
    }
    return true;
}

bool BonusBar::collect() {
    // Once the state is Collecting, further touches end here, so one chest sends one request at a
    // time.
    if (state_ != State::Collectable || pictureName_ != kCollect) return false;
    if (onCollectStart) onCollectStart();
    state_ = State::Collecting;
    // The x works out as 67.5 + 15 + 17 = 99.5, near the label's 101.
    spinner_ = creator::makeSprite(*group_, shine_->x + 17, 27, 0.6f, 0.6f);
    setPicture(kPlain);
    group_->toFront(spinner_);
    // The number lets collected() tell this request's answer from a late one to an earlier
    // request.
    const int request = ++request_;
    std::weak_ptr<bool> alive = alive_;
    services_.requestChestTime([this, alive, request](std::optional<std::string> body) {
        if (!alive.expired()) collected(request, std::move(body));
    });
    return true;
}

void BonusBar::collected(int request, std::optional<std::string> body) {
    // One answer pays one collection: a late or repeated answer finds nothing to pay.
    if (request != request_ || state_ != State::Collecting) return;
    if (spinner_) spinner_->removeSelf();
    spinner_ = nullptr;
    const auto t = body ? parseServerTime(*body) : std::nullopt;
    if (!t) {
        // A missing body is not logged here, but it reopens the chest just like an unreadable one.
        if (body)
            qe::log::warn("lobby: getBonusChestTime answered \"" + body->substr(0, 40) +
                          "\", not a time; nothing paid");
        // The chest is offered again; nothing was paid.
        state_ = State::Collectable;
        setPicture(kCollect);
        return;
    }
    // Set before addCoins(), whose save then writes the coins and the next chest time together;
    // the other way round, the file could hold the payment with the chest still open. With *t =
    // 1000 and collectTime_ = 3600 the next chest is due at 4600.
    services_.context.globals.appdata.bonus = *t + collectTime_;
    services_.context.wallet.addCoins(wallet::Reason::Chest, receiveAmount_);  // saves the record with `bonus`
    // The ticks restart from 0 in startCountdown(), so their base must be this newer time.
    serverTime_ = *t;
    startCountdown();
    // Uses the same span as the new countdown, so the reminder matches the next chest.
    services_.context.services.push.scheduleLocal(collectTime_, "Collect your free bonus!", 1);
}

}  // namespace game::lobby
