/*
 * Shows an overlay that explains the machine being played: its symbol pays, its paylines, and its
 * feature with bets and measured figures. attach() places the screen and its button in the scene
 * and starts the key listener. Opening builds all pages at once from the machine's definition and
 * the bet at that moment; switching tabs afterwards only changes what is visible. Closing removes
 * the whole overlay, so the next opening picks up a changed bet.
 */
#include "game/slot/info/info_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/display/text.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/controls/layout.h"
#include "game/slot/info/info_text.h"
#include "game/slot/package_paths.h"
#include "game/slot/slot_scene.h"
#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/line_evaluator.h"

namespace game::slot::info {

namespace {

// The panel (info_panel.png) centred on the 480 x 320 layout, and what stands on it.
constexpr float kPanelW = 456, kPanelH = 304;
// The panel spans x 12 to 468 and y 8 to 312; the positions below are derived from this corner.
constexpr float kLeft = 240 - kPanelW / 2, kTop = 160 - kPanelH / 2;
constexpr float kCloseX = kLeft + kPanelW - 22, kCloseY = kTop + 22;
constexpr float kTabW = 104, kTabH = 24, kTabY = kTop + 48;
// The body starts at y 74, six units under the tabs, which end at 56 + 12 = 68, and runs from x 30
// to 450.
constexpr float kBodyTop = kTop + 66, kBodyLeft = kLeft + 18, kBodyW = kPanelW - 36;
constexpr int kKeyPriority = 100;  // above the controls' keys
// The order must match the page numbers used in open() and the keys 1 to 3.
const char* const kTabNames[kPages] = {"PAYS", "LINES", "FEATURE"};

const qe::Color kGold{255, 214, 90, 255};
const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kPale{220, 205, 240, 255};

qe::Text* text(qe::Group& parent, const std::string& s, float x, float y, float size, qe::Color fill = kWhite,
               bool bold = false, float wrap = 0) {
    qe::TextOptions o;
    o.text = s;
    o.font = creator::fontPath(bold ? "CenturyGothic-Bold" : "");
    o.size = size;
    o.fill = fill;
    o.wrapWidth = wrap;
    qe::Text* t = parent.emplace<qe::Text>(std::move(o));
    // With both anchors at 0, x and y mean the top left corner, which the row arithmetic of the
    // pages counts on.
    t->anchorX = 0;
    t->anchorY = 0;
    t->x = x;
    t->y = y;
    return t;
}

// A rectangle that takes every touch on it; `ended` runs when a touch ends on it.
qe::Rect* touchArea(qe::Group& parent, float left, float top, float w, float h, std::function<void()> ended,
                    qe::Color fill = {0, 0, 0, 0}) {
    qe::Rect* r = qe::newRect(parent, left, top, w, h, fill);
    // The default fill is fully transparent, so taking touches is switched on explicitly.
    r->isHitTestable = true;
    r->addTouchListener([ended = std::move(ended)](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended && ended) ended();
        // Every phase is taken, even without an `ended` callback; that is how the area over the
        // panel keeps touches from the closing area beneath it.
        return true;
    });
    return r;
}

}  // namespace

InfoScreen::InfoScreen(const MachineState& machine) : scene_(machine) {}

InfoScreen::~InfoScreen() {
    // Neither the scene nor the input may be alive any more (the app ends them before the
    // stage); the key listener goes by itself at the next key.
    if (qe::DisplayObject* o = overlay_.get()) o->removeSelf();
}

void InfoScreen::listenToKeys() {
    qe::Input& input = scene_.context().services.input;
    // The listener needs its own id to remove itself, but the id is known only once addKeyListener
    // has returned. The shared int is filled in afterwards and read at dispatch time.
    auto id = std::make_shared<int>(0);
    *id = input.addKeyListener(
        [self = handle(), &input, id](const qe::KeyEvent& e) {
            // The lambda holds a handle and not `this`, so a key that arrives after the screen is
            // gone finds null instead of a dangling pointer.
            auto* screen = static_cast<InfoScreen*>(self.get());
            if (!screen) {
                input.removeKeyListener(*id);  // safe during a dispatch
                return false;
            }
            return screen->key(e.name, e.phase == qe::KeyPhase::Down);
        },
        kKeyPriority);
}

