/*
 * Shows the coin packages in a modal window and passes the chosen one to iap. open lays
 * makeWindow's group over the current scene and animates its two layers; taps and keys then lead
 * to select, buy or close. The row amounts come from the app info and the price texts from iap,
 * both read once while the window is built. Handles to the window's parts are emptied by close,
 * while the selected package stays in the object for the next opening. The touch, button and
 * purchase callbacks hold a weak pointer to alive_, so one that runs after the store object is
 * gone does nothing.
 */
#include "game/store/credits_store.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"
#include "game/store/iap.h"

namespace game::creditsStore {

namespace {
constexpr float kPanelW = 380, kPanelH = 303;
constexpr float kFontSize = 13;
constexpr qe::Color kBlack{0, 0, 0, 255};
constexpr qe::Color kRed{245, 0, 0, 255};
constexpr int kKeyPriority = 500;  // under the dialogs (the sandbox's confirm), over the scenes

qe::Text* rowText(qe::Group& parent, const std::string& text, float x, float y, float anchorX, qe::Color colour) {
    qe::Text* t = qe::newText(parent, text, x, y, creator::fontPath("CenturyGothic-Bold"), kFontSize, colour);
    t->anchorX = anchorX;
    return t;
}
}  // namespace

// The sum matches packageTotal in iap, so the total shown is the amount paid; change both
// together. 1005 coins at 5 % give 1005 + 50.25 = 1055.25, shown as 1055.
RowTexts rowTexts(double coins, double discountPercent) {
    const double total = std::round(coins + coins * (discountPercent * 0.01));
    return {creator::indentString(coins), " + " + creator::amountText(discountPercent) + "%",
            "  =      " + creator::indentString(total)};
}

CoinStore::CoinStore(Context& context, iap::Iap& iap) : context_(context), iap_(iap) {}

// The key listener captures this and must go with the object. The window may already have been
// removed along with its scene, hence the check before removeSelf.
CoinStore::~CoinStore() {
    *alive_ = false;
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    if (qe::Group* w = window_.get(); w && !w->isRemoved()) w->removeSelf();
}

qe::Group* CoinStore::makeWindow(qe::Group& parent) {
    Context& ctx = context_;
    const float px = ctx.globals.px;
    qe::Group* window = qe::newGroup(parent);
    qe::Group* bg = qe::newGroup(*window);
    qe::Group* contents = qe::newGroup(*window);
    window_ = window->groupHandle();
    bgGroup_ = bg->groupHandle();
    contents_ = contents->groupHandle();

    // Reaches px beyond the 480 wide content on both sides: with px = 40 it spans -40 to 520, so
    // touches in the side margins are caught too.
    qe::Rect* dim = qe::newRect(*bg, -px, 0, 480 + 2 * px, 320, qe::Color{0, 0, 0, 200});
    dim->isHitTestable = true;
    std::weak_ptr<bool> alive = alive_;
    dim->addTouchListener([this, alive](const qe::TouchEvent& e) {
        if (alive.expired()) return true;
        // Acts when the touch ends, not when it begins; returning true for each phase keeps
        // touches from the scene below.
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
            context_.sounds.playSound("button");
            close();
        }
        return true;
    });

    qe::Image* panel = qe::newImage(*contents, "bg-buycredits.png", kPanelW, kPanelH);
    panel->x = 240;
    panel->y = 160;
    panel->addTouchListener([](const qe::TouchEvent&) { return true; });  // only outside closes
    // The cross has no handler: a tap on it reaches the dim layer.
    qe::Image* cross = qe::newImage(*contents, "cross-close.png", 40, 40);
    // The centre lands at x = 240 + 190 + 25 = 455, so the 40 wide cross starts at 435, right of
    // the panel's edge at 430. Moved over the panel, its taps would be swallowed by the panel's
    // listener and close nothing.
    cross->x = 240 + kPanelW / 2 + 25;
    cross->y = 160 - kPanelH / 2 + 19;

