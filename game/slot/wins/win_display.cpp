/*
 * Turns the settled reels into an evaluated window and shows its wins as highlight copies over
 * hidden cells. evaluate() reads the window at once and leaves the rest to a timer, whose callback
 * runs finish(): rubies, evaluation, payline groups, feature, payment, win box and line cycle,
 * celebration, in that order, because later steps read what earlier ones store in evaluation_,
 * groups_ and the shared win amount. Groups are built hidden by newGroup and addCopy, then
 * switched by showGroup and hideGroup. evaluate() does not call clear(), so the groups of an
 * earlier spin stay until the owner clears them.
 */
#include "game/slot/wins/win_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codec/number.h"
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/ui/pictures.h"
#include "game/core/ui/strings.h"
#include "game/slot/celebrations_host/celebrations_host.h"
#include "game/slot/machine_state.h"
#include "game/slot/package_paths.h"
#include "game/slot/reels/reels.h"
#include "game/slot/wins/line_badges.h"
#include "game/slot_rules/reel_timing.h"
#include "game/slot_rules/spin_record.h"

namespace game::slot {

using slot_rules::SymbolKind;

namespace {

// The plain back of a still highlight copy, `w` x `h` points centred on the card's origin: a
// gold card with a darker rim and an inset panel, the same seen from either side.
qe::DisplayObject* newCardBack(qe::Group& card, float w, float h) {
    qe::Group* back = qe::newGroup(card);
    qe::Rect* face = qe::newRect(*back, -w / 2 + 1, -h / 2 + 1, w - 2, h - 2,
                                 qe::Gradient{qe::Color{255, 226, 140, 255}, qe::Color{196, 128, 24, 255}});
    face->strokeColor = qe::Color{110, 64, 8, 255};
    face->strokeWidth = 2;
    // The inset follows the shorter side, so the rim is equally wide all round: a 100 x 150 card
    // gets an inset of 16 and a panel of 68 x 118.
    const float inset = std::min(w, h) * 0.16f;
    qe::Rect* panel = qe::newRect(*back, -w / 2 + inset, -h / 2 + inset, w - 2 * inset, h - 2 * inset,
                                  qe::Gradient{qe::Color{214, 150, 36, 255}, qe::Color{250, 212, 110, 255}});
    panel->strokeColor = qe::Color{255, 244, 200, 255};
    panel->strokeWidth = 1.5f;
    return back;
}

}  // namespace

// Each channel runs between 0 and 255 and changes speed at each end, so the three drift apart and
// the colour keeps varying. With increments 8 and 3, a new square has colour (255, 0, 0) and steps
// (-8, 8, 3); all three channels stand at an end, so the first call turns the steps into (-3, 3,
// 8) and the colour into (252, 3, 8).
void WinSquare::walk(double maxIncrement, double minIncrement) {
    for (size_t k = 0; k < 3; ++k) {
        // The sign of a step holds its direction, so the size is compared without it, and with a
        // tolerance because the values are doubles.
        const bool wasLarge = std::abs(std::abs(step[k]) - maxIncrement) < 1e-9;
        if (rgb[k] >= 255) step[k] = wasLarge ? -minIncrement : -maxIncrement;
        else if (rgb[k] <= 0) step[k] = wasLarge ? minIncrement : maxIncrement;
        // The sum may pass an end, as 250 + 8 = 258 does; the next call turns it back. Until then
        // the clamp below keeps the conversion to unsigned char in range.
        rgb[k] += step[k];
    }
    if (auto* r = dynamic_cast<qe::Rect*>(rect.get())) {
        auto channel = [](double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); };
        r->strokeColor = qe::Color{channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), 255};
    }
}

// The machine and the reels are kept by reference and must outlive this object; even the
// destructor still reaches the timers through the machine.
WinDisplay::WinDisplay(const MachineState& machine, const Reels& reels, Needs needs)
    : scene_(machine),
      reels_(reels),
      needs_(std::move(needs)),
      evaluator_(std::make_unique<slot_rules::LineEvaluator>(machine.definition())) {
    window_.rows = machine.definition().machineOptions.rowsAmount;
}

// The waiting callback holds a bare `this`, so it is cancelled before the members go; clear() does
// the same for the cycle timer. clear() also calls removeShows, which must therefore still be
// callable here.
WinDisplay::~WinDisplay() {
    scene_.context().timers.cancel(pending_);
    clear();
}