// While closed, only "i" is taken, and only with a view present and the screen visible. Its
// release is taken as well as its press, but only the press opens.
bool InfoScreen::key(const std::string& name, bool down) {
    if (!isOpen()) {
        if (name != "i" || !scene_.view() || !isVisible) return false;
        if (down) open();
        return true;
    }
    if (down) {
        if (name == "escape" || name == "i") close();
        else if (name == "left") showPage((page_ + kPages - 1) % kPages);
        else if (name == "right" || name == "tab") showPage((page_ + 1) % kPages);
        else if (name == "1" || name == "2" || name == "3") showPage(name[0] - '1');
    }
    return true;  // nothing below takes a key while the screen is open
}

void InfoScreen::open(int page) {
    // A second open would overwrite the handles and leave the first overlay with nothing to remove
    // it.
    if (isOpen() || !scene_.view()) return;
    scene_.context().sounds.playSound("button");
    const float px = scene_.context().globals.px;
    // The overlay hangs on the scene's view and not on this screen, which is why the destructor
    // removes it explicitly.
    qe::Group* root = qe::newGroup(*scene_.view());
    overlay_ = root->handle();
    // A touch beside the panel closes it; one on the panel does nothing.
    touchArea(*root, -px, 0, 480 + 2 * px, 320, [this] { close(); }, qe::Color{0, 0, 0, 170});
    qe::Image* panel = qe::newImage(*root, "info_panel.png", kPanelW, kPanelH);
    panel->x = 240;
    panel->y = 160;
    // Order matters here: this area lies over the closing one, and the tabs and close button are
    // added later so that they lie over this one.
    touchArea(*root, kLeft + 6, kTop + 6, kPanelW - 12, kPanelH - 12, nullptr);

    creator::newStrokeText(
        *root, slot_rules::machineName(scene_.context().globals.slot_array) + "  -  how this machine pays", 240,
        kTop + 24, creator::fontPath("CenturyGothic-Bold"), 15, kGold, qe::Color{40, 20, 0, 255});
    for (int p = 0; p < kPages; ++p) {
        // The tab centres come out at x 128, 240 and 352.
        const float ax = 240 + (p - 1) * (kTabW + 8);
        qe::Image* off = qe::newImage(*root, "info_tab.png", kTabW, kTabH);
        off->x = ax;
        off->y = kTabY;
        // The highlighted picture lies exactly over the plain one, so showPage() only has to show
        // or hide it.
        qe::Image* on = qe::newImage(*root, "info_tab-over.png", kTabW, kTabH);
        on->x = ax;
        on->y = kTabY;
        tabsOn_[p] = on->handle();
        qe::newText(*root, kTabNames[p], ax, kTabY, creator::fontPath("CenturyGothic-Bold"), 11, kWhite);
        touchArea(*root, ax - kTabW / 2, kTabY - kTabH / 2, kTabW, kTabH, [this, p] { showPage(p); });
        qe::Group* g = qe::newGroup(*root);
        pages_[p] = g->handle();
        if (p == 0) buildPays(*g);
        else if (p == 1) buildLines(*g);
        else buildFeature(*g);
    }
    touchArea(*root, kCloseX - 20, kCloseY - 20, 40, 40, [this] { close(); });
    // Must come after the loop: until the handles are filled and this runs, all pages and
    // highlights are visible on top of each other.
    showPage(page);
}

void InfoScreen::close() {
    // Without an overlay nothing happens, not even the click sound.
    qe::DisplayObject* o = overlay_.get();
    if (!o) return;
    scene_.context().sounds.playSound("button");
    o->removeSelf();
    overlay_ = {};
}

