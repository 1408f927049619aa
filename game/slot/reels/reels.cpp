/*
 * Runs the reel columns, from the symbols in them to the last bounce of a spin. putInMotion() sets
 * the cells moving and times each column's stop(); frameStep() then moves them, and
 * updatePosition() replaces a cell that leaves the bottom with a new one on top. Once stop() has
 * given the cells their rest positions they settle, the column plays its sound and bounces, and
 * `onAllSettled` fires after the last bounce. A column's `imgs` runs from the lowest cell up, and
 * cell numbers such as `n` count from 1.
 */
#include "game/slot/reels/reels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/slot/machine_state.h"
#include "game/slot/package_paths.h"
#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/reel_timing.h"

namespace game::slot {

using slot_rules::SymbolKind;

namespace {
// Cell positions are sums of many small steps, so they are compared within this margin rather than
// for equality.
constexpr double kEps = 1e-6;
}  // namespace

// Three steps in a frame make up for waits cut to a third: 900 ms becomes 300 ms, while the column
// covers as much as at one step a frame.
ReelPace reelPace(bool quickSpin) { return quickSpin ? ReelPace{3, 1.0 / 3} : ReelPace{}; }

// Held wilds count as resting, and so does an empty column.
bool Column::atRest() const {
    return std::none_of(imgs.begin(), imgs.end(), [](const Cell& c) { return c.stop == CellStop::Moving; });
}

Reels::Reels(const MachineState& machine, Commands commands) : scene_(machine), commands_(std::move(commands)) {
    rng = [this](int column) -> slot_rules::Rng& {
        return scene_.context().reelRandom(scene_.definition().city, column);
    };
}

// The stop timers and bounce transitions call back into this object, so they must not outlive it.
Reels::~Reels() { cancelStops(); }

void Reels::build(qe::Group& area) {
    const auto& def = scene_.definition();
    // Every symbol picture once, tiny and hidden, so the first spin finds them loaded.
    for (int p = 1; p <= static_cast<int>(def.pics.size()); ++p) {
        auto* img = qe::newImage(area, symbolFile(scene_.context().services.temporary, def, p), 1, 1);
        img->isVisible = false;
        if (img->isPlaceholder())
            qe::log::warn("slot " + def.city + ": symbol picture " +
                          symbolFile(scene_.context().services.temporary, def, p) +
                          " is missing; a placeholder shows instead");
        preload_.push_back(img);
    }
    const auto& o = def.machineOptions;
    columns_.assign(static_cast<size_t>(o.columnsAmount), Column{});
    for (int c = 1; c <= o.columnsAmount; ++c) {
        Column& col = column(c);
        col.i = c;
        col.group = qe::newGroup(area);
        // addCell() puts a cell one row above `lastY`, so this start makes the first one the
        // bottom row: with a rowStep of 80 and 3 rows, 240 gives cells at 160, 80, 0, -80 and on
        // upwards.
        col.lastY = o.rowStep() * o.rowsAmount;
        col.lastN = 1;
    }
    for (Column& col : columns_)
        for (int k = 0; k < slot_rules::kCellsPerColumn; ++k) addCell(col);
}

// Builds from `neverChangingTypeTable`, the cell's own symbol, because `type` may have been
// overwritten by a tall neighbour.
void Reels::makePicture(Column& column, Cell& cell) {
    const auto& def = scene_.definition();
    const auto& o = def.machineOptions;
    const auto& sym = def.symbol(cell.neverChangingTypeTable);
    const std::string path = symbolFile(scene_.context().services.temporary, def, cell.neverChangingTypeTable);
    const auto ps = static_cast<float>(o.picsSize);
    // A tall picture also spans the gaps between its rows: size 3 with pictures of 70 and a spaceY
    // of 10 gives 210 + 20 = 230.
    cell.height = o.picsSize * sym.size + (sym.size - 1) * o.spaceY;
    if (sym.kind == SymbolKind::Ruby) {
        const double worth = scene_.context().globals.rubysWorth * scene_.betLevel();
        cell.rubyPic = creator::makeRubyPic(*column.group, path, ps, ps, std::to_string(static_cast<long long>(worth)));
        cell.pic = cell.rubyPic;
        cell.height = o.picsSize;
    } else if (sym.animation) {
        qe::SpriteSequence seq;
        seq.name = "animate";
        seq.start = 1;
        seq.count = sym.numFrames;
        seq.timeMs = o.picsSpriteAnimateTime > 0 ? o.picsSpriteAnimateTime : 1000;
        seq.loopCount = 1;
        auto* sprite = qe::newSprite(*column.group, path, ps, static_cast<float>(cell.height), sym.numFrames, {seq});
        sprite->setSequence("animate");
        sprite->anchorY = 0;
        cell.pic = sprite;
    } else {
        auto* img = qe::newImage(*column.group, path, ps, static_cast<float>(cell.height));
        img->anchorY = 0;
        cell.pic = img;
    }
}

// A cell's y is its top edge. Ruby pictures are placed by their centre, hence half a picture
// lower.
static void syncPic(const Cell& cell, const slot_rules::MachineOptions& o) {
    cell.pic->x = static_cast<float>(cell.x);
    cell.pic->y = static_cast<float>(cell.y + (cell.rubyPic ? o.picsSize / 2 : 0));
}

Cell& Reels::addCell(Column& column) { return addCell(column, AddCell{}); }

// Draws a symbol and puts the cell at `index`, by default on top of the column; swap() fills in
// the options to use an old cell's place. The reference returned points into `imgs` and is lost
// when cells are next added or removed.
Cell& Reels::addCell(Column& column, const AddCell& options) {
    const auto& def = scene_.definition();
    const auto& o = def.machineOptions;
    const int index = options.index.value_or(static_cast<int>(column.imgs.size()) + 1);
    // The symbols the column shows, lowest first, for the rejection rules.
    std::vector<int> shown;
    shown.reserve(column.imgs.size());
    for (const Cell& c : column.imgs) shown.push_back(c.type);
    slot_rules::CellRequest request;
    request.mode = scene_.gVariables().currentMode();
    request.movingWildsOdds = scene_.bonusTable().oddsForWilds;
    request.index = index;
    request.notsame = options.notsame;
    request.forced = options.forced;
    const int symbol = slot_rules::chooseCellSymbol(def, shown, request, rng(column.i));
    if (commands_.assignPath) commands_.assignPath(symbol);

    Cell cell;
    cell.x = options.x.value_or(column.x(o));
    cell.y = options.y.value_or(column.lastY - o.rowStep());
    cell.origX = options.origX.value_or(cell.x);
    cell.origY = options.origY.value_or(cell.y);
    cell.type = cell.neverChangingTypeTable = symbol;
    cell.n = cell.winIndex = index;
    // The new cell takes the state of the one below it, imgs[index - 2], so one added in mid-spin
    // moves along with its column. A held wild's state isn't inherited, or the new cell would hang
    // still.
    cell.stop = index >= 2 && index - 2 < static_cast<int>(column.imgs.size())
                    ? column.imgs[static_cast<size_t>(index - 2)].stop
                    : CellStop::Stopped;
    if (cell.stop == CellStop::FrozenByBonus) cell.stop = CellStop::Moving;
    makePicture(column, cell);
    syncPic(cell, o);
    const auto at = std::min(column.imgs.size(), static_cast<size_t>(std::max(0, index - 1)));
    column.imgs.insert(column.imgs.begin() + static_cast<std::ptrdiff_t>(at), cell);
    Cell& placed = column.imgs[at];
    // A tall picture covers the cells below it.
    const int size = def.symbol(symbol).size;
    // A symbol of size 3 at index 5 marks cells 4 and 3: they take its symbol and the winIndex 5.
    // Their `neverChangingTypeTable` stays, so renumber() can bring their own symbol back.
    for (int k = 1; k < size; ++k) {
        const int below = index - k;
        if (below < 1 || below > static_cast<int>(column.imgs.size())) break;
        Cell& c = column.imgs[static_cast<size_t>(below - 1)];
        c.type = symbol;
        c.winIndex = index;
    }
    if (options.fade) {
        placed.pic->alpha = 0;
        qe::TweenParams p;
        p.alpha = 1;
        p.durationMs = 500;
        p.easing = qe::easing::inOutQuad;
        scene_.context().transitions.to(placed.pic, p, true);
    }
    // The picture of the highest cell draws last so tall pictures lie over the cells below.
    column.group->toFront(placed.pic);
    double top = column.imgs.empty() ? column.lastY : column.imgs.back().y;
    // updatePosition() advances `lastY` with the cell numbered `lastN`, so the two must describe
    // the same top cell.
    column.lastY = top;
    column.lastN = static_cast<int>(column.imgs.size());
    return placed;
}

// Replaces one cell with a new draw at the same place and index; an index outside the column does
// nothing. A `notsame` of "notsame" stands for the symbol being replaced, and any other text is
// passed on as it is.
void Reels::swap(Column& column, int index, const std::string& notsame, bool fade, const std::string& forced) {
    if (index < 1 || index > static_cast<int>(column.imgs.size())) return;
    const Cell old = column.imgs[static_cast<size_t>(index - 1)];
    AddCell a;
    a.x = old.x;
    a.y = old.y;
    a.origX = old.origX;
    a.origY = old.origY;
    a.index = index;
    a.notsame = notsame;
    a.fade = fade;
    a.forced = forced;
    const std::string replaced = scene_.definition().symbol(old.neverChangingTypeTable).filename;
    if (a.notsame == "notsame") a.notsame = replaced;
    auto replace = [this, &column, a, index]() {
        column.imgs.erase(column.imgs.begin() + index - 1);
        addCell(column, a);
    };
    if (fade) {
        qe::TweenParams p;
        p.alpha = 0;
        p.durationMs = 500;
        p.easing = qe::easing::inOutQuad;
        qe::DisplayObject* pic = old.pic;
        p.onComplete = [this, &column, a, pic](qe::DisplayObject*) {
            // Half a second has gone by, so the cell is looked up by its picture, as its index may
            // have changed; if it has left the column, nothing is added.
            for (size_t k = 0; k < column.imgs.size(); ++k)
                if (column.imgs[k].pic == pic) {
                    pic->removeSelf();
                    column.imgs.erase(column.imgs.begin() + static_cast<std::ptrdiff_t>(k));
                    addCell(column, a);
                    return;
                }
        };
        scene_.context().transitions.to(pic, p, true);
        return;
    }
    old.pic->removeSelf();
    replace();
}

void Reels::putInMotion() {
    const auto& o = scene_.definition().machineOptions;
    // In a wild feature's bonus the held wilds stay where they are while the others spin.
    const bool wildBonus = scene_.gVariables().currentMode() == slot_rules::Mode::Bonus &&
                           scene_.definition().modes.bonus.feature() != slot_rules::Feature::BonusGame;
    const auto& held = scene_.bonusTable().held;
    pace_ = reelPace(scene_.context().preferences.quickSpin);
    // The stops count from the frame the spin starts in. A spin a timer starts (autoplay, the
    // end of a win show) would otherwise count from that timer's due time, up to a frame before,
    // and how far a column runs would depend on what ran before the spin.
    const double lag = scene_.context().services.clock.nowMs() - scene_.context().services.timers.originMs();
    // A timer that fell due 12 ms before this frame gives a lag of 12, and each stop is put off by
    // 11.999999 ms; a lag of 1e-9 or less adds nothing.
    const double fromFrame = lag > 1e-9 ? lag - 1e-6 : 0;
    for (Column& col : columns_) {
        col.isSpin = true;
        col.isSpinning = true;
        col.totMovement = 0;
        col.hasTappedCol = false;
        // Holding goes by the cell's number `n`, so the column must be numbered correctly before
        // the spin.
        for (Cell& c : col.imgs)
            c.stop = wildBonus && held.holdsIndex(col.i, c.n) ? CellStop::FrozenByBonus : CellStop::Moving;
        scene_.context().timers.cancel(col.stopTimer);
        const int i = col.i;
        col.stopTimer =
            scene_.context().timers.performWithDelay(slot_rules::columnStopTime(o, i) * pace_.timeScale + fromFrame,
                                                     [this, i](const qe::TimerEvent&) { stop(column(i)); });
    }
}

// Asks the column to stop but doesn't halt it. `isSpin` falls now, `flagForStop` lets
// updatePosition() settle each cell at its `stopPos`, and `isSpinning` stays true until the bounce
// is over.
void Reels::stop(Column& col) {
    const auto& o = scene_.definition().machineOptions;
    col.isSpin = false;
    scene_.context().timers.cancel(col.stopTimer);
    col.stopTimer = {};
    col.flagForStop = true;
    auto& table = scene_.context().sounds.sounds();
    if (auto it = table.find("ascending_reel1"); it != table.end() && it->second.isPlaying)
        scene_.context().sounds.stopSound(it->second.handle);
    for (Cell& c : col.imgs) c.stopPos = slot_rules::nextStopPosition(c.y, o.rowStep());
}

// Replaces the column's timed stop with one reckoned from how far it has moved. A column that has
// already been told to stop gets no new timer.
void Reels::scheduleStop(int c) {
    if (c < 1 || c > static_cast<int>(columns_.size())) return;
    Column& col = column(c);
    scene_.context().timers.cancel(col.stopTimer);
    col.stopTimer = {};
    if (!col.isSpin) return;
    col.stopTimer = scene_.context().timers.performWithDelay(
        slot_rules::stopRequestDelay(scene_.definition().machineOptions, col.totMovement) * pace_.timeScale,
        [this, c](const qe::TimerEvent&) { stop(column(c)); });
}

// Only the first touch of a spin counts, until putInMotion() clears the mark; further touches
// would start the delay over.
bool Reels::stopByTouch(int c) {
    Column& touched = column(c);
    if (touched.hasTappedCol) return false;
    touched.hasTappedCol = true;
    scheduleStop(c);
    return true;
}

// putInMotion() leaves `playSound` as it is, so what stopAll() chose lasts until this is called.
void Reels::forgetStopSounds() {
    for (Column& col : columns_) col.playSound = {};
}

void Reels::stopAll() {
    // Columns before the first one still moving make no sound; that one and every later one
    // carry its number, so only the last to rest plays.
    int first = 0;
    // If columns 1 and 2 of five have been told to stop, `first` is 3: columns 1 and 2 get
    // Nothing, 3 to 5 get Column with 3. With no column left to stop, `first` stays 0 and all are
    // silent.
    for (const Column& col : columns_)
        if (col.isSpin) {
            first = col.i;
            break;
        }
    for (Column& col : columns_) {
        if (first == 0 || col.i < first) col.playSound = {PlaySound::Kind::Nothing, 0};
        else col.playSound = {PlaySound::Kind::Column, first};
    }
    for (Column& col : columns_) scheduleStop(col.i);
}

void Reels::cancelStops() {
    for (Column& col : columns_) {
        scene_.context().timers.cancel(col.stopTimer);
        col.stopTimer = {};
        if (col.bounceBack) scene_.context().transitions.cancel(col.bounceBack);
        col.bounceBack = nullptr;
    }
}

bool Reels::anyStopping() const {
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.flagForStop; });
}

