/*
 * Builds the autoplay panel row by row and turns what the player picks into a Plan. Mouse handlers
 * and key() both move the focus with setFocus() and edit choice_, a set of indexes into the
 * offered lists; refresh() then redraws chips, switch and amounts from choice_. The amount lists
 * depend on the coins held when the menu opens, so they must exist before choice_ is clamped to
 * them, and top_ must be set before rowY() is used. Closing happens once: after it open_ is false
 * and further calls or keys do nothing.
 */
#include "game/slot/autoplay/autoplay_menu.h"

#include <algorithm>

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/context/context.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"

namespace game::slot::autoplay {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;
constexpr float kWidth = 360;
// The panel is 58 + 5 * 30 + 40 + 12 = 260 points high, since Start is 5 and so counts the
// ordinary rows above it. Centred on 160, its top lies at 30.
constexpr float kHead = 58, kRowHeight = 30, kStartRow = 40, kFoot = 12;  // points
constexpr float kLabelX = kCentreX - kWidth / 2 + 26;
constexpr float kChipsLeft = 194, kChipGap = 3, kChipH = 20;
constexpr float kArrowLeftX = 262, kArrowRightX = 386, kValueX = (kArrowLeftX + kArrowRightX) / 2;
constexpr float kSwitchX = 374;
constexpr float kStartW = 120, kStartH = 30;
const char* const kFont = "CenturyGothic-Bold";
const qe::Color kLabelColor{255, 255, 255, 255};
const qe::Color kValueColor{255, 211, 74, 255};
const qe::Color kOutline{40, 8, 60, 255};

float chipWidth(int choice) { return kSpinChoices[static_cast<size_t>(choice)] == 0 ? 56 : 27; }

// Sums the widths and gaps of the chips before this one, then adds half its own. Choice 0 lies at
// 194 + 13.5 = 207.5 and choice 5 at 194 + 5 * 30 + 28 = 372.
float chipCentre(int choice) {
    float x = kChipsLeft;
    for (int i = 0; i < choice; ++i) x += chipWidth(i) + kChipGap;
    return x + chipWidth(choice) / 2;
}

std::string spinsText(int choice) {
    const int n = kSpinChoices[static_cast<size_t>(choice)];
    return n == 0 ? "NO LIMIT" : std::to_string(n);
}

creator::StrokeText* leftText(qe::Group& parent, const std::string& text, float x, float y) {
    creator::StrokeText* t = creator::newStrokeText(parent, text, x, y, kFont, 11, kLabelColor, kOutline);
    for (qe::Text* copy : t->texts) copy->anchorX = 0;
    return t;
}

// An invisible area that answers the mouse: `fn` on the release over it.
void clickArea(qe::Group& parent, float x, float y, float w, float h, std::function<void()> fn) {
    qe::Rect* hit = qe::newRect(parent, x - w / 2, y - h / 2, w, h, qe::Color{0, 0, 0, 0});
    hit->isHitTestable = true;
    hit->addTouchListener([fn = std::move(fn)](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended) fn();
        return true;
    });
}

}  // namespace

// choice_ starts as a copy of the state kept in the context and is written back only by close().
// Indexes are remembered, not amounts, so the same index can name another sum when the coins
// differ.
AutoplayMenu::AutoplayMenu(Context& context, qe::Group& parent, double coins, std::function<void(const Plan&)> onStart,
                           std::function<void()> onClosed)
    : context_(context),
      floors_(floorChoices(coins)),
      gains_(gainChoices(coins)),
      choice_(context.moduleState<MenuChoice>()),
      onStart_(std::move(onStart)),
      onClosed_(std::move(onClosed)) {
    // Amounts were offered for other coins last time: keep the choice only where it still exists.
    choice_.floor = std::clamp(choice_.floor, 0, static_cast<int>(floors_.size()) - 1);
    // Both lists hold at least the 0 entry, so the upper bound is never negative.
    choice_.gain = std::clamp(choice_.gain, 0, static_cast<int>(gains_.size()) - 1);
    build(parent);
    // The listener holds `this`, so it has to be removed before the menu goes; 0 in keyListener_
    // means none is registered.
    keyListener_ = context_.services.input.addKeyListener(
        [this](const qe::KeyEvent& e) { return key(e.name, e.phase == qe::KeyPhase::Down); }, kKeyPriority);
}

