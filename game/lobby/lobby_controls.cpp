/*
 * Builds the controls that lie around the lobby's map and answers their touches: ruby and coin
 * boxes, invite button and menu, the top row and the bonus tutorial. The permanent controls go
 * into the overlay group once, while the invite menu and the tutorial are put into top_ when
 * needed, with full-screen rects that hold back touches. Bus events drive the coin count and the
 * tutorial, and closing the tutorial sends the "showAlert" that a returning player gets right
 * after construction. Handles to menu, blockers and timers double as state: an empty one means
 * that piece isn't open. Logins and alerts can answer after the lobby is gone, so their callbacks
 * check alive_ before using the controls.
 */
#include "game/lobby/lobby_controls.h"

#include <cmath>

#include "codec/number.h"
#include "codec/url.h"
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/display/resources.h"
#include "engine/input/input.h"
#include "game/celebrations/level_up_rules.h"
#include "game/core/boot/boot.h"
#include "game/core/context/context.h"
#include "game/core/settings/panel/settings_panel.h"
#include "game/core/ui/strings.h"
#include "game/lobby/bonus_bar.h"

namespace game::lobby {

namespace {

const std::string kBold = "DejaVuSans-Bold";
constexpr const char* kTutorialPicture = "tutorial_bonus.png";
constexpr double kTutorialDelayMs = 1000;  // before the tutorial fades in
const qe::Color kWhite{255, 255, 255, 255};

// `px` is the extra width on each side of the 480-wide stage: with 44 the rect runs from -44 and
// is 568 wide. It is fully transparent, so it has to be marked hit-testable to take touches.
qe::Rect* fullScreen(qe::Group& parent, float px) {
    qe::Rect* r = qe::newRect(parent, -px, 0, 480 + 2 * px, 320, qe::Color{0, 0, 0, 0});
    r->isHitTestable = true;
    return r;
}

std::string whole(double v) { return creator::indentString(std::floor(v)); }

}  // namespace

LobbyControls::LobbyControls(qe::Group& overlay, qe::Group& top, LobbyServices& services, Animator& animator,
                             BonusBar& bar, int level, bool firstLobby)
    : top_(top),
      services_(services),
      animator_(animator),
      bar_(bar),
      pay_(specWin::socialLevelPay(level)),
      firstLobby_(firstLobby) {
    buildLevelBox(overlay, level);
    buildCoinBox(overlay);
    buildInvite(overlay);
    buildTopRow(overlay);

    Globals& g = services_.context.globals;
    creator::EventBus& bus = services_.context.bus;
    // Subscribed after the boxes are built, because onCoins() writes to coinsText_ and continues
    // from count_, both set up in buildCoinBox().
    coinsListener_ = bus.subscribe("coinsAmountUpdate", [this](nlohmann::json& e) { onCoins(e); });
    alertListener_ = bus.subscribe("showAlert", [this](nlohmann::json&) {
        alertListener_.reset();  // once per lobby
        if (services_.hooks.checkAnnouncement) services_.hooks.checkAnnouncement();
    });
    // Only a first lobby with the tutorial still unseen listens for it. There "showAlert" waits
    // for closeTutorial(); once the tutorial has been seen, the timer below sends it instead.
    if (firstLobby && !g.appdata.has_seen_tutorial)
        tutorialListener_ = bus.subscribe("showTutorial", [this](nlohmann::json&) { showTutorial(); });
    for (const std::string& picture : firstPictures(g, firstLobby)) prefetch_.add(qe::pictureFile(picture));
    bar_.onCollectStart = [this] { closeTutorial(); };
    if (firstLobby && g.appdata.has_seen_tutorial) {
        // After the controls are up, so the announcement lies over them.
        animator_.after(0, [this](int) { services_.context.bus.dispatchEvent("showAlert"); });
    }
}

std::vector<std::string> LobbyControls::firstPictures(const Globals& g, bool firstLobby) {
    // A new player's bar offers its bonus, so the tutorial shows once the chest answers: its
    // picture decodes meanwhile.
    if (firstLobby && !g.appdata.has_seen_tutorial) return {kTutorialPicture};
    return {};
}

LobbyControls::~LobbyControls() {
    *alive_ = false;
    // The handlers capture `this`, so no bus event may reach them once the controls go away.
    dropListeners();
}

void LobbyControls::dropListeners() {
    coinsListener_.reset();
    alertListener_.reset();
    tutorialListener_.reset();
}

// --- Level box and coin box -------------------------------------------------------------------

void LobbyControls::buildLevelBox(qe::Group& overlay, int level) {
    const Globals& g = services_.context.globals;
    qe::Group* box = qe::newGroup(overlay);
    box->x = -g.px;
    // The box is as high as its picture, 48, so it sits flush with the bottom of the 320-high
    // stage.
    box->y = 320 - 48;
    qe::Rect* back = qe::newRect(*box, 5, 5, 120, 38, qe::Color{0, 0, 0, 200});
    (void)back;
    qe::Image* frame = qe::newImageAt(*box, "rubysbg.png", 0, 0, 130, 48);
    levelBar_ = creator::makeFillBar(services_.context, frame);
    // makeFillBar() may give no bar, and shown() makes the same check. Index 1 works because the
    // black back is child 0.
    if (levelBar_) box->adopt(levelBar_->rect(), 1);  // between the black back and the picture
    frame->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) buy();
        return true;
    });
    rubies_ = creator::newStrokeText(*box, whole(g.appdata.rubys), 39, 34, creator::fontPath(kBold), 11, kWhite,
                                     qe::Color{0, 0, 0, 70}, 1, 9);
    // The label is made of several texts; all are anchored at the left so that they stay aligned
    // and longer numbers grow to the right.
    for (qe::Text* t : rubies_->texts) t->anchorX = 0;
    qe::Text* levelText = qe::newText(*box, "Level " + std::to_string(level), 66, 7, creator::fontPath(kBold), 10);
    levelText->anchorY = 0;
}

