/*
 * Shows a modal panel over the stage with one row per setting, worked by mouse or keys. Both
 * inputs end in change(), which writes the value through the row's callback, applies the
 * preferences and redraws the row; values are fractions from 0 to 1, and a switch counts as on
 * above 0.5. Saving waits until close(). The context's module state owns the panel, and
 * openSettingsPanel() allows one open panel at a time.
 */
#include "game/core/settings/panel/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/context/context.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/stroke_text.h"

namespace game::settings_panel {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;
constexpr float kWidth = 320;
constexpr float kHead = 66, kFoot = 18, kRowHeight = 34;  // points
// Head and foot leave 316 - 66 - 18 = 232 points for rows: six fit at the full 34 points, while
// seven shrink to about 33.1 each.
constexpr float kMaxHeight = 316;  // the panel stays on the 320-point screen: rows close up
constexpr float kLabelX = kCentreX - kWidth / 2 + 30;
constexpr float kTrackLeft = 230, kTrackWidth = 112;
constexpr float kValueX = kTrackLeft + kTrackWidth + 24;
constexpr float kSwitchX = kTrackLeft + 25;
constexpr float kLevelStep = 0.1f;
const char* const kFont = "CenturyGothic-Bold";
const qe::Color kLabelColor{255, 255, 255, 255};
const qe::Color kValueColor{255, 211, 74, 255};
const qe::Color kOutline{40, 8, 60, 255};

struct PanelHolder {
    std::unique_ptr<SettingsPanel> panel;
};

// NaN has to be replaced before the clamp, whose comparisons would all be false and let it
// through.
float unit(float v) { return std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(unit(v) * 100))) + "%"; }

creator::StrokeText* leftText(qe::Group& parent, const std::string& text, float x, float y, float size,
                              const qe::Color& fill) {
    creator::StrokeText* t = creator::newStrokeText(parent, text, x, y, kFont, size, fill, kOutline);
    // The stroked text consists of several overlaid copies; all of them need the same anchor or
    // the outline would part from the letters.
    for (qe::Text* copy : t->texts) copy->anchorX = 0;
    return t;
}

}  // namespace

SettingsPanel::SettingsPanel(Context& context, std::vector<Row> rows, std::function<void()> onClosed)
    : context_(context), rows_(std::move(rows)), onClosed_(std::move(onClosed)) {
    build();
    // The listener is added after build(), so a key finds the rows and their views complete.
    keyListener_ = context_.services.input.addKeyListener(
        [this](const qe::KeyEvent& e) { return key(e.name, e.phase == qe::KeyPhase::Down); }, kKeyPriority);
}

SettingsPanel::~SettingsPanel() {
    // After close() the id is 0 and the root handle is empty, so nothing is removed twice.
    // Destroying a panel that is still open neither saves the preferences nor calls onClosed_.
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    if (qe::Group* root = root_.get()) root->removeSelf();
}

float SettingsPanel::trackLeft() { return kTrackLeft; }
float SettingsPanel::trackRight() { return kTrackLeft + kTrackWidth; }
float SettingsPanel::rowY(std::size_t row) const {
    // The half row gives the centre. With six rows the panel is 288 high and top_ is 16, so row 0
    // lies at 16 + 66 + 17 = 99.
    return top_ + kHead + rowHeight_ * (static_cast<float>(row) + 0.5f);
}
float SettingsPanel::closeX() const { return kCentreX + kWidth / 2 - 26; }
float SettingsPanel::closeY() const { return top_ + 26; }