void InfoScreen::showPage(int page) {
    // An out-of-range page from a caller is pulled to the nearest valid one, so exactly one page
    // is chosen.
    page_ = std::clamp(page, 0, kPages - 1);
    for (int p = 0; p < kPages; ++p) {
        if (qe::DisplayObject* g = pages_[p].get()) g->isVisible = p == page_;
        if (qe::DisplayObject* t = tabsOn_[p].get()) t->isVisible = p == page_;
    }
}

void InfoScreen::buildPays(qe::Group& page) {
    const auto& d = scene_.definition();
    const double bet = scene_.currentBet();
    const auto list = symbolPays(d, bet, scene_.context().globals.rubysWorth * scene_.betLevel());
    text(page, "Coins for 5, 4 or 3 in a row from the left on a payline, at the bet of " + coins(bet) + ":", kBodyLeft, kBodyTop - 2,
         10, kPale);
    const int n = static_cast<int>(list.size());
    // Two columns, the count rounded up: 11 symbols need 6 rows. The minimum of 1 keeps an empty
    // list from dividing by zero below.
    const int rows = std::max(1, (n + 1) / 2);
    const float top = kBodyTop + 14;
    // Rows shrink to fit above the panel's lower edge: 210 units are free, so 6 rows get 35 each
    // and 7 rows get 30, with icons of 32 and 27.
    const float rowH = std::min(38.f, (kTop + kPanelH - 14 - top) / static_cast<float>(rows));
    const float icon = std::min(32.f, rowH - 3);
    for (int k = 0; k < n; ++k) {
        const SymbolPays& s = list[static_cast<size_t>(k)];
        // The list fills the left column first: with 6 rows, k = 6 gives column 1, row 0.
        const float ax = kBodyLeft + static_cast<float>(k / rows) * (kBodyW / 2);
        const float ay = top + static_cast<float>(k % rows) * rowH;
        const int size = std::max(1, d.symbol(s.position).size);
        const std::string file = symbolFile(scene_.context().services.temporary, d, s.position);
        // The icon height is fixed, so a symbol of size 2 is drawn half as wide, 16 by 32; the
        // lower limit of 1 above protects this division.
        const float w = icon / static_cast<float>(size);
        qe::DisplayObject* pic = nullptr;
        if (d.symbol(s.position).animation && d.symbol(s.position).numFrames > 1) {
            // A sprite sheet: its first frame.
            qe::SpriteSequence seq;
            seq.name = "still";
            seq.start = 1;
            seq.count = 1;
            pic = qe::newSprite(page, file, w, icon, d.symbol(s.position).numFrames, {seq});
        } else {
            pic = qe::newImage(page, file, w, icon);
        }
        pic->x = ax + icon / 2;
        pic->y = ay + icon / 2;
        const float tx = ax + icon + 8;
        if (!s.pays.empty()) {
            std::string line;
            for (const auto& [count, amount] : s.pays) line += (line.empty() ? "" : "    ") + std::to_string(count) + ":  " + coins(amount);
            // Pays alone are centred on the icon; with a note they move to the top and the note
            // goes under them. A note without pays starts near the top.
            text(page, line, tx, ay + (s.note.empty() ? icon / 2 - 7 : 0), 12, kGold, true);
        }
        if (!s.note.empty())
            text(page, s.note, tx, ay + (s.pays.empty() ? 2 : 15), 9, kWhite, false, kBodyW / 2 - icon - 14);
    }
}