void LobbyControls::shown() {
    // Only the bar moves here; the ruby number beside it keeps the value it was built with.
    if (levelBar_) levelBar_->update(services_.context.globals.appdata.rubys, "animate");
}

void LobbyControls::buildCoinBox(qe::Group& overlay) {
    const Globals& g = services_.context.globals;
    qe::Group* box = qe::newGroup(overlay);
    box->x = 240;
    box->y = 298;
    qe::newImage(*box, "credits.png", 83, 33);
    coinsText_ = qe::newText(*box, whole(g.appdata.coins), 0, -16.5f + 6, creator::fontPath(kBold), 12);
    coinsText_->anchorY = 0;
    // Start and target are equal, so nothing is left to count, and the first onCoins() has a
    // correct target to continue from.
    count_ = CoinCount(g.appdata.coins, g.appdata.coins);

    const bool wide = g.isiPhone5;
    const float w = wide ? 93 : 63;
    const std::string suffix = g.imgSuff;
    creator::PushButton* buyButton =
        creator::newPushButton(services_.app.input(), overlay, "buy", "buycredits" + suffix + ".png",
                               "buycredits-over" + suffix + ".png", 0, 298, w, 28);
    // The level box starts at -px and is 130 wide; the button's left edge comes 3 after it plus a
    // share of px. With px 44 and w 93 that edge is at about 96 and the centre at about 142.5.
    buyButton->x = -g.px + 130 + 3 + 0.159f * g.px + w / 2;  // its left edge there
    buyButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase phase) {
        if (phase == creator::ButtonPhase::Release) buy();
    };
}

// Shared by the level box and the buy button. The store opener is optional; without it only the
// click sounds.
void LobbyControls::buy() {
    services_.context.sounds.playSound("button");
    if (services_.context.openCoinStore) services_.context.openCoinStore();
}

void LobbyControls::onCoins(nlohmann::json& e) {
    // An event without a readable number in "str" is dropped before anything changes, so a running
    // count goes on undisturbed.
    if (!e.contains("str")) return;
    const auto target = codec::toNumber(e["str"]);
    if (!target) return;
    // An earlier count first jumps to its target.
    animator_.cancel(countTimer_);
    // If a count from 1000 to 1500 is running and 2000 arrives, the label jumps to 1500 and then
    // counts on to 2000; without "animate" it goes to 2000 at once.
    coinsText_->setText(whole(count_.target()));
    const bool animate = e.value("animate", std::string()) == "animate";
    if (!animate) {
        count_ = CoinCount(*target, *target);
        coinsText_->setText(whole(*target));
        return;
    }
    count_ = CoinCount(count_.target(), *target);
    // The last argument, 0, keeps the timer repeating, so the callback has to cancel it when the
    // count is done.
    countTimer_ = animator_.after(
        1,
        [this](int) {
            sounds::Sounds& sounds = services_.context.sounds;
            // The sound is for rising amounts only, and it isn't started again while it still
            // plays, as this runs on every tick.
            if (count_.step() > 0 && !sounds.sounds()["coins_increase"].isPlaying) sounds.playSound("coins_increase");
            coinsText_->setText(whole(count_.tick()));
            if (count_.done()) animator_.cancel(countTimer_);
        },
        0);
}

