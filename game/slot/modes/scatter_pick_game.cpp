/*
 * Plays a picking round over the resting reels. start() lists the window's cells, hides their
 * pictures and calls buildStage(), which lays out one box per entry of `boxes_` and opens picking
 * by timer. pick() shows what the boxes held, then either leads to end() or fades the stage and
 * has buildStage() run again. Touches and keys both go through pick(), and `picking_` and `over_`
 * decide whether it answers. The delayed steps hold a weak_ptr to `alive_`, so they do nothing
 * once the game is destroyed.
 */
#include "game/slot/modes/scatter_pick_game.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/machine_state.h"
#include "game/slot/modes/mode_commands.h"
#include "game/slot/package_paths.h"
#include "game/slot/reels/reels.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/reel_timing.h"

namespace game::slot {

using slot_rules::SymbolKind;

namespace {
constexpr double kBoxesInMs = 1000;
constexpr double kReadyMs = 1050;
// After a valued pick the next one is possible 2000 + 400 + 1000 = 3400 ms later: the faces show,
// the stage fades out, the new one fades in.
constexpr double kAfterPickMs = 2000;
constexpr double kStageOutMs = 400;
const qe::Fill kGold = qe::Gradient{{255, 244, 68, 255}, {251, 118, 0, 255}, qe::GradientDirection::Down};
const qe::Fill kGrey = qe::Color{170, 170, 170, 255};
}  // namespace

ScatterPickGame::ScatterPickGame(const MachineState& machine, const Reels& reels, const ModeCommands& commands,
                                 int scatters)
    : scene_(machine), reels_(reels), commands_(commands), scatters_(scatters) {}

// Also works in the middle of a game: the key listener, the blocker and the stage go, and the
// cells are given back here only if end() hasn't done it.
ScatterPickGame::~ScatterPickGame() {
    *alive_ = false;
    if (keyListener_) scene_.context().services.input.removeKeyListener(keyListener_);
    creator::deleteObject(appearBlocker_);
    creator::deleteObject(stageGroup_);
    if (!over_) restoreCells();
}

void ScatterPickGame::start() {
    if (commands_.clearWins) commands_.clearWins();
    // The scatter cells of the window, column by column in cell order, then every other cell.
    std::vector<Place> others;
    // `places_` keeps pointers to the reels' own cells, so the columns must not add or remove
    // cells while the game runs.
    for (const Column& col : reels_.columns())
        for (const Cell& c : col.imgs) {
            if (slot_rules::windowRow(scene_.definition().machineOptions, c.y) == 0) continue;
            const bool scatter = scene_.definition().symbol(c.type).kind == SymbolKind::Scatter;
            (scatter ? places_ : others).push_back({&c, col.i});
        }
    // The count found here replaces the constructor's, so it matches the point where `places_`
    // turns from scatter cells to others.
    scatters_ = static_cast<int>(places_.size());
    places_.insert(places_.end(), others.begin(), others.end());
    std::weak_ptr<bool> alive = alive_;
    keyListener_ = scene_.context().services.input.addKeyListener(
        [this, alive](const qe::KeyEvent& e) { return !alive.expired() && key(e.name, e.phase == qe::KeyPhase::Down); },
        50);
    hideCells();
    buildStage();
}

// Hides the pictures in one of two ways and notes which, so restoreCells() can undo it. A tall
// picture is hidden even when its own cell lies outside the window, since it can reach down into
// it.
void ScatterPickGame::hideCells() {
    const auto& def = scene_.definition();
    for (const Column& col : reels_.columns())
        for (const Cell& c : col.imgs) {
            const bool inWindow = slot_rules::windowRow(def.machineOptions, c.y) != 0;
            const bool tall = def.symbol(c.neverChangingTypeTable).size > 1;
            const bool covered = c.type != c.neverChangingTypeTable;
            if (!c.pic || (!inWindow && !tall)) continue;
            // This picture lies under a tall one and would show through while that one fades, so
            // it goes at once.
            if (covered) {
                c.pic->isVisible = false;
                hidden_.push_back({c.pic->handle(), false});
                continue;
            }
            qe::TweenParams p;
            p.alpha = 0;
            p.durationMs = 1000;
            p.easing = qe::easing::inOutQuad;
            scene_.context().transitions.to(c.pic, std::move(p));
            hidden_.push_back({c.pic->handle(), true});
        }
}

// Pictures that faded come back over 1000 ms; covered ones are switched on only after those 1000
// ms, when the tall picture over them is opaque again. The timer holds just the picture's handle,
// so it doesn't need the game to live on.
void ScatterPickGame::restoreCells() {
    for (const Hidden& h : hidden_) {
        qe::DisplayObject* pic = h.pic.get();
        if (!pic) continue;
        if (h.faded) {
            qe::TweenParams p;
            p.alpha = 1;
            p.durationMs = 1000;
            p.easing = qe::easing::inOutQuad;
            scene_.context().transitions.to(pic, std::move(p));
        } else {
            auto ref = pic->handle();
            scene_.context().timers.performWithDelay(1000, [ref](const qe::TimerEvent&) {
                if (qe::DisplayObject* o = ref.get()) o->isVisible = true;
            });
        }
    }
    hidden_.clear();
}

// Goes from the box to its cell in two steps: if boxes_[2].cell is 7, the place is places_[7]. The
// index isn't checked, so it must lie within `boxes_`.
std::pair<float, float> ScatterPickGame::boxCentre(int index) const {
    const auto& o = scene_.definition().machineOptions;
    const Place& p = places_[static_cast<size_t>(boxes_[static_cast<size_t>(index)].cell)];
    return {static_cast<float>(p.cell->x + o.placeX - 39),
            static_cast<float>(p.cell->y + o.picsSize / 2 + o.paddingFromTop + o.spaceY)};
}

// Builds the boxes of the current `stage_`; start() calls it for the first stage and pick() for
// each later one. The per-box vectors are filled afresh and share the index of `boxes_`.
void ScatterPickGame::buildStage() {
    Context& ctx = scene_.context();
    const auto& def = scene_.definition();
    const auto ps = static_cast<float>(def.machineOptions.picsSize);
    qe::Group* stage = qe::newGroup(scene_.layers().frontGroup ? *scene_.layers().frontGroup : *scene_.view());
    stage->adopt(creator::makePreventTouch(ctx.screen));
    stageGroup_ = stage->groupHandle();
    boxes_ = slot_rules::scatterStageBoxes(stage_, scatters_, static_cast<int>(places_.size()) - scatters_,
                                          scene_.currentBet(), ctx.reelRandom());
    // The keyboard walks the boxes column by column, whatever order the shuffle gave them.
    order_.resize(boxes_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    // Sorting by `cell` follows the order of `places_`: boxes with the cells 4, 0, 2 give the
    // order 1, 2, 0.
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        return boxes_[static_cast<size_t>(a)].cell < boxes_[static_cast<size_t>(b)].cell;
    });
    boxGroups_.clear();
    closed_.clear();
    gold_.clear();
    grey_.clear();
    std::weak_ptr<bool> alive = alive_;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const auto& box = boxes_[i];
        const auto [x, y] = boxCentre(static_cast<int>(i));
        qe::Group* g = qe::newGroup(*stage);
        g->x = x;
        g->y = y;
        g->alpha = 0;
        qe::DisplayObject *gold = nullptr, *grey = nullptr;
        // Both faces are made now and kept hidden; pick() shows gold for the chosen box and grey
        // for the others.
        if (box.wrong) {
            gold = qe::newImage(*g, "wrong-colored.png", 77, 77);
            grey = qe::newImage(*g, "wrong-grayed.png", 77, 77);
        } else {
            const std::string text = creator::amountText(box.value);
            const float size = text.size() > 5 ? 23.f : 25.f;
            const std::string font = creator::fontPath("CenturyGothic-Bold");
            gold = creator::newStrokeText(*g, text, 0, 0, font, size, kGold, qe::Color{60, 30, 0, 255});
            grey = creator::newStrokeText(*g, text, 0, 0, font, size, kGrey, qe::Color{40, 40, 40, 255});
        }
        gold->isVisible = grey->isVisible = false;
        qe::Image* closed = qe::newImage(*g, packageFile(ctx.services.temporary, def, "scatterSquare-closed.png"), ps, ps);
        const int index = static_cast<int>(i);
        closed->addTouchListener([this, alive, index](const qe::TouchEvent& e) {
            if (alive.expired()) return true;
            if (e.phase == qe::TouchPhase::Began) pick(index);
            return true;
        });
        boxGroups_.push_back(g->groupHandle());
        closed_.push_back(closed->handle());
        gold_.push_back(gold->handle());
        grey_.push_back(grey->handle());
    }
    // The boxes appear; nothing can be picked until all of them are up.
    qe::Rect* blocker = creator::makePreventTouch(ctx.screen);
    if (scene_.view()) scene_.view()->adopt(blocker);
    appearBlocker_ = blocker->handle();
    // On the first stage box i starts at 500 + 125 * (i + 1) ms and grows for 1300 ms: with eight
    // boxes the last starts at 1500 and is done at 2800, so picking opens then. Later stages fade
    // in together and wait 1000 ms.
    double lastMs = kBoxesInMs;
    for (size_t i = 0; i < boxGroups_.size(); ++i) {
        qe::Group* g = boxGroups_[i].get();
        if (stage_ == 1) {
            g->alpha = 1;
            g->xScale = g->yScale = 0.001f;
            const double delay = 500 + 125.0 * static_cast<double>(i + 1);
            ctx.timers.performWithDelay(delay, [this, alive](const qe::TimerEvent&) {
                if (!alive.expired()) scene_.context().sounds.playSound("bubbly");
            });
            qe::TweenParams grow;
            grow.xScale = grow.yScale = 1;
            grow.delayMs = delay;
            grow.durationMs = 1300;
            grow.easing = qe::easing::outElastic;
            ctx.transitions.to(g, std::move(grow));
            lastMs = std::max(lastMs, delay + 1300);
        } else {
            qe::TweenParams in;
            in.alpha = 1;
            in.durationMs = kBoxesInMs;
            in.easing = qe::easing::inOutQuad;
            ctx.transitions.to(g, std::move(in));
        }
    }
    ctx.timers.performWithDelay(lastMs, [this, alive](const qe::TimerEvent&) {
        if (alive.expired()) return;
        creator::deleteObject(appearBlocker_);
        picking_ = true;
        focus_ = order_.empty() ? -1 : order_.front();
        showFocus();
    });
    ctx.timers.performWithDelay(kReadyMs, [this, alive](const qe::TimerEvent&) {
        if (alive.expired()) return;
        if (commands_.showTopText) commands_.showTopText("Pick a scatter to win the secret prize!");
        // `onReady` is emptied before the call, so the later stages, which run this timer too,
        // don't call it again.
        if (onReady) {
            auto ready = std::move(onReady);
            onReady = nullptr;
            ready();
        }
    });
    // With no box to pick, no pick could ever end the game.
    if (boxes_.empty()) end();
}

