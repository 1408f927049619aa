/*
 * Builds modal alerts and a waiting indicator from ordinary display objects in the overlay group.
 * showAlert lays out texts and buttons and records the alert in alerts_, which runs from oldest to
 * newest; the last one answers the keys. Taps and keys go through press, while cancel is the way
 * out without a button. Both end in close, which drops the record, removes the view and then runs
 * the callback. Views are held by handle, so one that is already gone is skipped.
 */
#include "engine/dialog/dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/display/dispatch_guard.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/resources.h"
#include "engine/display/text.h"
#include "engine/input/input.h"

namespace qe {
namespace {

constexpr float kPanelWidth = 300, kPad = 14, kButtonHeight = 34;

// A full-screen (bleed included) object that swallows every touch under it.
Rect* addBlocker(Group& g, Color colour) {
    // Centred on the 480 x 320 screen, it spans -60 to 540 across and -10 to 330 down.
    Rect* r = g.emplace<Rect>(600.f, 340.f, colour);
    r->x = 240;
    r->y = 160;
    // showActivity passes a fully transparent colour, and the blocker has to catch touches then
    // too.
    r->isHitTestable = true;
    r->addTouchListener([](const TouchEvent&) { return true; });
    r->addTapListener([](const TapEvent&) { return true; });
    return r;
}

}  // namespace

Dialogs::Dialogs(Group& overlay, Input& input) : overlay_(overlay), input_(input) {
    keyListener_ = input_.addKeyListener(
        [this](const KeyEvent& e) {
            // With no alert open the key is left for the other listeners.
            if (alerts_.empty()) return false;
            if (e.phase == KeyPhase::Down) {
                // A press erases the record `top` refers to, so nothing may read `top` after it.
                // The id is passed by value, and one key name matches only one of the two tests.
                const Open& top = alerts_.back();
                if (e.name == "enter") press(top.info.id, 1);
                if (e.name == "escape") {
                    if (int button = escapeButton(top.info.buttons)) press(top.info.id, button);
                }
            }
            return true;  // modal: nothing under the alert hears keys
        },
        1000);
}

// The key listener captures `this`, so it must not outlive the object.
Dialogs::~Dialogs() { input_.removeKeyListener(keyListener_); }

int escapeButton(const std::vector<std::string>& buttons) {
    if (buttons.size() <= 1) return 1;  // the only way out (no buttons: the "OK" shown)
    static constexpr std::array<std::string_view, 7> kDeclining = {"cancel", "later", "dismiss", "not now",
                                                                  "no",     "close", "ok"};
    // Searches from the last button back: {"Later", "Buy"} fails on "buy", matches "later" and
    // gives 1. The test comes before the decrement, so the unsigned index stops at 0.
    for (size_t i = buttons.size(); i-- > 0;) {
        std::string label = buttons[i];
        // tolower needs a value in the unsigned char range; a negative char from a non-ASCII label
        // would be undefined. The whole label has to match, so "No thanks" doesn't count.
        std::transform(label.begin(), label.end(), label.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (std::find(kDeclining.begin(), kDeclining.end(), label) != kDeclining.end()) return static_cast<int>(i) + 1;
    }
    return 0;
}

namespace {

// A picture of the style, or nullptr (and nothing added) when it doesn't exist.
Image* styleImage(Group& parent, const std::string& path, float w, float h) {
    // An empty path means the style names no picture. Otherwise the image has to be made first,
    // since only then can it tell whether it is a placeholder.
    if (path.empty()) return nullptr;
    Image* img = parent.emplace<Image>(path, w, h);
    if (!img->isPlaceholder()) return img;
    img->removeSelf();
    return nullptr;
}

// The panel behind the texts: the style's three pictures, or a plain box.
void addPanel(Group& panel, const DialogStyle& style, float h) {
    const float cap = style.panelCap;
    // What is left between the two ends. With h = 150 and a cap of 20 it is 110, and the ends are
    // centred at -65 and 65. A panel too short for a middle gets the plain box.
    const float middle = h - 2 * cap;
    if (cap > 0 && middle > 0) {
        Image* top = styleImage(panel, style.panelTop, kPanelWidth, cap);
        Image* mid = top ? styleImage(panel, style.panelMiddle, kPanelWidth, middle) : nullptr;
        Image* bottom = mid ? styleImage(panel, style.panelBottom, kPanelWidth, cap) : nullptr;
        if (bottom) {
            top->y = -h / 2 + cap / 2;
            mid->y = 0;
            bottom->y = h / 2 - cap / 2;
            return;
        }
        // One picture was missing, so those already added go, or they would show behind the plain
        // box.
        for (Image* img : {top, mid})
            if (img) img->removeSelf();
    }
    Rect* back = panel.emplace<Rect>(kPanelWidth, h, Gradient{{250, 250, 252, 255}, {226, 230, 238, 255}});
    back->strokeColor = {90, 96, 120, 255};
    back->strokeWidth = 1.5f;
}

}  // namespace

AlertId Dialogs::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                           Callback callback) {
    // Done before anything counts the buttons: the layout divides by their number, and press
    // accepts index 1 for this one too.
    if (buttons.empty()) buttons.push_back("OK");
    AlertId id = nextId_++;
    const std::string fallback = font.empty() ? resources().fallbackFont : font;
    auto fontOr = [&fallback](const std::string& f) { return f.empty() ? fallback : f; };

    Group* g = overlay_.emplace<Group>();
    addBlocker(*g, Color{0, 0, 0, 110});
    Group* panel = g->emplace<Group>();
    panel->x = 240;
    panel->y = 160;

    // Texts stay clear of the panel's frame.
    const float pad = kPad + style.panelCap * 0.35f;
    TextOptions to{title, fontOr(style.titleFont), 17, style.titleColor, TextAlign::Center, kPanelWidth - 2 * pad};
    TextOptions mo{message, fontOr(style.bodyFont), 13, style.bodyColor, TextAlign::Center, kPanelWidth - 2 * pad};
    // The texts are made before they have a parent because their heights decide the panel's, and
    // the panel must be added first to lie behind them.
    auto titleText = std::make_unique<Text>(to);
    auto messageText = std::make_unique<Text>(mo);
    const bool row = buttons.size() <= 3;
    // Up to three buttons share a row; more are stacked with gaps of 6, so four take 4 * 40 - 6 =
    // 154.
    const float buttonsHeight = row ? kButtonHeight : static_cast<float>(buttons.size()) * (kButtonHeight + 6) - 6;
    // An alert without a title starts with its message.
    const float titleHeight = title.empty() ? 0 : titleText->height() + 6;
    // Without a title or panel cap, a message 16 high and one button give 14 + 0 + 16 + 14 + 34 +
    // 14 = 92, so the content starts from top = -46.
    const float h = pad + titleHeight + messageText->height() + kPad + buttonsHeight + pad;
    const float top = -h / 2;

    addPanel(*panel, style, h);
    Text* tt = panel->insert(std::move(titleText));
    // With the anchor at the top edge, y is where the text starts, whatever its height.
    tt->anchorY = 0;
    tt->y = top + pad;
    Text* mt = panel->insert(std::move(messageText));
    mt->anchorY = 0;
    mt->y = tt->y + titleHeight;

    const float bTop = mt->y + mt->height() + kPad;
    const int n = static_cast<int>(buttons.size());
    const std::size_t look = row ? static_cast<std::size_t>(n - 1) : 0;
    for (int i = 0; i < n; ++i) {
        // Two buttons with pad 14 are (300 - 28 - 14) / 2 = 129 wide, centred at -71.5 and 71.5.
        float bw = row ? (kPanelWidth - pad * 2 - kPad * (n - 1)) / n : kPanelWidth - 2 * pad;
        float bx = row ? -kPanelWidth / 2 + pad + i * (bw + kPad) + bw / 2 : 0;
        float by = row ? bTop + kButtonHeight / 2 : bTop + i * (kButtonHeight + 6) + kButtonHeight / 2;
        DisplayObject* face = styleImage(*panel, style.buttons[look], bw, kButtonHeight);
        // Tried only when the normal picture exists, so a pressed picture never lies over a plain
        // box.
        Image* pressed = face ? styleImage(*panel, style.buttonsPressed[look], bw, kButtonHeight) : nullptr;
        if (!face) {
            Rect* b = panel->emplace<Rect>(bw, kButtonHeight, Gradient{{74, 120, 214, 255}, {44, 82, 168, 255}});
            b->strokeColor = {30, 50, 110, 255};
            b->strokeWidth = 1;
            face = b;
        }
        face->x = bx;
        face->y = by;
        if (pressed) {
            pressed->x = bx;
            pressed->y = by;
            pressed->isVisible = false;
        }
        Text* label = panel->emplace<Text>(TextOptions{buttons[static_cast<size_t>(i)], fontOr(style.buttonFont), 14,
                                                       style.buttonTextColor, TextAlign::Center, bw - 8});
        label->x = bx;
        label->y = by;
        const int index = i + 1;
        // A handle rather than a pointer, so the listener can tell when the picture is gone.
        Handle<DisplayObject> pressedRef = pressed ? pressed->handle() : Handle<DisplayObject>{};
        face->addTouchListener([pressedRef](const TouchEvent& e) {
            // The pressed picture shows while the finger is down.
            if (DisplayObject* p = pressedRef.get()) p->isVisible = e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved;
            return true;
        });
        // Captures the id, not the record: records move as alerts_ changes, and press looks the id
        // up again.
        face->addTapListener([this, id, index](const TapEvent&) {
            press(id, index);
            return true;
        });
    }
    // The buttons are moved only now, after the loop has read the labels.
    alerts_.push_back({AlertInfo{id, title, message, std::move(buttons)}, std::move(callback), g->groupHandle()});
    return id;
}

void Dialogs::close(AlertId id, const AlertEvent& event) {
    auto it = std::find_if(alerts_.begin(), alerts_.end(), [id](const Open& o) { return o.info.id == id; });
    if (it == alerts_.end()) return;
    // The record leaves alerts_ before the callback runs, so the callback may show or close
    // alerts, and closing this id again finds nothing.
    Open open = std::move(*it);
    alerts_.erase(it);
    DispatchGuard guard(overlay_);  // the button being tapped belongs to the view
    if (Group* v = open.view.get()) v->removeSelf();
    if (open.callback) open.callback(event);
}

bool Dialogs::cancel(AlertId id) {
    // close says nothing about an unknown id, so the check is made here for the result.
    bool known = std::any_of(alerts_.begin(), alerts_.end(), [id](const Open& o) { return o.info.id == id; });
    if (!known) return false;
    close(id, AlertEvent{id, 0, true});
    return true;
}

bool Dialogs::press(AlertId id, int index) {
    auto it = std::find_if(alerts_.begin(), alerts_.end(), [id](const Open& o) { return o.info.id == id; });
    // Numbers start at 1, so 0, which marks a cancelled alert, is refused like one past the last
    // button.
    if (it == alerts_.end() || index < 1 || index > static_cast<int>(it->info.buttons.size())) return false;
    close(id, AlertEvent{id, index, false});
    return true;
}

std::vector<AlertInfo> Dialogs::openAlerts() const {
    std::vector<AlertInfo> v;
    for (auto& o : alerts_) v.push_back(o.info);
    return v;
}

void Dialogs::showActivity() {
    if (activity_.valid()) return;
    Group* g = overlay_.emplace<Group>();
    // The blocker must be child 0 and the wheel child 1, because update turns child 1.
    addBlocker(*g, Color{0, 0, 0, 0});
    Group* wheel = g->emplace<Group>();
    wheel->x = 240;
    wheel->y = 160;
    for (int i = 0; i < 12; ++i) {
        Group* arm = wheel->emplace<Group>();
        // Twelve arms 30 degrees apart, their opacity rising clockwise from 0.25 at the first to 1
        // at the last.
        arm->rotation = static_cast<float>(i * 30);
        Rect* spoke = arm->emplace<Rect>(4.f, 10.f, Color{255, 255, 255, 255});
        spoke->y = -14;
        spoke->alpha = 0.25f + 0.75f * static_cast<float>(i) / 11.0f;
    }
    // The loop below goes from oldest to newest, which keeps the alerts in order among themselves.
    activity_ = g->groupHandle();
    // Alerts stay above the indicator.
    for (auto& o : alerts_)
        if (Group* v = o.view.get()) overlay_.toFront(v);
}

void Dialogs::hideActivity() {
    if (Group* g = activity_.get()) g->removeSelf();
    // Cleared at once, so isActivityShown is false even if a running dispatch delays the group's
    // destruction.
    activity_ = {};
}

void Dialogs::update(double nowMs) {
    Group* g = activity_.get();
    // At 1100 ms the step is floor(13.2) = 13, which wraps to 1 and gives 30 degrees. Steps equal
    // the arms' spacing, so only the brightness seems to move.
    if (!g || g->numChildren() < 2) return;
    // One turn a second in twelve steps, like a phone's spinner.
    g->child(1)->rotation = static_cast<float>(std::fmod(std::floor(nowMs / (1000.0 / 12)), 12.0) * 30.0);
}

}  // namespace qe