// --- Invite buttons and menu ------------------------------------------------------------------

void LobbyControls::buildInvite(qe::Group& overlay) {
    const float px = services_.context.globals.px;
    const float barX = 418 + px, barY = 288;
    qe::Group* group = qe::newGroup(overlay);
    // The final 33 is half the button's width, turning a right edge into a centre. With px 0 the
    // group lies at 319.4, with px 44 at about 340.5, so it follows a little under half of the
    // extra width.
    group->x = barX - 0.56f * 135 + 10 - 0.52f * px - 33;  // anchored by its right edge
    group->y = barY + 7;
    invite1_ = creator::newPushButton(services_.app.input(), *group, "invite1", "invitefriends1", 0, 0, 66, 40);
    invite2_ = creator::newPushButton(services_.app.input(), *group, "invite2", "invitefriends2", 0, 0, 66, 40);
    // Both buttons share one spot and open the same menu. This one starts squeezed to almost
    // nothing, as flipInvite(true) expects of the one coming in.
    invite2_->xScale = 0.001f;
    for (creator::PushButton* b : {invite1_, invite2_})
        b->onEvent = [this](creator::PushButton&, creator::ButtonPhase phase) {
            if (phase == creator::ButtonPhase::Release) openInviteMenu();
        };
    flipInvite(true);
}

void LobbyControls::flipInvite(bool firstShown) {
    creator::PushButton* out = firstShown ? invite1_ : invite2_;
    creator::PushButton* in = firstShown ? invite2_ : invite1_;
    // One button waits 4000 ms and squeezes for 400, and only then does the other widen for 400,
    // so the two never show together. The last callback starts the same with the roles swapped,
    // every 4800 ms.
    qe::TweenParams squeeze;
    squeeze.delayMs = 4000;
    squeeze.durationMs = 400;
    squeeze.xScale = 0.001f;
    squeeze.onComplete = [this, in, firstShown](qe::DisplayObject*) {
        qe::TweenParams widen;
        widen.durationMs = 400;
        widen.xScale = 1;
        widen.onComplete = [this, firstShown](qe::DisplayObject*) { flipInvite(!firstShown); };
        animator_.to(in, std::move(widen));
    };
    animator_.to(out, std::move(squeeze));
}

void LobbyControls::openInviteMenu() {
    // menu_ stays set until the closing slide has ended, so a touch during that slide can't open a
    // second menu.
    if (menu_) return;
    services_.context.sounds.playSound("button");
    const float px = services_.context.globals.px;
    // Made before the menu and so beneath it: a touch beside the menu lands here and closes it.
    // Returning true for the other phases too keeps the whole touch from the lobby below.
    qe::Rect* catcher = fullScreen(top_, px);
    catcher_ = catcher->handle();
    catcher->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended) closeInviteMenu();
        return true;
    });
    qe::Group* menu = qe::newGroup(top_);
    menu_ = menu->groupHandle();
    qe::newImage(*menu, "invitemenu.png", 329, 197)->x = 260;
    // The picture is the menu's first child, so child(0) is the image made on the line above.
    menu->child(0)->y = 160;
    const char* ids[] = {"facebook", "email", "sms"};
    const float ys[] = {72, 131, 190};
    for (int i = 0; i < 3; ++i) {
        // The ys are top edges and 29 is half the height: 72 gives a centre of 101. The id is what
        // invite() gets as the choice.
        creator::PushButton* b = creator::newPushButton(services_.app.input(), *menu, ids[i], "invisimg.png",
                                                        "inviteHighlight.png", 244, ys[i] + 29, 277, 58);
        b->onEvent = [this](creator::PushButton& button, creator::ButtonPhase phase) {
            if (phase == creator::ButtonPhase::Release) invite(button.id);
        };
    }
    // The picture's lower edge is at 258.5 within the group, so at -330 the whole menu waits above
    // the stage.
    menu->y = -330;
    qe::TweenParams drop;
    drop.y = -10;
    drop.durationMs = 700;
    drop.easing = qe::easing::outBounce;
    menuDrop_ = animator_.to(menu, std::move(drop));
}