// Takes one pick per stage: `picking_` drops first, so a second touch or key during the reveal is
// refused. An index of -1, the value for no focus, is refused too.
bool ScatterPickGame::pick(int index) {
    if (!picking_ || over_ || index < 0 || index >= static_cast<int>(boxes_.size())) return false;
    picking_ = false;
    focus_ = -1;
    creator::deleteObject(focusRing_);
    Context& ctx = scene_.context();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (qe::DisplayObject* c = closed_[i].get()) c->isVisible = false;
        qe::DisplayObject* face = (static_cast<int>(i) == index ? gold_[i] : grey_[i]).get();
        if (face) face->isVisible = true;
    }
    const auto& box = boxes_[static_cast<size_t>(index)];
    std::weak_ptr<bool> alive = alive_;
    if (box.wrong) {
        ctx.sounds.playSound("lose");
        ctx.timers.performWithDelay(kAfterPickMs, [this, alive](const qe::TimerEvent&) {
            if (!alive.expired()) end();
        });
        return true;
    }
    if (commands_.showTopText) commands_.showTopText("Great! Picked " + creator::amountText(box.value));
    ctx.sounds.playSound("win");
    picked_ += box.value;
    if (commands_.addWinAmount) commands_.addWinAmount(box.value);
    // Read after addWinAmount, so the win box counts up to a total that includes this pick.
    if (commands_.showWinAmount) commands_.showWinAmount(scene_.gVariables().winAmount, true);
    ctx.timers.performWithDelay(kAfterPickMs, [this, alive](const qe::TimerEvent&) {
        if (alive.expired()) return;
        if (stage_ >= slot_rules::kScatterStages) return end();
        ++stage_;
        if (commands_.showTopText) commands_.showTopText("Stage " + std::to_string(stage_));
        qe::TweenParams out;
        out.alpha = 0;
        out.durationMs = kStageOutMs;
        out.easing = qe::easing::inOutQuad;
        out.onComplete = [](qe::DisplayObject* o) {
            if (o) o->removeSelf();
        };
        // The old stage removes itself when its fade completes. If no fade can start, it is
        // deleted here. Either way the handle is dropped at once, leaving it free for the group
        // buildStage() makes next.
        if (!scene_.context().transitions.to(stageGroup_.get(), std::move(out))) creator::deleteObject(stageGroup_);
        stageGroup_ = {};
        scene_.context().timers.performWithDelay(kStageOutMs, [this, alive](const qe::TimerEvent&) {
            if (!alive.expired()) buildStage();
        });
    });
    return true;
}