// Columns count from 1. A column out of range, or a row without a matching cell, gives a CellAt
// with null pointers, which addCopy skips. The pointers lead into the reels' own cells, so use
// them at once and do not store them.
WinDisplay::CellAt WinDisplay::cellAt(int column, int row) const {
    CellAt at;
    at.column = column;
    auto& cols = reels_.columns();
    if (column < 1 || column > static_cast<int>(cols.size())) return at;
    const Column& col = cols[static_cast<size_t>(column - 1)];
    const auto& o = scene_.definition().machineOptions;
    const auto& held = scene_.bonusTable().held;
    for (const Cell& c : col.imgs)
        if (slot_rules::windowRow(o, c.y) == row) {
            // A cell at rest behind a held wild: the held wild stands for the position.
            if (const auto* wild = held.at(column, c.y); wild && wild->index != c.n && heldCounts_) continue;
            at.cell = &c;
            const int w = c.winIndex;
            // winIndex counts from 1: a value of 3 picks imgs[2]. A value outside the column's
            // images, such as 0, falls back to the cell itself.
            at.clone = w >= 1 && w <= static_cast<int>(col.imgs.size()) ? &col.imgs[static_cast<size_t>(w - 1)] : &c;
            break;
        }
    return at;
}

// Depends on heldCounts_, which admitHeldWilds sets, so a call from outside an evaluation filters
// by the held wilds as the latest evaluation did. A skipped cell leaves its place to the held
// wild.
slot_rules::Window WinDisplay::readWindow() const {
    std::vector<std::vector<slot_rules::PlacedCell>> columns;
    const auto& held = scene_.bonusTable().held;
    for (const Column& col : reels_.columns()) {
        auto& placed = columns.emplace_back();
        for (const Cell* c : reels_.windowCells(col)) {
            if (const auto* wild = held.at(col.i, c->y); wild && wild->index != c->winIndex && heldCounts_) continue;
            placed.push_back({c->y, c->type});
        }
    }
    return slot_rules::windowFromColumns(scene_.definition(), columns);
}

bool WinDisplay::admitHeldWilds() {
    const auto& def = scene_.definition();
    // Set on each evaluation, before the early return, so that a regular spin after a bonus stops
    // treating held wilds as part of the window.
    heldCounts_ = scene_.gVariables().currentMode() == slot_rules::Mode::Bonus &&
                  def.modes.bonus.feature() != slot_rules::Feature::BonusGame;
    if (!heldCounts_) return false;
    bool anyNew = false;
    std::vector<std::pair<int, const Cell*>> inWindow;
    for (const Column& col : reels_.columns())
        for (const Cell* c : reels_.windowCells(col)) {
            const bool wild = def.symbol(c->type).kind == SymbolKind::Wild;
            // Without the callback each cell counts as Normal, so nothing flashes and the
            // evaluation goes on without the pause.
            const auto entry = needs_.admitHeldWild ? needs_.admitHeldWild(col.i, c->y, c->winIndex, wild)
                                                    : slot_rules::HeldEntry::Normal;
            if (entry == slot_rules::HeldEntry::NewlyHeld) anyNew = true;
            if (entry == slot_rules::HeldEntry::Held || entry == slot_rules::HeldEntry::NewlyHeld)
                inWindow.emplace_back(col.i, c);
        }
    if (!anyNew) return false;
    // Every held wild of the window flashes when a new one joins, unless the player asked for
    // reduced motion; the sound and the pause stay, so the spin's course is the same.
    const auto& o = def.machineOptions;
    const auto ps = static_cast<float>(o.picsSize);
    qe::Group* layer = scene_.layers().uiGroup ? scene_.layers().uiGroup : scene_.view();
    if (scene_.context().reducedMotion()) inWindow.clear();
    for (const auto& [column, c] : inWindow) {
        // The flash lies outside rowsGroup, so the group's offset is added. A cell's x is its
        // centre and its y the top edge: with rowsGroup at (30, 40), a cell at (50, 200) and ps
        // 100, the square starts at (30, 240).
        qe::Rect* flash =
            qe::newRect(*layer, scene_.layers().rowsGroup->x + static_cast<float>(c->x) - ps / 2,
                        scene_.layers().rowsGroup->y + static_cast<float>(c->y), ps, ps, qe::Color{255, 255, 255, 255});
        flash->alpha = 0;
        // Fading in and out takes 100 ms each, together the 200 ms of kFlashPauseMs, so the flash
        // ends about when the evaluation goes on.
        qe::TweenParams in;
        in.alpha = 1;
        in.durationMs = 100;
        in.easing = qe::easing::inOutQuad;
        // Captures the context and not `this`, because the flash is not kept in groups_ and
        // clear() does not stop it; it removes itself after the second fade.
        in.onComplete = [ctx = &scene_.context()](qe::DisplayObject* o2) {
            qe::TweenParams out;
            out.alpha = 0;
            out.durationMs = 100;
            out.easing = qe::easing::inOutQuad;
            out.onComplete = [](qe::DisplayObject* gone) {
                if (gone) gone->removeSelf();
            };
            ctx->transitions.to(o2, std::move(out));
        };
        scene_.context().transitions.to(flash, std::move(in));
    }
    scene_.context().sounds.playSound("flash");
    if (needs_.raiseDelayForFlash) needs_.raiseDelayForFlash();
    return true;
}