bool Reels::anySpinning() const {
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.isSpinning; });
}

// The result runs from top to bottom, the reverse of `imgs`. The pointers hold only until the
// column's cells change.
std::vector<const Cell*> Reels::windowCells(const Column& col) const {
    const auto& o = scene_.definition().machineOptions;
    std::vector<const Cell*> out;
    for (const Cell& c : col.imgs)
        if (c.y >= o.topYLimit - kEps && c.y <= o.bottomYLimit + kEps) out.push_back(&c);
    std::sort(out.begin(), out.end(), [](const Cell* a, const Cell* b) { return a->y < b->y; });
    return out;
}

// A faster pace takes more steps, not longer ones, because a cell has to land on its `stopPos`.
void Reels::frameStep() {
    for (int k = 0; k < pace_.stepsPerFrame; ++k) motionStep();
}

void Reels::motionStep() {
    const auto& o = scene_.definition().machineOptions;
    for (Column& col : columns_) {
        // From the top down: the top cell moves `lastY` first, so a new cell added when the bottom
        // one leaves is placed in step with the rest and isn't moved a second time.
        for (size_t k = col.imgs.size(); k-- > 0;) {
            if (k >= col.imgs.size()) continue;
            Cell& c = col.imgs[k];
            if (c.stop == CellStop::Moving) updatePosition(col, o.spinSpeed, k);
            else if (c.stop == CellStop::FrozenByBonus) col.group->toFront(c.pic);
        }
        // The bounce first pushes the column's group down at half speed: with a spinSpeed of 20
        // and a bounceAmount of 25 it goes 10, 20, 30 and then eases back to 0. `bounceBack` keeps
        // a second return from starting.
        if (col.bouncing && !col.bounceBack) {
            const double d = o.spinSpeed * 0.5;
            col.bounced += d;
            col.group->y += static_cast<float>(d);
            if (col.bounced >= o.bounceAmount) {
                qe::TweenParams p;
                p.y = 0;
                p.durationMs = o.bounceSpeedUp * pace_.timeScale;
                p.easing = qe::easing::outExpo;
                const int i = col.i;
                // Only here is the column's spin over. The flags are cleared before the test, so
                // the last column to finish finds none spinning and fires `onAllSettled`.
                p.onComplete = [this, i](qe::DisplayObject*) {
                    Column& done = column(i);
                    done.bouncing = false;
                    done.bounceBack = nullptr;
                    done.bounced = 0;
                    done.isSpinning = false;
                    done.flagForStop = false;
                    if (!anySpinning() && onAllSettled) onAllSettled();
                };
                col.bounceBack = scene_.context().transitions.to(col.group, p);
                // If no transition could start, its completion is run by hand; otherwise the
                // column would go on counting as spinning.
                if (!col.bounceBack) p.onComplete(col.group);
            }
        }
    }
}