// Runs once, after a wrong box, the last stage or a stage without boxes. The keys are released and
// the cells start to come back at once, while the payment and `onEnd` wait for the stage to fade
// out.
void ScatterPickGame::end() {
    if (over_) return;
    over_ = true;
    picking_ = false;
    creator::deleteObject(focusRing_);
    if (keyListener_) scene_.context().services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    restoreCells();
    std::weak_ptr<bool> alive = alive_;
    auto finish = [this, alive] {
        if (alive.expired()) return;
        creator::deleteObject(stageGroup_);
        // Two modes on the stack mean that only the base mode lies below, so the win is paid here;
        // on a deeper stack nothing is paid and `winAmount` is left as it is.
        if (scene_.gVariables().mode.size() == 2 && scene_.gVariables().winAmount > 0)
            scene_.context().wallet.addCoins(wallet::Reason::FeaturePayment, scene_.gVariables().winAmount);
        if (onEnd) onEnd(picked_);
    };
    qe::TweenParams out;
    out.alpha = 0;
    out.durationMs = kStageOutMs;
    out.easing = qe::easing::inOutQuad;
    out.onComplete = [finish](qe::DisplayObject*) { finish(); };
    // Without a running fade no completion would come, so finish() is called directly.
    if (!scene_.context().transitions.to(stageGroup_.get(), std::move(out))) finish();
}