// Held wilds are admitted first, since that sets heldCounts_ and may add wilds which readWindow
// must take into account. The window is stored now, but the copies look up their cells in
// finish(), so the reels have to stay at rest until then.
void WinDisplay::evaluate(std::function<void()> done) {
    ++evaluations_;
    const bool flashed = admitHeldWilds();
    window_ = readWindow();
    // Starting again drops an evaluation that still waits, and its `done` is then not called.
    scene_.context().timers.cancel(pending_);
    // The rest runs on the next frame, or 200 ms later while new held wilds flash.
    pending_ = scene_.context().timers.performWithDelay(flashed ? kFlashPauseMs : 1,
                                                        [this, flashed, done = std::move(done)](const qe::TimerEvent&) {
                                                            // Reset before finish(), because `done` may start a
                                                            // new evaluation; resetting afterwards would wipe
                                                            // the new timer's handle.
                                                            pending_ = {};
                                                            if (flashed && needs_.lowerDelayAfterFlash)
                                                                needs_.lowerDelayAfterFlash();
                                                            finish(done);
                                                        });
}

// The reference points into a vector, so the next newGroup call may leave it dangling. Finish with
// one group before making another, as the callers here do.
WinGroup& WinDisplay::newGroup(bool line) {
    WinGroup g;
    qe::Group* group =
        qe::newGroup(scene_.layers().winLayer ? *scene_.layers().winLayer : *scene_.layers().contentGroup);
    group->isVisible = false;
    g.group = group->groupHandle();
    g.line = line;
    g.id = static_cast<int>(groups_.size()) + 1;
    groups_.push_back(std::move(g));
    return groups_.back();
}