void LobbyControls::closeInviteMenu() {
    qe::Group* menu = menu_.get();
    // menuBlocker_ marks a closing already under way; without this check a second touch would
    // start another slide.
    if (!menu || menuBlocker_) return;
    // Closing can come while the menu is still dropping, and two tweens would then pull at the
    // same y.
    animator_.cancel(menuDrop_);
    services_.context.sounds.playSound("button");
    menuBlocker_ = fullScreen(top_, services_.context.globals.px)->handle();
    qe::TweenParams up;
    up.y = -330;
    up.durationMs = 400;
    up.easing = qe::easing::outQuad;
    // Menu and both rects go together. Clearing all three handles is what lets openInviteMenu()
    // and closeInviteMenu() work again.
    up.onComplete = [this](qe::DisplayObject* o) {
        o->removeSelf();
        menu_ = {};
        if (qe::DisplayObject* b = menuBlocker_.get()) b->removeSelf();
        if (qe::DisplayObject* c = catcher_.get()) c->removeSelf();
        menuBlocker_ = catcher_ = {};
    };
    animator_.to(menu, std::move(up));
}

bool LobbyControls::closeTopmost() {
    // True means this call began closing the menu. With no menu, or one already sliding away, it
    // returns false and does nothing.
    if (menu_ && !menuBlocker_) {
        closeInviteMenu();
        return true;
    }
    return false;
}

void LobbyControls::invite(const std::string& choice) {
    services_.context.sounds.playSound("button");
    Globals& g = services_.context.globals;
    const std::string store = services_.storePageUrl();
    if (choice == "facebook") {
        if (g.appdata.facebook_activated == "no") {
            std::weak_ptr<bool> alive = alive_;
            // The callback works on its own copy of the services, so the player record is saved
            // even when the lobby is gone; only the buttons need the alive check.
            const LobbyServices services = services_;  // the login may answer after the lobby
            boot::fbLogin(services_.context, [services, alive, this] {
                services.context.globals.appdata.facebook_activated = "yes";
                services.savePlayer();
                if (!alive.expired()) showSocial(true);
            });
        }
        g.fbCommand = "inviteFriends";
        services_.inviteDialog();
    } else if (choice == "email") {
        const std::string body =
            "I just played the free slots game 'Quellaro' and it was great!<br><br>Get it now, it is "
            "FREE!<br><br><a href='" +
            store + "'>Click here to download!</a><br><br><Insert image>";
        // The text is escaped because it becomes part of a URL: a bare "&" in the store link would
        // end the body early. The mail text uses HTML breaks, the SMS text plain newlines.
        services_.openUrl("mailto:?subject=" + codec::urlEscape("This is an awesome slot game!") +
                          "&body=" + codec::urlEscape(body));
    } else if (choice == "sms") {
        const std::string body =
            "Hey! I just played the free slots game 'Quellaro' and it was great!\n\nGet it now, it "
            "is FREE!\n\n" +
            store;
        services_.openUrl("sms:?body=" + codec::urlEscape(body));
    }
}

// --- Top-left row -----------------------------------------------------------------------------