// Takes the panel down quietly: no choice is saved, no sound plays and onClosed_ isn't called.
// After close() the listener id is 0 and root_ is empty, so nothing is removed twice.
AutoplayMenu::~AutoplayMenu() {
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    if (qe::Group* root = root_.get()) root->removeSelf();
}

// Gives the vertical centre of a row. With top_ at 30, Spins lies at 30 + 58 + 15 = 103; START has
// a taller row and lies at 30 + 58 + 150 + 20 = 258.
float AutoplayMenu::rowY(int row) const {
    if (row == Start) return top_ + kHead + kRowHeight * static_cast<float>(Start) + kStartRow / 2;
    return top_ + kHead + kRowHeight * (static_cast<float>(row) + 0.5f);
}

AutoplayMenu::Point AutoplayMenu::chipAt(int choice) const { return {chipCentre(choice), rowY(Spins)}; }
AutoplayMenu::Point AutoplayMenu::switchAt() const { return {kSwitchX, rowY(Feature)}; }
AutoplayMenu::Point AutoplayMenu::arrowAt(Row row, int direction) const {
    return {direction < 0 ? kArrowLeftX : kArrowRightX, rowY(row)};
}
AutoplayMenu::Point AutoplayMenu::startAt() const { return {kCentreX, rowY(Start)}; }