    // Null until the app info has arrived; the rows are then still built, with 0 coins and 0 %.
    const appinfo::AppInfo* info = ctx.globals.appInfo ? &*ctx.globals.appInfo : nullptr;
    for (int i = 1; i <= kRows; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const float y = rowY(i);
        // Both lists may be shorter than kRows; a missing entry counts as 0 instead of being read
        // past the end.
        const double c = info && k < info->inAppCoins.size() ? info->inAppCoins[k] : 0;
        const double d = info && k < info->inAppDiscounts.size() ? info->inAppDiscounts[k] : 0;
        const RowTexts texts = rowTexts(c, d);
        // Coins are right-aligned and the bonus left-aligned on the same x, so the two join at 170
        // whatever their lengths.
        rowText(*contents, texts.coins, 170, y, 1, kBlack);
        rowText(*contents, texts.bonus, 170, y, 0, kRed);
        rowText(*contents, texts.total, 216, y, 0, kBlack);
        qe::Image* dollar = qe::newImage(*contents, "smalldollar.png", 8, 15);
        dollar->x = 242;
        dollar->y = y + 1;
        qe::Image* arrow = qe::newImage(*contents, "iaparrow.png", 22, 16);
        arrow->anchorX = 0;
        arrow->x = 340;
        arrow->y = y + 1;
        rowText(*contents, iap_.priceOf(i), 368, y, 0, kBlack);
        qe::Image* check = qe::newImage(*contents, "checkmark.png", 30, 30);
        check->x = 75;
        check->y = y + 2;
        check->isVisible = i == selected_;
        checks_[k] = check->handle();

        // The touch area is 30 high and centred on y + 2: row 1 (y = 77) covers 64 to 94 and row 2
        // covers 96 to 126, so neighbours never overlap. It is invisible and takes touches only
        // because isHitTestable is set.
        qe::Rect* area = qe::newRect(*contents, 60, y + 2 - 15, 310, 30);
        area->isVisible = false;
        area->isHitTestable = true;
        qe::Handle<qe::DisplayObject> areaHandle = area->handle();
        area->addTouchListener([this, alive, i, areaHandle](const qe::TouchEvent& e) {
            if (alive.expired()) return true;
            qe::Input& input = context_.services.input;
            if (e.phase == qe::TouchPhase::Began) {
                context_.sounds.playSound("button");
                select(i);
                // The focus keeps the rest of this touch on the row even if the finger slides off,
                // so the end phase arrives here and gives the focus back.
                input.setFocus(areaHandle.get(), e.id);
            } else if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
                input.setFocus(nullptr, e.id);
            }
            return true;
        });
    }

    creator::PushButton* button = creator::newPushButton(ctx.services.input, *contents, "buy", "buycreditsbtn.png",
                                                         "buycreditsbtn-over.png", 240, 300 - 37.f / 2, 161, 37);
    buyButton_ = qe::Handle<qe::DisplayObject>(button->handle()).as<creator::PushButton>();
    button->onEvent = [this, alive](creator::PushButton&, creator::ButtonPhase phase) {
        if (alive.expired() || phase != creator::ButtonPhase::Release) return;
        context_.sounds.playSound("button");
        buy();
    };

    // close resets keyListener_ to 0, so each opening registers one listener and a repeated
    // makeWindow adds no second.
    if (!keyListener_) {
        keyListener_ = ctx.services.input.addKeyListener(
            [this, alive](const qe::KeyEvent& e) {
                // With no window up, the key is left to listeners of lower priority.
                if (alive.expired() || !isOpen()) return false;
                if (e.phase == qe::KeyPhase::Down) onKey(e.name);
                return true;  // modal, as its dim layer is for touches
            },
            kKeyPriority);
    }
    return window;
}

bool CoinStore::onKey(const std::string& name) {
    if (name == "up" || name == "down") {
        // The selection doesn't wrap: Down on package 6 gives 7, which is refused without a sound.
        const int next = selected_ + (name == "up" ? -1 : 1);
        if (next >= 1 && next <= kRows) {
            context_.sounds.playSound("button");
            select(next);
        }
        return true;
    }
    if (name == "enter" || name == "return" || name == "kp_enter") {
        // Fires the button's own release event, so Enter takes the same path as a tap, sound
        // included.
        if (creator::PushButton* b = buyButton_.get()) b->fire(creator::ButtonPhase::Release);
        return true;
    }
    if (name == "escape") {
        context_.sounds.playSound("button");
        close();
        return true;
    }
    return false;
}

// Does nothing when a window is already up, and only logs when the current scene has no view to
// build in.
void CoinStore::open() {
    if (isOpen()) return;
    qe::SceneManager& scenes = context_.services.scenes;
    qe::Group* parent = scenes.view(scenes.currentName());
    if (!parent) {
        qe::log::warn("coin store: there is no scene to open the window over");
        return;
    }
    makeWindow(*parent);
    qe::Group* bg = bgGroup_.get();
    qe::Group* contents = contents_.get();
    bg->alpha = 0;
    qe::TweenParams fade;
    fade.alpha = 1;
    fade.durationMs = 390;
    context_.transitions.to(bg, fade);
    // Starts one screen height, 320, above its place, so the drop ends at y = 0, where makeWindow
    // laid the contents out.
    contents->y = -320;
    qe::TweenParams drop;
    drop.y = 0;
    drop.durationMs = 400;
    drop.easing = qe::easing::outBounce;
    context_.transitions.to(contents, drop, true);
}

void CoinStore::close() {
    if (keyListener_) {
        context_.services.input.removeKeyListener(keyListener_);
        keyListener_ = 0;
    }
    // The pointer is taken before the handles are emptied, or there would be nothing left to
    // remove. A second close finds no listener and no window and changes nothing.
    qe::Group* w = window_.get();
    window_ = bgGroup_ = contents_ = {};
    buyButton_ = {};
    for (auto& c : checks_) c = {};
    if (w && !w->isRemoved()) w->removeSelf();
}

// The range check protects the index into checks_. Without a window the handles are empty, so only
// selected_ changes and the next makeWindow shows the mark there.
void CoinStore::select(int package) {
    if (package < 1 || package > kRows) return;
    if (qe::DisplayObject* old = checks_[selected_ - 1].get()) old->isVisible = false;
    selected_ = package;
    if (qe::DisplayObject* now = checks_[selected_ - 1].get()) now->isVisible = true;
}

void CoinStore::buy() {
    std::weak_ptr<bool> alive = alive_;
    // The answer can come long after this call, when the window has been closed or the object
    // destroyed. States other than "purchased" leave the window up for another try.
    iap_.buyItem(selected_, [this, alive](const std::string& state) {
        if (alive.expired()) return;
        if (state == "purchased") close();
    });
}

}  // namespace game::creditsStore