// Pick and arrow keys are used up even while picking is closed, for example during the reveal.
// Other keys, and all keys once the game is over, are passed on.
bool ScatterPickGame::key(const std::string& name, bool down) {
    if (over_) return false;
    const bool pickKey = name == "space" || name == "enter";
    const bool arrow = name == "left" || name == "right" || name == "up" || name == "down";
    if (!pickKey && !arrow) return false;
    if (!down) return true;  // the game has the keys while it runs
    if (!picking_) return true;
    if (pickKey) {
        pick(focus_ < 0 && !order_.empty() ? order_.front() : focus_);
    } else {
        moveFocus(name == "right" || name == "down" ? 1 : -1);
    }
    return true;
}

// Adding n before the remainder keeps it from going negative: with 8 boxes, a step back from 0
// gives (-1 + 8) % 8 = 7, and a step on from 7 gives 16 % 8 = 0. With no current focus the first
// box is taken, whatever the step.
void ScatterPickGame::moveFocus(int step) {
    const int n = static_cast<int>(order_.size());
    if (n == 0) return;
    const auto at = std::find(order_.begin(), order_.end(), focus_);
    const int pos = at == order_.end() ? 0 : static_cast<int>(at - order_.begin()) + step;
    focus_ = order_[static_cast<size_t>((pos + n) % n)];
    showFocus();
}

// The ring is made anew for each move; as a child of the stage it fades and goes with it. For
// pictures of 78 the side is 84, so it stands 3 outside the box on each side.
void ScatterPickGame::showFocus() {
    creator::deleteObject(focusRing_);
    qe::Group* stage = stageGroup_.get();
    if (!stage || focus_ < 0) return;
    const auto [x, y] = boxCentre(focus_);
    const float side = static_cast<float>(scene_.definition().machineOptions.picsSize) + 6;
    qe::Rect* ring = qe::newRect(*stage, x - side / 2, y - side / 2, side, side, qe::Color{0, 0, 0, 0});
    ring->strokeColor = qe::Color{255, 230, 90, 255};
    ring->strokeWidth = 3;
    focusRing_ = ring->handle();
}

}  // namespace game::slot