void LobbyControls::buildTopRow(qe::Group& overlay) {
    const Globals& g = services_.context.globals;
    row_ = qe::newGroup(overlay);
    row_->x = 14 - g.px;
    row_->y = 7;
    // Centres of 31-wide buttons with gaps of 15.5: slots 0 to 4 lie at 15.5, 62, 108.5, 155 and
    // 201.5.
    auto at = [](int i) { return 15.5f + static_cast<float>(i) * 46.5f; };
    // Wraps a plain action as a button handler that ignores every phase but the release.
    auto onRelease = [](std::function<void()> fn) {
        return [fn = std::move(fn)](creator::PushButton&, creator::ButtonPhase phase) {
            if (phase == creator::ButtonPhase::Release) fn();
        };
    };
    creator::newPushButton(services_.app.input(), *row_, "otherApps", "tovibutton", at(0), 15.5f, 31, 31)->onEvent =
        onRelease([this] { otherApps(); });
    // Both sound buttons sit in slot 1 and run the same toggle; the visibility set below leaves
    // just one to be seen and touched. The pair in slot 3 works alike through showSocial().
    soundOn_ = creator::newPushButton(services_.app.input(), *row_, "soundOn", "volumebutton-on", at(1), 15.5f, 31, 31);
    soundOff_ =
        creator::newPushButton(services_.app.input(), *row_, "soundOff", "volumebutton-off", at(1), 15.5f, 31, 31);
    soundOn_->onEvent = soundOff_->onEvent = onRelease([this] { toggleSound(); });
    const bool on = services_.context.sounds.isOn();
    soundOn_->isVisible = on;
    soundOff_->isVisible = !on;
    creator::newPushButton(services_.app.input(), *row_, "leaderboards", "highscorebutton", at(2), 15.5f, 31, 31)
        ->onEvent = onRelease([this] { services_.context.services.gameNetwork.showLeaderboards(); });
    optin_ = creator::newPushButton(services_.app.input(), *row_, "optin", "facebook-optin", at(3), 15.5f, 31, 31);
    optout_ = creator::newPushButton(services_.app.input(), *row_, "optout", "facebook-optout", at(3), 15.5f, 31, 31);
    optin_->onEvent = optout_->onEvent = onRelease([this] { toggleSocial(); });
    creator::newPushButton(services_.app.input(), *row_, "settings", "settingsbutton", at(4), 15.5f, 31, 31)->onEvent =
        onRelease([this] { settings_panel::openSettingsPanel(services_.context); });
    showSocial(g.appdata.facebook_activated == "yes");

    // The high-roller logo and its back flip in turn under one invisible button.
    const float x = 332 + 2 * g.px, y = 15.5f;
    logo_ = qe::newImage(*row_, "las_vegas_logo.png", 136, 29);
    logoBack_ = qe::newImage(*row_, "las_vegas_logo-back.png", 190, 30);
    logo_->x = logoBack_->x = x;
    logo_->y = logoBack_->y = y;
    logoBack_->xScale = 0.001f;
    flipLogo(true);
    // Covers the wider back picture, 190. The pictures shrink to almost nothing as they flip,
    // while this rect keeps the touch area steady.
    vegasButton_ = qe::newRect(*row_, x - 95, y - 15, 190, 30, qe::Color{0, 0, 0, 0});
    vegasButton_->isHitTestable = true;
    vegasButton_->addTouchListener([this](const qe::TouchEvent& e) {
        const bool inside = vegasButton_->containsStagePoint(e.x, e.y);
        switch (e.phase) {
            case qe::TouchPhase::Began:
                // With the focus set, the later phases of this touch come here even when the
                // finger leaves the rect, so the dimming can follow it; the focus is released when
                // the touch ends.
                services_.app.input().setFocus(vegasButton_, e.id);
                logo_->alpha = logoBack_->alpha = 0.5f;
                break;
            case qe::TouchPhase::Moved:
                logo_->alpha = logoBack_->alpha = inside ? 0.5f : 1.0f;
                break;
            case qe::TouchPhase::Ended:
            case qe::TouchPhase::Cancelled:
                services_.app.input().setFocus(nullptr, e.id);
                logo_->alpha = logoBack_->alpha = 1;
                if (onHighRoller) onHighRoller();
                break;
        }
        return true;
    });
}

void LobbyControls::flipLogo(bool logoShown) {
    qe::Image* out = logoShown ? logo_ : logoBack_;
    qe::Image* in = logoShown ? logoBack_ : logo_;
    // The two tweens share this count, and whichever ends last starts the next flip. The squeeze
    // runs from 3500 to 5400 ms and the widening from 5100 to 7000, so they overlap by 300 and the
    // next flip begins at 7000.
    auto left = std::make_shared<int>(2);
    auto done = [this, left, logoShown](qe::DisplayObject*) {
        if (--*left == 0) flipLogo(!logoShown);
    };
    qe::TweenParams squeeze;
    squeeze.delayMs = 3500;
    squeeze.durationMs = 1900;
    squeeze.xScale = 0.001f;
    squeeze.easing = qe::easing::inOutQuart;
    squeeze.onComplete = done;
    qe::TweenParams widen;
    widen.delayMs = 3500 + 1900 - 300;
    widen.durationMs = 1900;
    widen.xScale = 1;
    widen.easing = qe::easing::inOutQuart;
    widen.onComplete = done;
    animator_.to(out, std::move(squeeze));
    animator_.to(in, std::move(widen));
}

void LobbyControls::otherApps() {
    // The alert's answer gets a copy of the services rather than `this`, so it works after the
    // lobby has closed. Button indexes start at 1, so 2 is "Sure!".
    const LobbyServices services = services_;
    services_.context.alerts.showAlert("Tovimark", "Check out our other batch of awesome apps on the App Store!",
                                       {"Later", "Sure!"}, [services](const creator::AlertEvent& e) {
                                           if (e.index == 2) services.openUrl(services.otherAppsUrl());
                                       });
}