// The copy is placed beside the win layer, not inside the group; only the square becomes the
// group's child. Hiding or removing the group therefore does not touch the copies, and showGroup,
// hideGroup and clear handle each one separately.
void WinDisplay::addCopy(WinGroup& group, const CellAt& at) {
    if (!at.cell || !at.clone) return;
    const auto& def = scene_.definition();
    const auto& o = def.machineOptions;
    const auto& sym = def.symbol(at.clone->neverChangingTypeTable);
    const std::string path = symbolFile(scene_.context().services.temporary, def, at.clone->neverChangingTypeTable);
    const auto ps = static_cast<float>(o.picsSize);
    const auto h = static_cast<float>(at.clone->height);
    const bool tall = sym.size > 1;
    // Exactly over the cell: the reel area's offset plus the cell's column coordinates.
    qe::Group* target = tall ? scene_.layers().rowsGroup : scene_.layers().uiGroup;
    // A tall symbol's copy shares rowsGroup with the cells and needs no offset; an ordinary one
    // goes to uiGroup and does. With rowsGroup at y 40, a picture with top 200 and height 100 is
    // centred at 290 in uiGroup, but at 250 in rowsGroup.
    const float cx = static_cast<float>(at.clone->x) + (tall ? 0 : scene_.layers().rowsGroup->x);
    const float cy = static_cast<float>(at.clone->y) + h / 2 + (tall ? 0 : scene_.layers().rowsGroup->y);
    WinCopy copy;
    // The handle is the clone's picture, the one seen at this place, so that is what gets hidden
    // under the copy.
    copy.cell = at.clone->pic->handle();
    qe::DisplayObject* made = nullptr;
    if (sym.kind == SymbolKind::Ruby) {
        // A rubysWorth of 5 at bet level 3 shows 15. The amount is fixed when the picture is made;
        // updateRubies refreshes it after a change of bet.
        const double worth = scene_.context().globals.rubysWorth * scene_.betLevel();
        made = creator::makeRubyPic(*target, path, ps, ps, creator::amountText(worth));
        copy.kind = WinCopy::Kind::Ruby;
    } else if (sym.animation) {
        qe::SpriteSequence seq;
        seq.name = "animate";
        seq.count = sym.numFrames;
        seq.timeMs = o.picsSpriteAnimateTime > 0 ? o.picsSpriteAnimateTime : 1000;
        seq.loopCount = 0;
        auto* sprite = qe::newSprite(*target, path, ps, h, sym.numFrames, {seq});
        sprite->setSequence("animate");
        // Behind the other members of the ui layer, but in front of the win groups.
        if (!tall)
            target->adopt(sprite, scene_.layers().winLayer && scene_.layers().winLayer->parent() == target ? 1 : 0);
        made = sprite;
        copy.kind = WinCopy::Kind::Animated;
    } else {
        // Both faces sit in one group, so scaling the group turns them together while visibility
        // decides which one is seen.
        qe::Group* card = qe::newGroup(*target);
        qe::Image* front = qe::newImage(*card, path, ps, h);
        qe::DisplayObject* back = newCardBack(*card, ps, h);
        back->isVisible = false;
        copy.front = front->handle();
        copy.back = back->handle();
        made = card;
        copy.kind = WinCopy::Kind::Still;
    }
    // Every copy but a ruby's is framed, animated ones too: a wild that completes a run is
    // marked like the symbols it stands for.
    if (copy.kind != WinCopy::Kind::Ruby) {
        // Shared, so that the colour timer can hold a weak reference and find out when the square
        // is gone.
        auto square = std::make_shared<WinSquare>();
        const float side = ps - 2;
        // Placed by the window cell and not by the clone, so under a tall picture the frame marks
        // the one cell that counts.
        qe::Rect* r = qe::newRect(
            *group.group.get(), scene_.layers().rowsGroup->x + static_cast<float>(at.cell->x) - side / 2,
            scene_.layers().rowsGroup->y + static_cast<float>(at.cell->y), side, side, qe::Color{0, 0, 0, 0});
        r->strokeWidth = 4;
        r->strokeColor = qe::Color{255, 0, 0, 255};
        square->rect = r->handle();
        square->step = {-o.squaresMaxIncrement, o.squaresMaxIncrement, o.squaresMinIncrement};
        group.squares.push_back(square);
    }
    made->x = cx;
    made->y = cy;
    made->isVisible = false;
    copy.copy = made->handle();
    group.winImages.push_back(std::move(copy));
}