void AutoplayMenu::build(qe::Group& parent) {
    qe::Group* root = qe::newGroup(parent);
    root_ = root->groupHandle();
    const float px = context_.services.px;
    const float height = kHead + kRowHeight * static_cast<float>(Start) + kStartRow + kFoot;
    top_ = kCentreY - height / 2;

    qe::Rect* dimmer = qe::newRect(*root, -px, 0, 480 + 2 * px, 320, qe::Color{0, 0, 0, 150});
    dimmer->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended) close();
        return true;
    });
    qe::Image* frame = qe::newImage(*root, "settings_panel.png", kWidth, height);
    frame->x = kCentreX;
    frame->y = kCentreY;
    // Swallows touches on the panel, which would otherwise fall through to the dimmer and close
    // the menu.
    frame->addTouchListener([](const qe::TouchEvent&) { return true; });
    qe::Image* title = qe::newImage(*root, "autoplay_title.png", 150, 34);
    title->x = kCentreX;
    title->y = top_ + 28;
    creator::PushButton* closeButton =
        creator::newPushButton(context_.services.input, *root, "close", "cross-close.png", "cross-close.png",
                               kCentreX + kWidth / 2 - 26, top_ + 26, 40, 40);
    closeButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase phase) {
        if (phase == creator::ButtonPhase::Release) close();
    };
    qe::Image* mark = qe::newImage(*root, "settings_focus.png", kWidth - 40, kRowHeight - 4);
    mark->x = kCentreX;
    focusMark_ = mark->handle();

    // Spins.
    leftText(*root, "SPINS", kLabelX, rowY(Spins));
    for (int i = 0; i < static_cast<int>(kSpinChoices.size()); ++i) {
        const float x = chipCentre(i), y = rowY(Spins), w = chipWidth(i);
        // Both faces of a chip lie on the same spot and refresh() shows one of them. The limit of
        // 30 parts the two widths, 27 and 56.
        qe::Image* off = qe::newImage(*root, w > 30 ? "autoplay_chip-wide.png" : "autoplay_chip.png", w, kChipH);
        qe::Image* on = qe::newImage(*root, w > 30 ? "autoplay_chip-wide-on.png" : "autoplay_chip-on.png", w, kChipH);
        off->x = on->x = x;
        off->y = on->y = y;
        chipOff_.push_back(off->handle());
        chipOn_.push_back(on->handle());
        creator::newStrokeText(*root, spinsText(i), x, y, kFont, w > 30 ? 8 : 9, kLabelColor, kOutline);
        // The area is wider than the chip by one gap, so neighbours meet without a dead strip:
        // choice 0 answers from 192.5 to 222.5 and choice 1 from there on.
        clickArea(*root, x, y, w + kChipGap, kRowHeight, [this, i] {
            setFocus(Spins);
            choice_.spins = i;
            refresh();
        });
    }
    // Stop on a feature.
    leftText(*root, "STOP ON A FEATURE", kLabelX, rowY(Feature));
    qe::Image* on = qe::newImage(*root, "settings_switch-on.png", 50, 22);
    qe::Image* off = qe::newImage(*root, "settings_switch-off.png", 50, 22);
    on->x = off->x = kSwitchX;
    on->y = off->y = rowY(Feature);
    switchOn_ = on->handle();
    switchOff_ = off->handle();
    // Nearly the whole row answers, not just the switch. change() sets this rule by direction, so
    // the flip is made here by passing the opposite one.
    clickArea(*root, kCentreX, rowY(Feature), kWidth - 40, kRowHeight, [this] {
        setFocus(Feature);
        change(Feature, choice_.stopOnFeature ? -1 : 1);
    });
    // The three rules with arrows.
    const std::pair<Row, const char*> rules[] = {
        {Win, "STOP ON A WIN OF"}, {Floor, "STOP IF COINS FALL BELOW"}, {Gain, "STOP IF COINS GROW BY"}};
    for (const auto& [row, label] : rules) {
        const float y = rowY(row);
        leftText(*root, label, kLabelX, y);
        // Made before the arrows so that they lie on top and get their own clicks; elsewhere on
        // the row a click only moves the focus.
        clickArea(*root, kCentreX, y, kWidth - 40, kRowHeight, [this, r = row] { setFocus(r); });
        for (int direction : {-1, 1}) {
            const char* picture = direction < 0 ? "autoplay_less" : "autoplay_more";
            creator::PushButton* arrow = creator::newPushButton(
                context_.services.input, *root, picture, std::string(picture) + ".png",
                std::string(picture) + "-over.png", direction < 0 ? kArrowLeftX : kArrowRightX, y, 22, 22);
            arrow->onEvent = [this, r = row, direction](creator::PushButton&, creator::ButtonPhase phase) {
                if (phase != creator::ButtonPhase::Release) return;
                setFocus(r);
                change(r, direction);
            };
        }
        creator::StrokeText* value = creator::newStrokeText(*root, "", kValueX, y, kFont, 10, kValueColor, kOutline);
        // Pushed in the order Win, Floor, Gain, which refresh() relies on to match values with
        // rows.
        ruleValues_.push_back(value->handle());
    }
    // START.
    creator::PushButton* startButton =
        creator::newPushButton(context_.services.input, *root, "start", "autoplay_start.png", "autoplay_start-over.png",
                               kCentreX, rowY(Start), kStartW, kStartH);
    startButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase phase) {
        if (phase == creator::ButtonPhase::Release) start();
    };
    setFocus(Spins);
    refresh();
}

std::string AutoplayMenu::ruleText(int row) const {
    switch (row) {
        case Win: {
            const int n = kWinMultiples[static_cast<size_t>(choice_.win)];
            return n == 0 ? "OFF" : std::to_string(n) + "x BET";
        }
        case Floor: {
            const double v = floors_[static_cast<size_t>(choice_.floor)];
            return v == 0 ? "OFF" : creator::amountText(v);
        }
        case Gain: {
            const double v = gains_[static_cast<size_t>(choice_.gain)];
            return v == 0 ? "OFF" : "+" + creator::amountText(v);
        }
        default:
            return "";
    }
}