// Moves one cell, then settles it, replaces it or leaves it moving. After a settle or a removal
// `c` may no longer refer to the cell, as both can change `imgs`.
void Reels::updatePosition(Column& col, double d, size_t k) {
    const auto& o = scene_.definition().machineOptions;
    Cell& c = col.imgs[k];
    c.y += d;
    syncPic(c, o);
    // Only the top cell adds to the totals, so a step counts once per column.
    if (static_cast<int>(k) + 1 == col.lastN) {
        col.lastY += d;
        col.totMovement += d;
    }
    // The match needs steps that land on `stopPos`: on the way from 0 to 80, steps of 20 reach it,
    // while steps of 30 go from 60 to 90 and pass it.
    if (col.flagForStop && std::abs(c.y - c.stopPos) < kEps) {
        c.y = c.stopPos;
        syncPic(c, o);
        c.stop = CellStop::Stopped;
        c.stopPos = 0;
        if (col.atRest()) columnAtRest(col);
        return;
    }
    if (c.y >= o.bottomLimitDeleteImage - kEps) {
        c.pic->removeSelf();
        col.imgs.erase(col.imgs.begin() + static_cast<std::ptrdiff_t>(k));
        // Numbers and coverings are put right before the new cell is drawn, since addCell() reads
        // the shown symbols and takes its index from the column's size.
        renumber(col);
        if (commands_.cellRemoved) commands_.cellRemoved(col.i, static_cast<int>(k) + 1);
        col.lastN = static_cast<int>(col.imgs.size());
        addCell(col);
    }
}