// Shows a group and starts its motion. It can be called again on the same group, as the line cycle
// does: old motion is cancelled and scales are reset first, since a cancelled tween may stop
// halfway.
void WinDisplay::showGroup(WinGroup& group) {
    qe::Group* g = group.group.get();
    if (!g) return;
    g->isVisible = true;
    if (g->parent()) g->parent()->toFront(g);
    const auto& o = scene_.definition().machineOptions;
    group.shown = true;
    for (WinCopy& c : group.winImages) {
        qe::DisplayObject* copy = c.copy.get();
        if (!copy) continue;
        copy->isVisible = true;
        // The cell is hidden so that it doesn't show behind a copy that narrows or swells.
        if (qe::DisplayObject* cell = c.cell.get()) cell->isVisible = false;
        if (c.motion) c.motion->cancel();
        copy->xScale = copy->yScale = 1;
        switch (c.kind) {
            case WinCopy::Kind::Animated:
                if (auto* s = dynamic_cast<qe::Sprite*>(copy)) s->play();
                break;
            case WinCopy::Kind::Ruby: {
                qe::TweenParams up, down;
                up.xScale = up.yScale = 1.1f;
                down.xScale = down.yScale = 1.f;
                up.durationMs = down.durationMs = 600;
                up.easing = down.easing = qe::easing::inOutQuad;
                c.motion = TweenLoop::start(scene_.context().transitions, copy, {up, down});
                break;
            }
            case WinCopy::Kind::Still: {
                // A card turn: the picture narrows to its edge, the plain back widens to 1.2 and
                // narrows again, and the picture comes back. Each half of the turn takes
                // picsSpriteAnimateTime x 0.5.
                const double quarter = o.picsSpriteAnimateTime * 0.25;
                std::vector<qe::TweenParams> steps(4);
                // The negative x scale mirrors the card, which goes unseen because only the
                // symmetrical back is visible then.
                const float xs[4] = {0.f, -1.2f, 0.f, 1.f}, ys[4] = {1.1f, 1.2f, 1.1f, 1.f};
                for (size_t k = 0; k < 4; ++k) {
                    steps[k].xScale = xs[k];
                    steps[k].yScale = ys[k];
                    steps[k].durationMs = quarter;
                    steps[k].easing = k % 2 == 0 ? qe::easing::inQuad : qe::easing::outQuad;
                }
                // Captures handles, so a face that has been removed meanwhile is skipped.
                auto face = [front = c.front, back = c.back](bool showFront) {
                    return [front, back, showFront] {
                        if (qe::DisplayObject* f = front.get()) f->isVisible = showFront;
                        if (qe::DisplayObject* b = back.get()) b->isVisible = !showFront;
                    };
                };
                face(true)();
                // One entry per step: the picture while narrowing, the back while widening, null
                // to keep the back as it narrows, then the picture again.
                c.motion = TweenLoop::start(scene_.context().transitions, copy, std::move(steps),
                                            {face(true), face(false), nullptr, face(true)});
                break;
            }
        }
    }
    for (auto& square : group.squares) {
        // The timer starts at the first showing and keeps running while the group is hidden;
        // without this check each round of the cycle would add another timer and the colours would
        // speed up. clear() cancels it.
        if (square->timer) continue;
        const double maxI = o.squaresMaxIncrement, minI = o.squaresMinIncrement;
        std::weak_ptr<WinSquare> weak = square;
        square->timer = scene_.context().timers.performWithDelay(
            std::max(1.0, o.squaresAnimationTime),
            [weak, maxI, minI](const qe::TimerEvent&) {
                if (auto s = weak.lock()) s->walk(maxI, minI);
            },
            0);
    }
}

void WinDisplay::hideGroup(WinGroup& group) {
    if (qe::Group* g = group.group.get()) g->isVisible = false;
    group.shown = false;
    for (WinCopy& c : group.winImages) {
        if (qe::DisplayObject* copy = c.copy.get()) copy->isVisible = false;
        if (qe::DisplayObject* cell = c.cell.get()) cell->isVisible = true;
        if (c.motion) c.motion->cancel();
        // Drops the cancelled loop and turns still cards picture side up, ready for the next
        // showing.
        c.motion = nullptr;
        if (qe::DisplayObject* f = c.front.get()) f->isVisible = true;
        if (qe::DisplayObject* b = c.back.get()) b->isVisible = false;
    }
}

// pay() must come before show(), which reads the winAmount that pay() raises, and detectFeature()
// before show(), so that "Game pays" does not replace the feature's text. `done` runs last, with
// all results in place.
void WinDisplay::finish(std::function<void()> done) {
    collectRubies();
    const double bet = scene_.currentBet();
    evaluator_->evaluate(window_, bet, evaluation_);
    // Sent before pay(), so this spin's win has not been added to winAmount yet.
    scene_.context().bus.dispatchEvent(
        "spinSettled", slot_rules::spinRecord(scene_.definition(), window_, evaluation_, scene_.betLevel(), bet,
                                              slot_rules::modeName(scene_.gVariables().currentMode())));
    showLines();
    detectFeature();
    pay();
    show();
    chooseCelebration();
    if (done) done();
}

