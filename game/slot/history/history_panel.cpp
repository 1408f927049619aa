/*
 * Shows the recent rounds, newest first, in a scrolling list laid over the slot scene. attach puts
 * a lasting panel object with its button into the scene, and that button or the key H calls
 * open(), which builds the overlay on the scene's view; close() takes the overlay away and leaves
 * the panel. Keys, wheel and drags move the list through scrollTo, which keeps first_ in range and
 * has buildRows make the visible rows afresh from the round history. The overlay, its rows and the
 * scroll thumb are held by handles, which are tested before use.
 */
#include "game/slot/history/history_panel.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/history/run_history.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/controls/layout.h"
#include "game/slot/history/history_text.h"
#include "game/slot/info/info_screen.h"
#include "game/slot/package_paths.h"
#include "game/slot/slot_scene.h"

namespace game::slot::history_panel {
namespace {

// The panel (history_panel.png) centred on the 480 x 320 layout, and the list on it.
constexpr float kPanelW = 456, kPanelH = 304;
// Gives 240 - 228 = 12 and 160 - 152 = 8. The constants below build on these two, so moving the
// panel moves its list, bar and close area along.
constexpr float kLeft = 240 - kPanelW / 2, kTop = 160 - kPanelH / 2;
constexpr float kCloseX = kLeft + kPanelW - 22, kCloseY = kTop + 22;
// The list starts at y 58. A row is 54 high and the step is 58, which leaves a gap of 4 between
// rows.
constexpr float kListTop = kTop + 50, kRowW = 408, kRowH = 54, kRowStep = 58;
constexpr float kListLeft = kLeft + 14, kListH = kRowStep * kVisibleRows;
constexpr float kBarX = kListLeft + kRowW + 10, kBarW = 6;
constexpr float kWindowW = 84, kWindowH = 48;
constexpr int kKeyPriority = 110;  // above the controls and the info screen's keys

const qe::Color kGold{255, 214, 90, 255};
const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kPale{205, 190, 235, 255};
const qe::Color kGain{120, 235, 120, 255};
const qe::Color kLoss{255, 130, 130, 255};
const qe::Color kOutline{40, 20, 0, 255};

// maxWidth 0 means no limit; text 300 wide with room for 240 gets an xScale of 0.8. anchorX says
// which point of the text lies at x: 0 its left edge, 0.5 its middle, 1 its right edge. y is the
// top.
qe::Text* text(qe::Group& parent, const std::string& s, float x, float y, float size, qe::Color fill, bool bold,
               float maxWidth, float anchorX = 0) {
    qe::Text* t = qe::newText(parent, s, x, y, creator::fontPath(bold ? "CenturyGothic-Bold" : ""), size, fill);
    t->anchorX = anchorX;
    t->anchorY = 0;
    // Long lines are narrowed to their room rather than cut.
    if (maxWidth > 0 && t->width() > maxWidth) t->xScale = maxWidth / t->width();
    return t;
}

// With the default fill the area can't be seen, so it is marked for hit tests explicitly. An empty
// fn adds no listener, for a caller whose listener needs the pointer returned here, as the list's
// drag does.
qe::Rect* touchArea(qe::Group& parent, float left, float top, float w, float h,
                    std::function<bool(const qe::TouchEvent&)> fn, qe::Color fill = {0, 0, 0, 0}) {
    qe::Rect* r = qe::newRect(parent, left, top, w, h, fill);
    r->isHitTestable = true;
    if (fn) r->addTouchListener(std::move(fn));
    return r;
}

// The symbol positions of the machine by picture name.
std::map<std::string, int> symbolsByName(const slot_rules::SlotDefinition& d) {
    // Positions count from 1, as d.symbol() takes them. When two symbols share a picture name,
    // emplace keeps the first.
    std::map<std::string, int> out;
    for (int p = 1; p <= static_cast<int>(d.pics.size()); ++p) out.emplace(d.symbol(p).filename, p);
    return out;
}

// A tile for a symbol of another machine: its first letter on a colour of its name.
void letterTile(qe::Group& g, const std::string& name, float x, float y, float w, float h) {
    // A colour channel is 90 plus 0 to 119, so it lies between 90 and 209: it fits a byte and is
    // never so light that the white letter is lost. The division by 131 gives the next channel a
    // different value. The same name gets the same colour throughout a run of the program.
    std::size_t hash = std::hash<std::string>{}(name);
    const auto channel = [&hash] {
        const auto v = static_cast<std::uint8_t>(90 + hash % 120);
        hash /= 131;
        return v;
    };
    const std::uint8_t red = channel(), green = channel(), blue = channel();
    qe::newRect(g, x - w / 2, y - h / 2, w, h, qe::Color{red, green, blue, 255});
    // toupper is undefined for negative values, which a plain char outside ASCII can have, hence
    // the cast to unsigned char.
    if (!name.empty())
        qe::newText(g, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))), x, y,
                    creator::fontPath("CenturyGothic-Bold"), h * 0.7f, kWhite);
}

}  // namespace