void AutoplayMenu::refresh() {
    for (size_t i = 0; i < chipOn_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == choice_.spins;
        if (qe::DisplayObject* o = chipOn_[i].get()) o->isVisible = chosen;
        if (qe::DisplayObject* o = chipOff_[i].get()) o->isVisible = !chosen;
    }
    if (qe::DisplayObject* o = switchOn_.get()) o->isVisible = choice_.stopOnFeature;
    if (qe::DisplayObject* o = switchOff_.get()) o->isVisible = !choice_.stopOnFeature;
    const Row rows[] = {Win, Floor, Gain};
    for (size_t i = 0; i < ruleValues_.size(); ++i)
        if (auto* t = dynamic_cast<creator::StrokeText*>(ruleValues_[i].get())) t->setText(ruleText(rows[i]));
}

void AutoplayMenu::setFocus(int row) {
    // The second modulo brings negatives back into range: up from Spins gives -1, then -1 + 6 = 5,
    // START. Down from START gives 6, then 0.
    focus_ = ((row % kRows) + kRows) % kRows;
    if (qe::DisplayObject* mark = focusMark_.get()) {
        mark->y = rowY(focus_);
        mark->isVisible = focus_ != Start;  // START shows its own face
    }
}

void AutoplayMenu::change(int row, int direction) {
    // Steps stop at the ends instead of wrapping; left at index 0 stays at 0.
    auto step = [direction](int& at, int count) { at = std::clamp(at + direction, 0, count - 1); };
    switch (row) {
        case Spins:
            step(choice_.spins, static_cast<int>(kSpinChoices.size()));
            break;
        case Feature:
            choice_.stopOnFeature = direction > 0;
            break;
        case Win:
            step(choice_.win, static_cast<int>(kWinMultiples.size()));
            break;
        case Floor:
            step(choice_.floor, static_cast<int>(floors_.size()));
            break;
        case Gain:
            step(choice_.gain, static_cast<int>(gains_.size()));
            break;
        default:
            // START has no value to change, so left and right there do nothing and make no sound.
            return;
    }
    context_.sounds.playSound("tick");
    refresh();
}

Plan AutoplayMenu::plan() const {
    Plan p;
    p.spins = kSpinChoices[static_cast<size_t>(choice_.spins)];
    p.stopOnFeature = choice_.stopOnFeature;
    p.stopOnWinTimesBet = kWinMultiples[static_cast<size_t>(choice_.win)];
    p.coinFloor = floors_[static_cast<size_t>(choice_.floor)];
    p.coinGain = gains_[static_cast<size_t>(choice_.gain)];
    return p;
}

bool AutoplayMenu::key(const std::string& name, bool down) {
    if (!open_) return false;
    if (name == "m" || name == "s") return false;  // the machine's sound switch and settings
    // Releases are taken as well, so listeners below don't see half of a key press.
    if (!down) return true;
    // The space test for the switch row must come before the general one, or space there would
    // start the plan. Unknown keys match no branch and are swallowed by the final return.
    if (name == "escape" || name == "a") close();
    else if (name == "up") setFocus(focus_ - 1);
    else if (name == "down" || name == "tab") setFocus(focus_ + 1);
    else if (name == "left") change(focus_, -1);
    else if (name == "right") change(focus_, +1);
    else if (name == "space" && focus_ == Feature) change(Feature, choice_.stopOnFeature ? -1 : 1);
    else if (name == "enter" || name == "space") start();
    return true;
}

void AutoplayMenu::start() {
    if (!open_) return;
    // The plan and the callback are copied out first, because close() runs onClosed_, which may
    // let the menu's owner delete it. After that call only locals are used.
    const Plan p = plan();
    auto go = onStart_;
    close();
    if (go) go(p);
}

void AutoplayMenu::close() {
    if (!open_) return;
    open_ = false;
    context_.moduleState<MenuChoice>() = choice_;
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    if (qe::Group* root = root_.get()) root->removeSelf();
    root_ = {};
    context_.sounds.playSound("button");
    // Moved into a local so that the function outlives the menu if it deletes it, and can't run a
    // second time.
    if (auto done = std::move(onClosed_)) done();
}

}  // namespace game::slot::autoplay