void InfoScreen::buildLines(qe::Group& page) {
    const auto& d = scene_.definition();
    const int lines = static_cast<int>(d.lines.size());
    // Clamping to at least 1 keeps the cell height below from dividing by zero.
    const int rowsAmount = std::clamp(d.machineOptions.rowsAmount, 1, slot_rules::kMaxRows);
    text(page, std::to_string(lines) + (lines == 1 ? " payline" : " paylines") +
                   ": a run of the same symbol from the leftmost reel pays; only the highest run of a line.",
         kBodyLeft, kBodyTop - 2, 10, kPale, false, kBodyW);
    const int perRow = lines > 24 ? 9 : 8;
    // Each diagram is 24 units high whatever the row count: three rows give cells of 8, four give
    // 6.
    const float cellW = 10, cellH = 24.f / static_cast<float>(rowsAmount);
    const float itemW = kBodyW / static_cast<float>(perRow), itemH = lines > 24 ? 52 : 60;
    const float top = kBodyTop + 22;
    for (int l = 0; l < lines; ++l) {
        // The diagram is centred in its slot. With 8 per row, l = 9 falls in column 1 of the
        // second row: 30 + 52.5 + 1.25 = 83.75.
        const float ax = kBodyLeft + static_cast<float>(l % perRow) * itemW + (itemW - 5 * cellW) / 2;
        const float ay = top + static_cast<float>(l / perRow) * itemH;
        qe::newText(page, std::to_string(l + 1), ax + 2.5f * cellW, ay + 5, creator::fontPath("CenturyGothic-Bold"), 10, kGold);
        const auto& line = d.lines[static_cast<size_t>(l)];
        for (int c = 0; c < 5; ++c)
            for (int r = 1; r <= rowsAmount; ++r) {
                // A line stores one row number per reel, counted from 1, so r starts at 1 and the
                // position uses r - 1.
                const bool on = line[static_cast<size_t>(c)] == r;
                qe::newRect(page, ax + static_cast<float>(c) * cellW, ay + 13 + static_cast<float>(r - 1) * cellH, cellW - 1,
                            cellH - 1, on ? qe::Color{255, 200, 60, 255} : qe::Color{90, 60, 130, 255});
            }
    }
}

void InfoScreen::buildFeature(qe::Group& page) {
    const auto& d = scene_.definition();
    const double bet = scene_.currentBet();
    // The running top edge, shared by both lambdas through their reference capture; each block
    // moves it down, so the order of the calls below is the order on the page.
    float ay = kBodyTop - 2;
    auto paragraph = [&](const std::vector<std::string>& lines, float size, qe::Color fill) {
        for (const auto& l : lines) {
            qe::Text* t = text(page, l, kBodyLeft, ay, size, fill, false, kBodyW);
            // The height is read after wrapping, so a long paragraph pushes the next one down. A
            // line of size 10 advances by at least 13.
            ay += std::max(t->height(), size + 2) + 1;
        }
    };
    auto heading = [&](const std::string& s) {
        ay += 3;
        text(page, s, kBodyLeft, ay, 12, kGold, true);
        ay += 17;
    };
    heading("The feature");
    paragraph(featureText(d, bet), 10, kWhite);
    heading("Bets and the gamble");
    std::vector<std::string> bets = {"Bet levels " + std::to_string(std::max(1, d.bets.min_betLevel)) + " to " +
                                     std::to_string(d.maxBetLevel()) + "; this spin bets " + coins(bet) + " coins."};
    // The gamble sentence describes a card pick, so it appears only for these two kinds.
    if (d.gambleKind == "oneOutOfFour" || d.gambleKind == "cards")
        bets.push_back("After a win, Double or Triple gambles it on a card pick; each pick is fair, so gambling"
                       " neither raises nor lowers the return.");
    paragraph(bets, 10, kWhite);
    heading("Measured figures");
    paragraph(figuresText(measuredFigures(scene_.context().globals.slot_array)), 10, kPale);
}

InfoScreen& attach(SlotScene& scene) {
    // The content group holds the screen, and the button is placed inside the screen itself.
    auto* screen = scene.layers().contentGroup->emplace<InfoScreen>(scene);
    screen->listenToKeys();
    const float px = controls::layout::visibleBleed(scene.app().px());
    // In the top bar, right of the volume, leaderboard and settings buttons.
    creator::PushButton* button = creator::newPushButton(scene.context().services.input, *screen, "info", "infobutton",
                                                         -px + 16 + 3 * 29, controls::layout::kVolumeY, 25, 25);
    button->onEvent = [screen](creator::PushButton&, creator::ButtonPhase phase) {
        // Opens on release, so the press alone does nothing.
        if (phase == creator::ButtonPhase::Release) screen->open();
    };
    return *screen;
}

}  // namespace game::slot::info