HistoryPanel::HistoryPanel(const MachineState& machine) : scene_(machine) {}

// The overlay hangs on the scene's view and not under the panel, so it would not go away with the
// panel by itself.
HistoryPanel::~HistoryPanel() {
    // The scene and the input may be gone already (the app ends them before the stage); the
    // key listener goes by itself at the next key.
    if (qe::DisplayObject* o = overlay_.get()) o->removeSelf();
}

int HistoryPanel::roundCount() const {
    return static_cast<int>(history::roundHistory(scene_.context()).rounds().size());
}

void HistoryPanel::listenToKeys() {
    qe::Input& input = scene_.context().services.input;
    // The listener has to know its own number to remove itself, but the number exists only once
    // addKeyListener has returned. The shared int is captured first and filled in afterwards.
    auto id = std::make_shared<int>(0);
    *id = input.addKeyListener(
        [self = handle(), &input, id](const qe::KeyEvent& e) {
            // The listener holds a handle and not `this`, so after the panel is gone it finds null
            // here and drops out.
            auto* panel = static_cast<HistoryPanel*>(self.get());
            if (!panel) {
                input.removeKeyListener(*id);  // safe during a dispatch
                return false;
            }
            return panel->key(e.name, e.phase == qe::KeyPhase::Down);
        },
        kKeyPriority);
}

bool HistoryPanel::key(const std::string& name, bool down) {
    if (!isOpen()) {
        // While closed the panel wants only H, and only with the scene's view present and the
        // panel visible. Other keys go on to the controls.
        if (name != "h" || !scene_.view() || !isVisible) return false;
        // The info screen, when open, keeps its keys.
        for (int k = 0; k < scene_.layers().contentGroup->numChildren(); ++k)
            if (auto* info = dynamic_cast<info::InfoScreen*>(scene_.layers().contentGroup->child(k));
                info && info->isOpen())
                return false;
        // The release of H is taken as well, but only the press opens the panel.
        if (down) open();
        return true;
    }
    // The targets may lie outside the list, since scrollTo clamps them: End asks for roundCount(),
    // one past the last round, and lands on the last full page.
    if (down) {
        if (name == "escape" || name == "h") close();
        else if (name == "up" || name == "wheelup") scrollTo(first_ - 1);
        else if (name == "down" || name == "wheeldown") scrollTo(first_ + 1);
        else if (name == "pageup") scrollTo(first_ - kVisibleRows);
        else if (name == "pagedown") scrollTo(first_ + kVisibleRows);
        else if (name == "home") scrollTo(0);
        else if (name == "end") scrollTo(roundCount());
    }
    return true;  // nothing below takes a key while the panel is open
}

