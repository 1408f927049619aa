/*
 * Runs the screen that a gamble game is played on, from the first deal to the closing event.
 * open() builds what stays for the whole game, while deal() builds the part that each round
 * replaces and then calls the subclass's dealCards(). A subclass answers a pick with beginPick()
 * and then showResult(), whose timer deals again or calls finish(). The flags picked_ and
 * finished_ decide through isWaiting() whether a player's action counts. The key listener and the
 * timer hold a handle to the overlay, since they may fire after it is gone.
 */
#include "game/bonusgames/gamble/gamble_overlay.h"

#include <filesystem>
#include <memory>

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"

namespace game::gamble {
namespace {

constexpr float kCentreX = 240;
constexpr float kAmountLeftX = kCentreX - 130, kAmountRightX = kCentreX + 130, kAmountY = 96;
constexpr float kPlateW = 112, kPlateH = 44;
const qe::Color kCaptionColour{255, 240, 200, 255};
constexpr int kKeyPriority = 100;  // above the slot scene's keys, below the alerts

// Keys "1" to "9", also from the keypad; 0 for anything else.
int numberKey(const std::string& name) {
    // Dropping the 7 characters of "keypad " turns "keypad 3" into "3", which gives 3; "0", "12"
    // and "enter" give 0.
    std::string n = name.rfind("keypad ", 0) == 0 ? name.substr(7) : name;
    return n.size() == 1 && n[0] >= '1' && n[0] <= '9' ? n[0] - '0' : 0;
}

}  // namespace

std::string systemFont() {
    const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    // The error_code overload does not throw: a failed check counts as false and selects the
    // fallback font.
    return std::filesystem::is_regular_file(regular, ec) ? regular : creator::fontPath("");
}

std::string systemFontBold() { return creator::fontPath(""); }

qe::Fill goldFill() { return qe::Gradient{{255, 244, 68, 255}, {251, 118, 0, 255}, qe::GradientDirection::Down}; }

GambleOverlay::GambleOverlay(Context& c, const std::string& mode, std::int64_t stake)
    : context(c),
      rules(mode, stake),
      settings(readGambleSettings(c.globals, c.services.temporary)),
      drumRoll(c.sounds) {}

void GambleOverlay::open() {
    bg = qe::newImage(*this, gambleAsset("bg.jpg"), 568, 320);
    bg->x = kCentreX;
    bg->y = 160;
    // Nothing under the game may hear a touch.
    bg->addTouchListener([](const qe::TouchEvent&) { return true; });
    bg->addTapListener([](const qe::TapEvent&) { return true; });
    // Must exist before the first deal, because a dealCards() may broadcast on it, as that of
    // OneOutOfFour does.
    topMenu = emplace<BroadcastLine>();

    // takeWinButton is still null here, so the first deal group goes to the end of the children
    // and the button, made next, lands above it.
    deal();

    takeWinButton = newImageButton(context.services.input, *this, gambleAsset("button-takewin.png"), gambleAsset("button-takewin-over.png"),
                                   10 + 55 / 2.f, 320 - 6 - 48 / 2.f, 55, 48);
    takeWinButton->onRelease = [this] { takeWin(); };

    {
        qe::Input* input = &context.services.input;
        // The listener needs its own id to remove itself, but the id is known only once
        // addKeyListener returns. The lambda copies the shared pointer first and the id is filled
        // in afterwards.
        auto id = std::make_shared<int>(0);
        qe::Handle<qe::Group> self = groupHandle();
        *id = input->addKeyListener(
            [self, id, input](const qe::KeyEvent& e) {
                auto* overlay = dynamic_cast<GambleOverlay*>(self.get());
                if (!overlay || overlay->isRemoved()) {
                    input->removeKeyListener(*id);
                    return false;
                }
                return overlay->key(e.name, e.phase == qe::KeyPhase::Up);
            },
            kKeyPriority);
        keyListener_ = *id;
    }
}

// Keys act when released, like the buttons, so the release of the key that ends the game
// stays here too and does not reach the scene below.
bool GambleOverlay::key(const std::string& name, bool released) {
    if (released && isWaiting()) {
        if (name == "enter") {
            // Ends the game and removes the overlay, so nothing after it in this method may use a
            // member.
            takeWin();
        } else if (const int n = numberKey(name)) {
            pickKey(n);
        }
    }
    return true;  // the game covers the whole screen: keys stop here too
}

void GambleOverlay::deal() {
    creator::deleteObject(dealGroup);
    // These objects lived in the old deal group, so their pointers are cleared with it;
    // showResult() tests the labels for null.
    modeButton = nullptr;
    header = nullptr;
    betLabel = winLabel = nullptr;
    betCaption = winCaption = modeCaption = nullptr;
    winPlate = nullptr;
    creator::deleteObject(preventTouch);
    picked_ = false;
    if (!drumRoll.isRunning()) drumRoll.start();  // stopped by the last pick

    // Below the take-win button, which stays for the whole game.
    const int index = takeWinButton ? indexOf(takeWinButton) : numChildren();
    // With the old group gone, the order is background, broadcast line, button. The new group
    // takes the button's index and the button moves one up.
    dealGroup = static_cast<qe::Group*>(insertAt(index, std::make_unique<qe::Group>()));

    const std::string& mode = rules.mode();
    header = mode == "double" ? qe::newImage(*dealGroup, gambleAsset("header-double.png"), 162, 31)
                              : qe::newImage(*dealGroup, gambleAsset("header-triple.png"), 185, 32);
    header->x = kCentreX;
    header->y = 48;
    // Each amount on its plate under what it is: the stake kept by taking the win now, and the
    // stake after the next right pick.
    const std::string captionFont = creator::fontPath("CenturyGothic-Bold");
    for (const float plateX : {kAmountLeftX, kAmountRightX}) {
        qe::Image* plate = qe::newImage(*dealGroup, gambleAsset("amount-plate.png"), kPlateW, kPlateH);
        plate->x = plateX;
        plate->y = kAmountY;
        winPlate = plate;  // the right one
    }
    betCaption = qe::newText(*dealGroup, "Win now", kAmountLeftX, kAmountY - 11, captionFont, 11, kCaptionColour);
    winCaption = qe::newText(*dealGroup, "Next", kAmountRightX, kAmountY - 11, captionFont, 11, kCaptionColour);
    // With a stake of 50 in mode "triple", the left label shows 50 and the right one 150.
    betLabel = creator::newStrokeText(*dealGroup, creator::indentString(rules.stake()), kAmountLeftX, kAmountY + 8,
                                      systemFont(), 16, goldFill(), qe::Color{40, 20, 0, 255});
    winLabel = creator::newStrokeText(*dealGroup, creator::indentString(rules.prize()), kAmountRightX, kAmountY + 8,
                                      systemFont(), 16, goldFill(), qe::Color{40, 20, 0, 255});
    modeCaption = qe::newText(*dealGroup, mode == "double" ? "Double or nothing" : "Triple or nothing", kCentreX, 302,
                              creator::fontPath("abeatbyOrvo"), 20, qe::Color{255, 255, 255, 70});

    // The button's picture names the mode it leads to, not the one being played.
    const std::string offered = rules.offeredMode();
    modeButton = newImageButton(context.services.input, *dealGroup, gambleAsset("button-" + offered + ".png"),
                                gambleAsset("button-" + offered + "-over.png"), 480 - 10 - 75 / 2.f,
                                320 - 10 - 29 / 2.f, 75, 29);
    modeButton->onRelease = [this] { switchMode(); };

    // Comes last so that the subclass finds the group and the mode ready and its objects land
    // above these.
    dealCards();
}

void GambleOverlay::switchMode() {
    if (!isWaiting()) return;
    // Deletes the mode button whose release is being handled right now; ImageButton runs a copy of
    // onRelease, so the handler survives this.
    creator::deleteObject(dealGroup);
    // Must come before deal(), which reads the mode for the header, the prize and the cards.
    rules.switchMode();
    context.sounds.playSound("button");
    deal();
}

void GambleOverlay::takeWin() {
    if (!isWaiting()) return;
    context.sounds.playSound("button");
    context.sounds.playSound("win");
    drumRoll.stop();
    // Counts as won even before the first pick, when winAmount equals oldWinAmount.
    finish(true);
}

void GambleOverlay::beginPick() {
    // From here isWaiting() is false, so a second pick, take win and a mode switch are ignored
    // until the next deal() clears the flag.
    picked_ = true;
    context.sounds.playSound("button");
    drumRoll.stop();
    preventTouch = creator::makePreventTouch(context.screen);
    if (preventTouch) adopt(preventTouch);  // over the whole game, buttons included
}

void GambleOverlay::showResult(Outcome outcome) {
    // Must come first, as everything below reads the new state: a stake of 50 in "double" becomes
    // 100 with a next prize of 200, or 0 after a loss.
    rules.pick(outcome);
    // The amounts say at once what the pick did: what taking the win would keep now, and the
    // next win while there is one.
    if (betLabel) betLabel->setText(creator::indentString(rules.stake()));
    if (winLabel) winLabel->setText(creator::indentString(rules.prize()));
    if (winLabel && winCaption && winPlate)
        winLabel->isVisible = winCaption->isVisible = winPlate->isVisible = rules.canPickAgain();
    if (outcome == Outcome::Win) {
        topMenu->broadCast("You win " + std::to_string(rules.stake()) + "!");
        context.sounds.playSound("win");
    } else {
        topMenu->broadCast("You lose!");
        context.sounds.playSound("lose");
    }
    qe::Handle<qe::Group> self = groupHandle();
    pause_ = context.timers.performWithDelay(settings.delayBetweenPlaysMs, [self](const qe::TimerEvent&) {
        auto* overlay = dynamic_cast<GambleOverlay*>(self.get());
        if (!overlay || overlay->isRemoved() || overlay->finished_) return;
        // A fifth win leaves a stake above 0 and finishes as won; a loss leaves 0 and finishes as
        // lost.
        if (overlay->rules.canPickAgain())
            overlay->deal();
        else
            overlay->finish(overlay->rules.stake() > 0);
    });
}

void GambleOverlay::finish(bool won) {
    // The event goes out once per game, even if finish() is reached again.
    if (finished_) return;
    finished_ = true;
    context.timers.cancel(pause_);
    // OneOutOfFour::start() listens under these two names.
    context.bus.removeRuntimeListener("wonGamble");
    context.bus.removeRuntimeListener("lostGamble");
    if (keyListener_) context.services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    creator::Event e = creator::Event::object();
    e["winAmount"] = rules.stake();
    e["oldWinAmount"] = rules.openingStake();
    e["won"] = won;
    context.bus.dispatchEvent("finishedGambleGlobal", std::move(e));
    // Last, since the overlay may be destroyed by it; the amounts are already copied into the
    // event.
    removeSelf();
}

}  // namespace game::gamble