// Moves cells whatever their stop state, held and stopped ones included; those that leave the
// bottom are replaced as in a spin.
void Reels::moveAll(double d) {
    for (Column& col : columns_)
        for (size_t k = col.imgs.size(); k-- > 0;)
            if (k < col.imgs.size()) updatePosition(col, d, k);
}

// The first pass numbers the cells and gives each its own symbol back; the second lays the tall
// ones over their neighbours again. Size 3 at k = 4 marks k = 3 and 2 with winIndex 5, and near
// the bottom the loop stops at k = 0.
void Reels::renumber(Column& col) {
    for (size_t k = 0; k < col.imgs.size(); ++k) {
        Cell& c = col.imgs[k];
        c.n = c.winIndex = static_cast<int>(k) + 1;
        c.type = c.neverChangingTypeTable;
    }
    const auto& def = scene_.definition();
    for (size_t k = 0; k < col.imgs.size(); ++k) {
        const int size = def.symbol(col.imgs[k].neverChangingTypeTable).size;
        for (int s = 1; s < size && k >= static_cast<size_t>(s); ++s) {
            Cell& below = col.imgs[k - static_cast<size_t>(s)];
            below.type = col.imgs[k].neverChangingTypeTable;
            below.winIndex = static_cast<int>(k) + 1;
        }
    }
}