// All rubies share one group, created when the first is found, so a window without rubies leaves
// none behind. It is not a line group: the cycle passes it by and it stays shown until clear().
void WinDisplay::collectRubies() {
    const auto& def = scene_.definition();
    WinGroup* group = nullptr;
    for (int c = 1; c <= def.machineOptions.columnsAmount; ++c)
        for (int r = 1; r <= def.machineOptions.rowsAmount; ++r) {
            const CellAt at = cellAt(c, r);
            if (!at.cell || def.symbol(at.cell->type).kind != SymbolKind::Ruby) continue;
            if (!group) group = &newGroup(false);
            addCopy(*group, at);
        }
    if (!group) return;
    showGroup(*group);
    if (needs_.collectRubySymbols) needs_.collectRubySymbols();
}

// Builds the payline groups but leaves them hidden; show() brings them up one at a time.
void WinDisplay::showLines() {
    const auto& o = scene_.definition().machineOptions;
    const auto& ev = evaluation_;
    // Paylines, highest multiplier first, each with its copies and pulsing picture.
    for (const auto& win : ev.lineWins) {
        WinGroup& g = newGroup(true);
        qe::Image* picture = qe::newImageAt(*g.group.get(), evaluator_->img(win.line), static_cast<float>(o.placeX),
                                            static_cast<float>(o.paddingFromTop + o.spaceY), 402.5f, 231);
        // Sent to the back so that the badge and the squares are drawn over the payline.
        g.group.get()->toBack(picture);
        g.linePicture = picture->handle();
        qe::TweenParams dim, light;
        dim.alpha = 0.2f;
        light.alpha = 1.f;
        dim.durationMs = light.durationMs = o.winLinesAnimSpeed;
        dim.easing = light.easing = qe::easing::inOutQuad;
        g.pulse = TweenLoop::start(scene_.context().transitions, picture, {dim, light});
        g.lineIndex = win.line;
        // The payline's number badge beside the reels shines in the line's colour with it.
        if (scene_.definition().hasNumbers) {
            // Reading a colour means examining the payline's picture, so each is read once and
            // kept for later spins; clear() leaves this cache alone.
            auto known = lineColours_.find(win.line);
            if (known == lineColours_.end())
                known = lineColours_.emplace(win.line, lineColour(evaluator_->img(win.line))).first;
            const int count = static_cast<int>(scene_.definition().lines.size());
            newLitBadge(*g.group.get(), badgePlace(o, win.line, count), win.line + 1, known->second,
                        needs_.contentScale ? needs_.contentScale() : 1);
        }
        for (int k = 1; k <= win.count; ++k) {
            const auto ref = ev.cell(win, k);
            addCopy(g, cellAt(ref.column, ref.row));
        }
    }
}

void WinDisplay::detectFeature() {
    auto& scene = scene_;
    const auto& def = scene.definition();
    const auto& ev = evaluation_;
    // Three or more bonus symbols win over scatters.
    if (ev.featureWon != slot_rules::FeatureWon::None) {
        const bool bonus = ev.featureWon == slot_rules::FeatureWon::Bonus;
        WinGroup& g = newGroup(false);
        // The winning symbols go into a group that is not a line, so they stay lit while the
        // paylines take turns.
        for (const auto& ref : bonus ? ev.bonusCells : ev.scatterCells) addCopy(g, cellAt(ref.column, ref.row));
        showGroup(g);
        if (needs_.featureWon) needs_.featureWon();
        scene_.context().bus.dispatchEvent("setMode",
                                           {{"type", bonus ? "bonus" : "scatter"}, {"amount", ev.featureAmount}});
        showTopText(
            std::string(slot_rules::featureBroadcast(def.modes.bonus.feature(), ev.featureWon, ev.featureAmount)));
    }
}

// gv is a reference, so the test below sees the amount that addWinAmount has just changed. The
// wallet gets the whole winAmount and not just this spin's lineTotal.
void WinDisplay::pay() {
    if (needs_.addWinAmount) needs_.addWinAmount(evaluation_.lineTotal);
    const auto& gv = scene_.gVariables();
    // In a feature the win is held and paid once, when the feature ends.
    if (gv.winAmount > 0 && gv.mode.isRegular()) {
        scene_.context().wallet.addCoins(wallet::Reason::LineWin, gv.winAmount);
        if (needs_.showGambleButtons) needs_.showGambleButtons();
    }
}