void HistoryPanel::open() {
    if (isOpen() || !scene_.view()) return;
    scene_.context().sounds.playSound("button");
    const float px = scene_.context().globals.px;
    qe::Group* root = qe::newGroup(*scene_.view());
    overlay_ = root->handle();
    // Opening starts at the newest round, wherever the list was when it was last closed.
    first_ = 0;
    // A touch beside the panel closes it; one on the panel does nothing.
    touchArea(
        *root, -px, 0, 480 + 2 * px, 320,
        [this](const qe::TouchEvent& e) {
            if (e.phase == qe::TouchPhase::Ended) close();
            return true;
        },
        qe::Color{0, 0, 0, 170});
    qe::Image* panel = qe::newImage(*root, "history_panel.png", kPanelW, kPanelH);
    panel->x = 240;
    panel->y = 160;
    // Lies over the closing area and takes the touches on the panel, so that they don't reach it.
    // It is 6 smaller on every side, so a touch on the outermost rim of the panel still closes it.
    touchArea(*root, kLeft + 6, kTop + 6, kPanelW - 12, kPanelH - 12, [](const qe::TouchEvent&) { return true; });
    creator::newStrokeText(*root, "ROUND HISTORY", 240, kTop + 22, creator::fontPath("CenturyGothic-Bold"), 16, kGold,
                           kOutline);
    const int n = roundCount();
    text(*root, n == 0 ? "" : "The last " + std::to_string(n) + (n == 1 ? " round" : " rounds") + ", newest first", 240,
         kTop + 34, 9, kPale, false, 0, 0.5f);

    // The list answers a drag: a row's height moves it by a row.
    qe::Rect* list = touchArea(*root, kListLeft, kListTop, kRowW, kListH, nullptr);
    list->addTouchListener([this, list](const qe::TouchEvent& e) {
        qe::Input& input = scene_.context().services.input;
        if (e.phase == qe::TouchPhase::Began) {
            dragFromY_ = e.y;
            dragFromFirst_ = first_;
            input.setFocus(list, e.id);  // the drag stays with the list wherever it goes
        } else if (e.phase == qe::TouchPhase::Moved) {
            // Counted from where the drag began and not from the last move, so small moves add up.
            // A finger going from y 200 up to 80 gives 120 / 58, cut to 2, and the list stands two
            // rows further than at the start. Less than a row's height either way changes nothing.
            scrollTo(dragFromFirst_ + static_cast<int>((dragFromY_ - e.y) / kRowStep));
        } else {
            // Any other phase ends the drag and gives the focus back; otherwise later touches of
            // this finger would stay tied to the list.
            input.setFocus(nullptr, e.id);
        }
        return true;
    });
    // The rows have a group of their own, so buildRows can empty it without touching the frame,
    // the title or the bar.
    qe::Group* rows = qe::newGroup(*root);
    rows_ = rows->groupHandle();
    qe::Rect* track = qe::newRect(*root, kBarX, kListTop, kBarW, kListH - 4, qe::Color{20, 6, 36, 255});
    track->isVisible = roundCount() > kVisibleRows;  // only when there is something to scroll
    qe::Rect* thumb = qe::newRect(*root, kBarX, kListTop, kBarW, kListH - 4, qe::Color{255, 200, 70, 255});
    thumb_ = thumb->handle();
    touchArea(*root, kCloseX - 20, kCloseY - 20, 40, 40, [this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended) close();
        return true;
    });
    // Comes last because buildRows needs rows_ and thumb_ set; without rows_ it returns at once.
    buildRows();
}

void HistoryPanel::close() {
    qe::DisplayObject* o = overlay_.get();
    if (!o) return;
    scene_.context().sounds.playSound("button");
    // Removing the root takes the rows, the bar and the touch areas with it, so the three handles
    // are cleared together.
    o->removeSelf();
    overlay_ = {};
    rows_ = {};
    thumb_ = {};
}