void Reels::columnAtRest(Column& col) {
    playStopSound(col);
    // During a moving-wilds bonus a wild waiting just above the window is replaced, so it
    // can't step in on the next move.
    const auto& def = scene_.definition();
    if (scene_.gVariables().currentMode() == slot_rules::Mode::Bonus &&
        def.modes.bonus.feature() == slot_rules::Feature::MovingWilds) {
        const double above = def.machineOptions.topYLimit - def.machineOptions.rowStep();
        for (size_t k = 0; k < col.imgs.size(); ++k) {
            const Cell& c = col.imgs[k];
            if (std::abs(c.y - above) < kEps && def.symbol(c.neverChangingTypeTable).kind == SymbolKind::Wild)
                swap(col, static_cast<int>(k) + 1, "notsame");
        }
    }
    // This only starts the bounce; motionStep() carries it out and ends the column's spin.
    col.bouncing = true;
    col.bounced = 0;
}

// Tells whether a cell matters for the stop sounds: in the regular mode each window cell does, in
// a wild feature's bonus those that aren't held, and otherwise none.
bool Reels::counted(const Cell& cell) const {
    const auto& o = scene_.definition().machineOptions;
    if (slot_rules::windowRow(o, cell.y) == 0) return false;
    const slot_rules::Mode mode = scene_.gVariables().currentMode();
    if (mode == slot_rules::Mode::Regular) return true;
    const auto feature = scene_.definition().modes.bonus.feature();
    return mode == slot_rules::Mode::Bonus && feature != slot_rules::Feature::BonusGame &&
           cell.stop != CellStop::FrozenByBonus;
}