void SettingsPanel::build() {
    qe::Group& stage = context_.services.stage;
    qe::Group* root = qe::newGroup(stage);
    root_ = root->groupHandle();
    const float px = context_.services.px;
    // Counts at least one row so that the division below is valid for an empty list; the panel's
    // height still uses the real count.
    const float rows = static_cast<float>(std::max<std::size_t>(1, rows_.size()));
    rowHeight_ = std::min(kRowHeight, (kMaxHeight - kHead - kFoot) / rows);
    const float height = kHead + rowHeight_ * static_cast<float>(rows_.size()) + kFoot;
    top_ = kCentreY - height / 2;

    // Everything under the panel is dimmed and out of reach; a click beside the panel closes it.
    qe::Rect* dimmer = qe::newRect(*root, -px, 0, 480 + 2 * px, 320, qe::Color{0, 0, 0, 150});
    dimmer->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended) close();
        return true;
    });
    qe::Image* frame = qe::newImage(*root, "settings_panel.png", kWidth, height);
    frame->x = kCentreX;
    frame->y = kCentreY;
    // Swallows touches on the panel itself; otherwise they would reach the dimmer beneath and
    // close it.
    frame->addTouchListener([](const qe::TouchEvent&) { return true; });
    qe::Image* title = qe::newImage(*root, "settings_title.png", 150, 34);
    title->x = kCentreX;
    title->y = top_ + 30;
    creator::PushButton* closeButton = creator::newPushButton(
        context_.services.input, *root, "close", "cross-close.png", "cross-close.png", closeX(), closeY(), 40, 40);
    closeButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase phase) {
        if (phase == creator::ButtonPhase::Release) close();
    };

    // Created before the rows so that it lies behind their labels and pictures. Its height on the
    // screen is set by setFocus(0) at the end.
    qe::Image* mark = qe::newImage(*root, "settings_focus.png", 288, rowHeight_ - 4);
    mark->x = kCentreX;
    focusMark_ = mark->handle();
    views_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const float y = rowY(i);
        RowView& v = views_[i];
        leftText(*root, row.label, kLabelX, y, 12, kLabelColor);
        if (row.kind == RowKind::Level) {
            qe::newImageAt(*root, "settings_track.png", kTrackLeft, y - 6, kTrackWidth, 12);
            qe::Image* fill = qe::newImageAt(*root, "settings_fill.png", kTrackLeft, y - 6, kTrackWidth, 12);
            qe::Image* knob = qe::newImage(*root, "settings_knob.png", 22, 22);
            knob->y = y;
            creator::StrokeText* value =
                creator::newStrokeText(*root, "", kValueX, y, kFont, 11, kValueColor, kOutline);
            v.fill = fill->handle();
            v.knob = knob->handle();
            v.value = value->handle();
        } else {
            qe::Image* on = qe::newImage(*root, "settings_switch-on.png", 50, 22);
            qe::Image* off = qe::newImage(*root, "settings_switch-off.png", 50, 22);
            on->x = off->x = kSwitchX;
            on->y = off->y = y;
            v.on = on->handle();
            v.off = off->handle();
        }
        // The whole row answers the mouse, above its pictures.
        qe::Rect* hit = qe::newRect(*root, kCentreX - 144, y - rowHeight_ / 2, 288, rowHeight_, qe::Color{0, 0, 0, 0});
        // The fill is fully transparent, so the rectangle is marked explicitly as a target for
        // touches.
        hit->isHitTestable = true;
        hit->addTouchListener([this, i, hit](const qe::TouchEvent& e) { return rowTouch(i, *hit, e); });
        refresh(i);
    }
    setFocus(0);
}

void SettingsPanel::refresh(std::size_t row) {
    // Reads the value back from the row instead of taking the one just written, so the picture
    // shows what the setting really holds. Handles that the row's kind does not use are empty and
    // are skipped.
    const float v = unit(rows_[row].value());
    RowView& view = views_[row];
    if (qe::DisplayObject* fill = view.fill.get()) {
        // The scale stays above zero even for an empty level; the fill is hidden then instead.
        fill->xScale = std::max(v, 0.001f);
        fill->isVisible = v > 0.001f;
    }
    if (qe::DisplayObject* knob = view.knob.get()) knob->x = kTrackLeft + v * kTrackWidth;
    if (auto* value = dynamic_cast<creator::StrokeText*>(view.value.get())) value->setText(percent(v));
    if (qe::DisplayObject* on = view.on.get()) on->isVisible = v > 0.5f;
    if (qe::DisplayObject* off = view.off.get()) off->isVisible = v <= 0.5f;
}

void SettingsPanel::setFocus(int row) {
    if (rows_.empty()) return;
    const int n = static_cast<int>(rows_.size());
    // Wraps round at both ends. In C++ the remainder of a negative number is negative, so with 3
    // rows -1 gives -1 + 3 = 2, the last row, and 3 gives 0.
    focus_ = ((row % n) + n) % n;
    if (qe::DisplayObject* mark = focusMark_.get()) mark->y = rowY(static_cast<std::size_t>(focus_));
}

void SettingsPanel::change(std::size_t row, float value) {
    // The value is clamped here for all callers, so drags past the track and steps past the ends
    // need no check of their own. The preferences are applied before the redraw, and a drag does
    // this on each move.
    rows_[row].change(unit(value));
    context_.applyPreferences();
    refresh(row);
}

