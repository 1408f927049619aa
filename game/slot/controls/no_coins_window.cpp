// The out-of-coins window: it drops in when no bet level of the machine is affordable and offers
// the coin store and an invite that pays 200 coins per new friend.
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/audio/sounds.h"
#include "game/core/boot/boot.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/settings/settings.h"
#include "game/core/standins/social.h"
#include "game/core/ui/display_ops.h"
#include "game/slot/controls/controls.h"
#include "game/slot/slot_scene.h"

namespace game::slot::controls {

namespace {
constexpr float kPictureX = 260, kPictureY = 160;  // 20 points right of the screen centre
constexpr float kPictureW = 329, kPictureH = 197;
constexpr float kButtonW = 277, kButtonH = 58;
constexpr double kInviteReward = 200;

// Above the screen: the group's content ends at y 0.
float offScreenY() { return -(kPictureY + kPictureH / 2); }
}  // namespace

void Controls::openNoCoinsWindow() {
    // The handle is emptied only when the closing slide ends, so a call during that slide opens
    // nothing.
    if (noCoinsGroup || !scene.view()) return;
    // The blocker enters the view before the window's group, which keeps the window in front of it
    // and able to take touches.
    if (qe::Rect* blocker = creator::makePreventTouch(scene.context().screen)) {
        scene.view()->adopt(blocker);
        noCoinsBlocker = blocker->handle();
    }
    qe::Group* group = qe::newGroup(*scene.view());
    noCoinsGroup = group->groupHandle();
    qe::Image* picture = qe::newImage(*group, "nocoins.png", kPictureW, kPictureH);
    picture->x = kPictureX;
    picture->y = kPictureY;
    const float top = kPictureY - kPictureH / 2;
    // The picture's top is 160 - 98.5 = 61.5, so the two buttons are centred at y 140.5 and 206.5.
    // At 58 high they leave 8 points between them.
    shopButton = newPushButton(scene.context().services.input, *group, "shop", "invisimg.png", "inviteHighlight.png",
                               kPictureX, top + 79, kButtonW, kButtonH);
    facebookButton = newPushButton(scene.context().services.input, *group, "facebook", "invisimg.png",
                                   "inviteHighlight.png", kPictureX, top + 145, kButtonW, kButtonH);
    for (PushButton* b : {shopButton, facebookButton}) {
        b->onEvent = [this](PushButton& button, ButtonPhase phase) {
            if (phase != ButtonPhase::Release) return;
            scene.context().sounds.playSound("button");
            if (button.id == "shop") closeNoCoinsWindow(true);
            else inviteFriends();
        };
    }
    noCoinsClose = qe::newRect(*group, kPictureX + kPictureW / 2 - 40, top, 40, 40);
    // Not drawn, yet still touchable through isHitTestable, which has to be set separately because
    // the rectangle is invisible.
    noCoinsClose->isVisible = false;
    noCoinsClose->isHitTestable = true;
    noCoinsClose->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
            scene.context().sounds.playSound("button");
            closeNoCoinsWindow(false);
        }
        return true;
    });

    // The children keep their final positions and only the group moves. It starts at -(160 + 98.5)
    // = -258.5, which puts the picture's bottom edge at y 0, and slides to 0.
    group->y = offScreenY();
    qe::TweenParams p;
    p.y = 0;
    p.durationMs = 700;
    p.easing = qe::easing::outBounce;
    scene.context().transitions.to(group, p);
}

// Input is switched off at once, but the objects live until the 400 ms slide completes. The group,
// the blocker and the member pointers are then dropped together, so the machine stays covered
// during the slide.
void Controls::closeNoCoinsWindow(bool thenShop) {
    qe::Group* group = noCoinsGroup.get();
    if (!group || group->isRemoved()) return;
    // Closing twice (two quick touches) runs one closing.
    for (PushButton* b : {shopButton, facebookButton})
        if (b) b->onEvent = nullptr;
    if (noCoinsClose) noCoinsClose->isHitTestable = false;
    qe::TweenParams p;
    p.y = offScreenY();
    p.durationMs = 400;
    p.easing = qe::easing::outQuad;
    // The slide can outlast the controls. The weak pointer expires with them, and the callback
    // tests it before touching any member.
    std::weak_ptr<bool> alive = alive_;
    p.onComplete = [this, alive, thenShop](qe::DisplayObject*) {
        if (alive.expired()) return;
        creator::deleteObject(noCoinsBlocker);
        qe::Handle<qe::Group> g = noCoinsGroup;
        creator::deleteObject(g);
        noCoinsGroup = {};
        // These plain pointers refer to children of the group just deleted, so they must not
        // outlive it.
        shopButton = facebookButton = nullptr;
        noCoinsClose = nullptr;
        // The store opens last, after the window and its blocker are gone.
        if (thenShop && openCoinStore) openCoinStore();
    };
    scene.context().transitions.to(group, p);
}

// Runs in two steps: a login, then the request dialog once the login reports success. An error or
// a cancelled step ends the invite without a reward, and the window stays open either way.
void Controls::inviteFriends() {
    standins::Social* network = social ? social : &scene.context().services.social;
    // Both answers arrive later, perhaps after the scene was left, so each callback checks this
    // before using the controls.
    std::weak_ptr<bool> alive = alive_;
    network->login(scene.context().settings.facebookID, {"publish_actions"},
                   [this, alive, network](const standins::SocialEvent& e) {
                       if (alive.expired() || e.type != "session" || e.phase != "login" || e.isError) return;
                       // Title "Try this game!", message "Hey I just found this game!", filter "app_non_users".
                       network->showDialog("apprequests", [this, alive](const standins::SocialEvent& d) {
                           if (alive.expired() || d.type != "dialog" || d.phase != "completed" || d.isError) return;
                           inviteAnswered(d.response);
                       });
                   });
}

void Controls::inviteAnswered(const std::string& response) {
    // The friend's id is whatever follows the last "=": "request=7&to=42" gives "42". One answer
    // therefore pays for one friend at most, and an answer ending in "=" pays nothing.
    const auto eq = response.rfind('=');
    if (eq == std::string::npos) return;  // no friend named: nothing to pay
    const std::string friendId = response.substr(eq + 1);
    if (friendId.empty()) return;
    auto& g = scene.context().globals;
    if (g.appinfo.invitedFacebookFriends.count(friendId)) return;  // each friend pays once
    // The friend is recorded and handed to the saves before the coins are added, so a repeated
    // answer for the same id stops at the test above.
    g.appinfo.invitedFacebookFriends[friendId] = true;
    scene.context().saves.updateAppData(g.appinfo);
    scene.context().wallet.addCoins(wallet::Reason::InviteReward, kInviteReward);
}

}  // namespace game::slot::controls