void Reels::playSoundNamed(int c, const std::string& sound) {
    scene_.context().sounds.playSound(sound);
    if (onStopSound) onStopSound(c, sound);
}

void Reels::playStopSound(Column& col) {
    const auto& def = scene_.definition();
    const auto& o = def.machineOptions;
    auto kindOf = [&](const Cell& cell) { return def.symbol(cell.type).kind; };
    if (col.playSound.kind == PlaySound::Kind::All) {
        int b = 0, s = 0, restingOrStopping = 0;
        for (const Column& other : columns_) {
            // A column not yet told to stop has no final cells, so it is left out. Columns to the
            // right of this one count as stopping, but their symbols don't add to the totals.
            if (other.isSpin) continue;
            ++restingOrStopping;
            if (other.i > col.i) continue;
            for (const Cell& cell : other.imgs) {
                if (!counted(cell)) continue;
                if (kindOf(cell) == SymbolKind::Bonus) ++b;
                if (kindOf(cell) == SymbolKind::Scatter) ++s;
            }
        }
        std::vector<SymbolKind> own;
        for (const Cell& cell : col.imgs)
            if (counted(cell)) own.push_back(kindOf(cell));
        playSoundNamed(col.i, std::string(slot_rules::columnStopSound(own)));
        if (slot_rules::anticipationStarts(b, s, col.i, o.columnsAmount, restingOrStopping)) {
            playSoundNamed(col.i, "ascending_reel1");
            // Columns to the right that still spin have their stops timed anew, counted from this
            // column's rest.
            for (Column& later : columns_) {
                if (later.i <= col.i || !later.isSpin) continue;
                scene_.context().timers.cancel(later.stopTimer);
                const int j = later.i;
                later.stopTimer = scene_.context().timers.performWithDelay(
                    slot_rules::anticipationDelay(o, col.i, j) * pace_.timeScale,
                    [this, j](const qe::TimerEvent&) { stop(column(j)); });
            }
        }
        return;
    }
    if (col.playSound.kind == PlaySound::Kind::Nothing) return;
    // After the stop button only the last column to come to rest makes a sound.
    for (const Column& other : columns_)
        if (&other != &col && !other.atRest()) return;
    std::vector<slot_rules::ScannedSymbol> scanned;
    for (const Column& other : columns_)
        for (const Cell& cell : other.imgs) {
            if (!counted(cell)) continue;
            const SymbolKind k = kindOf(cell);
            if (k == SymbolKind::Bonus || k == SymbolKind::Scatter) scanned.push_back({k, other.isSpinning});
        }
    const auto feature = slot_rules::stopButtonFeatureSound(scanned);
    if (!feature.empty()) playSoundNamed(col.i, std::string(feature));
    playSoundNamed(col.i, std::string(slot_rules::kReelStop));
}

// Cells outside the window are updated too, as they can roll into view later with the number they
// carry.
void Reels::updateRubies(int betLevel) {
    for (Column& col : columns_)
        for (Cell& c : col.imgs)
            if (c.rubyPic) c.rubyPic->updateValue(scene_.context().globals.rubysWorth, betLevel);
}

}  // namespace game::slot