void LobbyControls::toggleSound() {
    // The new state is the opposite of what the sound system reports, not of which button was
    // touched, so the buttons fall in line with it.
    const bool on = !services_.context.sounds.isOn();
    services_.context.sounds.setOn(on);
    soundOn_->isVisible = on;
    soundOff_->isVisible = !on;
}

void LobbyControls::showSocial(bool on) {
    // Exactly one of the pair shows: optin_ while the player record says "yes", optout_ otherwise.
    optin_->isVisible = on;
    optout_->isVisible = !on;
}

void LobbyControls::toggleSocial() {
    Globals& g = services_.context.globals;
    const std::string pay = std::to_string(pay_);
    std::weak_ptr<bool> alive = alive_;
    if (g.appdata.facebook_activated == "yes") {
        services_.context.alerts.showAlert("Disable facebook?", "Each level will stop pay " + pay + " free coins.",
                                           {"Cancel", "Confirm"}, [this, alive](const creator::AlertEvent& e) {
                                               // The alert may be answered after the lobby is gone,
                                               // so `alive` is checked before anything is read
                                               // through `this`. Index 2 is "Confirm"; "Cancel"
                                               // leaves the record as it was.
                                               if (e.index != 2 || alive.expired()) return;
                                               services_.context.globals.appdata.facebook_activated = "no";
                                               services_.savePlayer();
                                               showSocial(false);
                                           });
        return;
    }
    const LobbyServices services = services_;  // the login may answer after the lobby
    // The record changes only in the login's callback, which saves it first and then updates the
    // buttons if they still exist.
    boot::fbLogin(services_.context, [services, alive, this] {
        services.context.globals.appdata.facebook_activated = "yes";
        services.savePlayer();
        if (!alive.expired()) showSocial(true);
    });
    services_.context.alerts.showAlert("Facebook activated", "Each level now pays " + pay + " free coins.", {"Ok"});
}

// --- Bonus tutorial ---------------------------------------------------------------------------

void LobbyControls::showTutorial() {
    tutorialListener_.reset();  // once
    // The tutorial points at a chest ready to collect. With another picture on the bar, the
    // blocker would cover the lobby with no collection to take it away.
    if (bar_.pictureName() != "bonusbar_collect.png") return;
    const float px = services_.context.globals.px;
    tutorialBlocker_ = fullScreen(top_, px)->handle();
    // The bar comes above the blocker so it can be touched.
    top_.adopt(bar_.group());
    // The picture is made when its fade-in starts, a second on: its decode, under way since the
    // lobby was built, holds up no frame before that.
    tutorialTimer_ = animator_.after(kTutorialDelayMs, [this, px](int) {
        qe::DisplayObject* blocker = tutorialBlocker_.get();
        if (!blocker) return;
        qe::Image* picture = qe::newImage(top_, kTutorialPicture, 568, 320);
        // newImage() put the picture in front of the bar, so it is moved back: with the blocker at
        // index 3 it goes to 4 and the bar ends up at 5, still touchable.
        top_.adopt(picture, top_.indexOf(blocker) + 1);  // over the blocker, under the bar
        picture->anchorX = 1;
        // Anchored by its right edge to the stage's: with px 44 the 568-wide picture covers
        // exactly -44 to 524.
        picture->x = 480 + px;
        picture->y = 160;
        picture->alpha = 0;
        tutorial_ = picture->handle();
        qe::TweenParams in;
        in.durationMs = 450;
        in.alpha = 1;
        in.easing = qe::easing::inOutQuad;
        animator_.to(picture, std::move(in));
    });
}

void LobbyControls::closeTutorial() {
    // Runs at the start of every collection, but only an open tutorial has a blocker. Since the
    // handles are cleared below, a second call does nothing and "showAlert" isn't sent twice.
    if (!tutorialBlocker_) return;
    // A touch within the first second comes before the picture is made, so the timer is stopped or
    // it would still be pending after the tutorial closed.
    animator_.cancel(tutorialTimer_);
    if (qe::DisplayObject* t = tutorial_.get()) t->removeSelf();
    if (qe::DisplayObject* b = tutorialBlocker_.get()) b->removeSelf();
    tutorial_ = tutorialBlocker_ = {};
    services_.context.globals.appdata.has_seen_tutorial = true;  // written with the collection
    services_.context.bus.dispatchEvent("showAlert");
}

}  // namespace game::lobby