void WinDisplay::show() {
    auto& scene = scene_;
    const auto& def = scene.definition();
    const auto& o = def.machineOptions;
    const auto& ev = evaluation_;
    const auto& gv = scene.gVariables();
    if (gv.winAmount > 0) {
        const bool movingWildsBonus = gv.currentMode() == slot_rules::Mode::Bonus &&
                                      def.modes.bonus.feature() == slot_rules::Feature::MovingWilds;
        if (needs_.showWinAmount) needs_.showWinAmount(gv.winAmount, movingWildsBonus);
        // In a feature winAmount can hold earlier wins, so the box may count up on a spin that
        // pays nothing; the text and the lines need a win of this spin.
        if (ev.lineTotal > 0) {
            if (!needs_.topText || needs_.topText().empty())
                showTopText("Game pays " + creator::amountText(ev.lineTotal));
            // Positions and not pointers, as groups_ also holds ruby and feature groups and may
            // move its elements.
            std::vector<int> lines;
            for (size_t k = 0; k < groups_.size(); ++k)
                if (groups_[k].line) lines.push_back(static_cast<int>(k));
            if (!lines.empty()) {
                shown_ = lines.front();
                showGroup(groups_[static_cast<size_t>(shown_)]);
                // A single payline simply stays shown, without a timer.
                if (lines.size() >= 2)
                    cycle_ = scene_.context().timers.performWithDelay(
                        std::max(1.0, o.winLinesDelay),
                        [this, lines](const qe::TimerEvent&) {
                            size_t at = 0;
                            while (at < lines.size() && lines[at] != shown_) ++at;
                            // Hide first, then show: two paylines may share a cell, and the
                            // opposite order would uncover that cell beneath the new copy.
                            hideGroup(groups_[static_cast<size_t>(shown_)]);
                            shown_ = lines[(at + 1) % lines.size()];
                            showGroup(groups_[static_cast<size_t>(shown_)]);
                        },
                        0);
            }
        }
    }
}

void WinDisplay::chooseCelebration() {
    auto& scene = scene_;
    const auto& ev = evaluation_;
    // Written as negated comparisons, so a NaN amount ends here too. In a feature an earlier win
    // alone is not enough: this spin must have paid.
    if (!(scene.gVariables().winAmount > 0) || !(ev.lineTotal > 0)) return;
    const auto& def = scene.definition();
    if (!slot_rules::winShowsAllowed(scene.showing(), scene.gVariables().currentMode(), scene.bonusTable().spins,
                                     def.modes.bonus.feature()))
        return;
    // Measured by this spin's line total against the bet, not by the sum collected in winAmount.
    const auto choice = slot_rules::chooseWinShow(ev.lineTotal, scene.currentBet(), ev.fiveInARow);
    if (choice.kind == slot_rules::WinShow::None) return;
    Celebrate what;
    what.winSize = choice.winSize;
    what.win = ev.lineTotal;
    if (needs_.celebrate) needs_.celebrate(std::string(slot_rules::winShowName(choice.kind)), what);
}

void WinDisplay::showTopText(const std::string& text) {
    if (needs_.showTopText) needs_.showTopText(text);
}

void WinDisplay::updateRubies(int betLevel) {
    for (WinGroup& g : groups_)
        for (WinCopy& c : g.winImages)
            if (auto* ruby = dynamic_cast<creator::RubyPic*>(c.copy.get()))
                ruby->updateValue(scene_.context().globals.rubysWorth, betLevel);
}

// Stops the cycle before emptying groups_, because its callback indexes that vector through
// shown_. A waiting evaluation is not cancelled here and still runs afterwards.
void WinDisplay::clear() {
    scene_.context().timers.cancel(cycle_);
    cycle_ = {};
    shown_ = -1;
    for (WinGroup& g : groups_) {
        if (g.pulse) g.pulse->cancel();
        for (auto& square : g.squares) {
            scene_.context().timers.cancel(square->timer);
            if (auto* r = square->rect.get()) r->removeSelf();
        }
        for (WinCopy& c : g.winImages) {
            if (c.motion) c.motion->cancel();
            // Brings back the cells that the copies covered; otherwise the reels would keep holes
            // where the wins were.
            if (qe::DisplayObject* cell = c.cell.get()) cell->isVisible = true;
            if (qe::DisplayObject* copy = c.copy.get()) copy->removeSelf();
        }
        if (qe::Group* group = g.group.get()) group->removeSelf();
    }
    groups_.clear();
    if (needs_.removeShows) needs_.removeShows();
}

}  // namespace game::slot