void SettingsPanel::step(std::size_t row, int direction) {
    const Row& r = rows_[row];
    if (r.kind == RowKind::Switch) {
        change(row, direction > 0 ? 1.0f : 0.0f);
        return;
    }
    // Snaps to the nearest tenth before stepping: 0.37 rounds to 4 steps, and one to the right
    // gives 5, that is 0.5. From 1.0 a step right makes 1.1, which change() brings back to 1.
    const float steps = std::round(unit(r.value()) / kLevelStep) + static_cast<float>(direction);
    change(row, steps * kLevelStep);
}

bool SettingsPanel::rowTouch(std::size_t row, qe::DisplayObject& hit, const qe::TouchEvent& e) {
    if (!open_) return true;
    const Row& r = rows_[row];
    // The track runs from 230 to 342, so x = 286 gives 56 / 112 = 0.5.
    const auto valueAt = [](float x) { return (x - kTrackLeft) / kTrackWidth; };
    qe::Input& input = context_.services.input;
    switch (e.phase) {
        case qe::TouchPhase::Began:
            setFocus(static_cast<int>(row));
            // The 12 points on either side cover the knob, which is 22 wide and reaches 11 points
            // past the track at 0 and 1. A touch elsewhere in the row just moves the focus.
            if (r.kind == RowKind::Level && e.x >= kTrackLeft - 12 && e.x <= kTrackLeft + kTrackWidth + 12) {
                dragging_ = true;
                input.setFocus(&hit, e.id);  // the drag stays with this row wherever it goes
                change(row, valueAt(e.x));
            }
            return true;
        case qe::TouchPhase::Moved:
            if (dragging_ && r.kind == RowKind::Level) change(row, valueAt(e.x));
            return true;
        case qe::TouchPhase::Ended:
        case qe::TouchPhase::Cancelled:
            if (dragging_) {
                dragging_ = false;
                // Gives back the input focus taken when the drag began, after a cancelled touch
                // too; otherwise later events of that touch would stay bound to this row.
                input.setFocus(nullptr, e.id);
            } else if (r.kind == RowKind::Switch && e.phase == qe::TouchPhase::Ended) {
                change(row, r.value() > 0.5f ? 0.0f : 1.0f);
            }
            return true;
    }
    return true;
}

bool SettingsPanel::key(const std::string& name, bool down) {
    if (!open_) return false;
    if (name == "m") return false;  // the sound switch of the scene below
    // Key releases are swallowed as well, so the scene below does not see half of a key press.
    // Unused keys are held back in the same way.
    if (!down) return true;
    // An empty list must stop here, because the code below indexes rows_ with the focused row.
    if (rows_.empty() || name == "escape" || name == "s") {
        if (name == "escape" || name == "s") close();
        return true;
    }
    const auto row = static_cast<std::size_t>(focus_);
    if (name == "up") setFocus(focus_ - 1);
    else if (name == "down" || name == "tab") setFocus(focus_ + 1);
    else if (name == "left") step(row, -1);
    else if (name == "right") step(row, +1);
    else if ((name == "enter" || name == "space") && rows_[row].kind == RowKind::Switch)
        change(row, rows_[row].value() > 0.5f ? 0.0f : 1.0f);
    return true;
}

void SettingsPanel::close() {
    if (!open_) return;
    // Cleared first, so that a second call, or input arriving during the closing, finds the panel
    // already closed.
    open_ = false;
    dragging_ = false;
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    if (qe::Group* root = root_.get()) root->removeSelf();
    // Empties the handle so that the destructor does not remove the group again.
    root_ = {};
    context_.savePreferences();
    context_.sounds.playSound("button");
    // Moved into a local so that it runs once. It comes last because the callback may open a new
    // panel, which destroys this one; no member may be touched after it.
    if (auto done = std::move(onClosed_)) done();
}

SettingsPanel& openSettingsPanel(Context& context, std::function<void()> onClosed) {
    auto& holder = context.moduleState<PanelHolder>();
    // An open panel is returned as it is, and the onClosed of this call is then not used.
    if (holder.panel && holder.panel->isOpen()) return *holder.panel;
    context.sounds.playSound("button");
    holder.panel = std::make_unique<SettingsPanel>(context, settingsRows(context), std::move(onClosed));
    return *holder.panel;
}

SettingsPanel* openPanel(Context& context) {
    auto& holder = context.moduleState<PanelHolder>();
    // A closed panel stays in the holder until the next opening replaces it, so a pointer alone
    // does not mean that one is showing.
    return holder.panel && holder.panel->isOpen() ? holder.panel.get() : nullptr;
}

void closeSettingsPanel(Context& context) {
    if (SettingsPanel* panel = openPanel(context)) panel->close();
}

}  // namespace game::settings_panel