void HistoryPanel::scrollTo(int first) {
    // The highest first row still fills the page: 20 rounds with 4 visible rows would give 16.
    // When the rounds fit on one page this is 0 and the list can't move.
    const int last = std::max(0, roundCount() - kVisibleRows);
    first = std::clamp(first, 0, last);
    // Drag events come often, and many of them don't change the row; these skip the rebuilding.
    if (first == first_) return;
    first_ = first;
    if (isOpen()) buildRows();
}

void HistoryPanel::buildRows() {
    qe::Group* rows = rows_.get();
    if (!rows) return;
    while (rows->numChildren() > 0) rows->child(rows->numChildren() - 1)->removeSelf();
    const auto& all = history::roundHistory(scene_.context()).rounds();
    const int n = static_cast<int>(all.size());
    if (qe::DisplayObject* thumb = thumb_.get()) {
        // The thumb is as long, compared with the track, as the visible rows are compared with the
        // rounds, and 1 when they all fit.
        const float share = n <= kVisibleRows ? 1.f : static_cast<float>(kVisibleRows) / static_cast<float>(n);
        const float room = kListH - 4;
        thumb->yScale = share;
        thumb->isVisible = n > kVisibleRows;
        // With 4 visible rows, for example, room is 228. At 20 rounds share is 0.2, and first_ 8
        // of 16 gives 228 * 0.8 * 8 / 16 = 91.2. Adding half the thumb's length, 22.8, puts its
        // middle at 58 + 114 = 172, halfway down the track. The case of a single page is split off
        // because n - kVisibleRows could be 0 there.
        const float top = n <= kVisibleRows
                              ? 0
                              : room * (1 - share) * static_cast<float>(first_) / static_cast<float>(n - kVisibleRows);
        thumb->y = kListTop + top + room * share / 2;
    }
    if (n == 0) {
        text(*rows, "No rounds yet: every spin you play on any machine shows here.", 240, kListTop + 90, 12, kPale,
             false, kRowW, 0.5f);
        return;
    }
    const auto& d = scene_.definition();
    const auto byName = symbolsByName(d);
    const std::string here = d.city;
    for (int k = 0; k < kVisibleRows && first_ + k < n; ++k) {
        // The history keeps its newest round last, so the list reads it from the end: with 20
        // rounds and first_ 0 the top row is index 19. The loop condition keeps the index from
        // going below 0.
        const history::Round& r = all[static_cast<std::size_t>(n - 1 - (first_ + k))];
        const float top = kListTop + static_cast<float>(k) * kRowStep;
        qe::Group* row = qe::newGroup(*rows);
        qe::newImageAt(*row, "history_row.png", kListLeft, top, kRowW, kRowH);

        // The window: the cells of paying lines framed in gold, when the round is of this machine.
        const float wx = kListLeft + 5, wy = top + (kRowH - kWindowH) / 2;
        qe::newImageAt(*row, "history_window.png", wx, wy, kWindowW, kWindowH);
        const int columns = static_cast<int>(r.window.size());
        // Pay lines and symbol pictures are known only for the machine of this scene, so rounds of
        // another one show letter tiles without gold frames.
        const bool thisMachine = r.machine == here;
        for (int c = 0; c < columns; ++c) {
            const auto& cells = r.window[static_cast<std::size_t>(c)];
            // At least 1, so that an empty column does not divide by zero below.
            const int rowsAmount = std::max(1, static_cast<int>(cells.size()));
            // The width is shared out for five columns whatever the round has: 78 / 5 = 15.6. The
            // height depends on the cells of the column itself, so 3 cells are 14 high each.
            const float cw = (kWindowW - 6) / 5.f, ch = (kWindowH - 6) / static_cast<float>(rowsAmount);
            for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
                const std::string& name = cells[static_cast<std::size_t>(cell)];
                const float cx = wx + 3 + cw * (static_cast<float>(c) + 0.5f);
                const float cy = wy + 3 + ch * (static_cast<float>(cell) + 0.5f);
                bool paying = false;
                if (thisMachine)
                    for (const history::LineWin& w : r.lineWins) {
                        const auto line = static_cast<std::size_t>(w.line - 1);
                        if (c < w.count && line < d.lines.size() &&
                            static_cast<std::size_t>(c) < d.lines[line].size() &&
                            d.lines[line][static_cast<std::size_t>(c)] == cell + 1)
                            paying = true;
                    }
                if (paying) qe::newRect(*row, cx - cw / 2, cy - ch / 2, cw, ch, qe::Color{255, 200, 60, 255});
                if (name.empty()) continue;
                const auto it = thisMachine ? byName.find(name) : byName.end();
                // The gold rectangle fills the whole cell and is drawn first. A paying symbol is
                // made 2 smaller, which leaves a gold rim 1 wide around it.
                const float iw = cw - (paying ? 2.f : 1.f), ih = ch - (paying ? 2.f : 1.f);
                // Also the way for a name that this machine's symbols don't include. The continue
                // passes over the dimming below, so letter tiles keep their full strength.
                if (it == byName.end()) {
                    letterTile(*row, name, cx, cy, iw, ih);
                    continue;
                }
                const auto& symbol = d.symbol(it->second);
                const std::string file = symbolFile(scene_.context().services.temporary, d, it->second);
                qe::DisplayObject* pic = nullptr;
                // The file of an animated symbol holds its frames side by side, and as a plain
                // image they would all show in one cell. A sequence of one frame shows just the
                // first.
                if (symbol.animation && symbol.numFrames > 1) {
                    qe::SpriteSequence still;
                    still.name = "still";
                    still.start = 1;
                    still.count = 1;
                    pic = qe::newSprite(*row, file, iw, ih, symbol.numFrames, {still});
                } else {
                    pic = qe::newImage(*row, file, iw, ih);
                }
                pic->x = cx;
                pic->y = cy;
                // With a line win, the cells that paid stand out and the others step back.
                if (!r.lineWins.empty() && !paying) pic->alpha = 0.35f;
            }
        }

        // Works out as tx 125, right 426 and room 301. The title line gives up 120 of that to the
        // bet and the net result, which are set from the right: the net ends at 426 and is at most
        // 56 wide, the bet ends at 368.
        const float tx = wx + kWindowW + 10, right = kListLeft + kRowW - 8, room = right - tx;
        text(*row, timeText(r.time) + "   " + r.machine, tx, top + 5, 11, kGold, true, room - 120);
        text(*row, betText(r), right - 58, top + 6, 10, kWhite, true, 70, 1);
        const std::string net = netText(r);
        // The colour follows the first character of the text: plus is green, minus is red, and
        // anything else is pale.
        text(*row, net, right, top + 5, 12, net[0] == '+' ? kGain : net[0] == '-' ? kLoss : kPale, true, 56, 1);
        text(*row, lineWinsText(r), tx, top + 21, 10, r.lineWins.empty() ? kPale : kWhite, false, room);
        const std::string feature = featureText(r);
        text(*row, feature.empty() ? coinsText(r) : feature + "   " + coinsText(r), tx, top + 36, 10, kPale, false,
             room);
    }
}

// The content group holds the panel, and the button is the panel's child, so the pointer in the
// button's handler stays good as long as the button exists.
HistoryPanel& attach(SlotScene& scene) {
    auto* panel = scene.layers().contentGroup->emplace<HistoryPanel>(scene);
    panel->listenToKeys();
    // With px 0 the button is at 16 + 4 * 29 = 132, the fifth place in a row spaced 29 apart.
    const float px = scene.app().px();
    // In the top bar, right of the volume, leaderboard, settings and info buttons.
    creator::PushButton* button =
        creator::newPushButton(scene.context().services.input, *panel, "history", "historybutton", -px + 16 + 4 * 29,
                               controls::layout::kVolumeY, 25, 25);
    button->onEvent = [panel](creator::PushButton&, creator::ButtonPhase phase) {
        if (phase == creator::ButtonPhase::Release) panel->open();
    };
    return *panel;
}

}  // namespace game::slot::history_panel
