/*
 * Plays spins on one slot machine with the game's rule functions and tallies what they win. A
 * Visit owns the reels and generators; runChunk creates one from a chunkSeed and calls spin
 * repeatedly, which draws a window, evaluates its lines and plays out the feature it wins. A
 * column lives either as SimColumn cells or as a compact FastColumn, with isFast_ telling which is
 * current, and the wild features convert to cells before they start. Reels and generators carry
 * over from spin to spin, so the order of draws is part of the result. replayWindows repeats the
 * base spin alone.
 */
#include "tools/math/engine/machine_sim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/bonus_game_rules.h"
#include "game/slot_rules/feature_rules.h"
#include "game/slot_rules/reel_streams.h"
#include "game/slot_rules/spin_plan.h"
#include "tools/math/engine/fast_rng.h"
#include "tools/math/engine/reel_sim.h"

namespace machine_math {

namespace {

using rules::SymbolKind;

// Longest a feature is played out; real features end long before.
constexpr int kFeatureSpinCap = 2000;

int rowOf(double y, double step) { return static_cast<int>(std::lround(y / step)); }

// Everything one visit to the machine keeps between spins.
class Visit {
public:
    // The column generators must be seeded before the build loop, because build already draws from
    // them. Outside a replay the columns share mt_, so building them in another order would change
    // every later draw. All columns start as scene cells, even on the fast path.
    Visit(const Machine& m, std::uint64_t seed, DrawPath path, bool byKey = false)
        : m_(m), d_(m.definition), mt_(seed), fastRng_(seed ^ 0x5DEECE66Dull), path_(path), byKey_(byKey) {
        // A replay draws each column from the game's own reel stream of that column.
        if (path_ == DrawPath::Replay)
            for (int c = 0; c < rules::kColumns; ++c)
                columnRng_[static_cast<size_t>(c)].seed(rules::reelStreamSeed(seed, d_.city, c + 1));
        // The scene builds each column upwards from row rowsAmount - 1 (its lastY starts a row lower).
        for (int c = 0; c < rules::kColumns; ++c) sim_[static_cast<size_t>(c)].build(d_, m_.rows - 1, rngFor(c));
    }

    // Base-game spin: fills the window, returns the window's bonus and scatter counts.
    void baseSpin(rules::Window& w);

    // Plays one complete spin. levelGame comes back empty unless a bonus game was played, in which
    // case it holds one prize per allowed bet level; runChunk uses that to choose the tally.
    void spin(SpinOutcome& out, std::vector<double>& levelGame, ChunkTally& tally);

private:
    // Compact column: own[0] is the cell on the delete line and higher indices lie further up.
    // state is the draw chain's state after the topmost cell, and must change together with own.
    struct FastColumn {
        std::array<std::uint8_t, rules::kCellsPerColumn> own{};
        int state = 0;
    };

    // Advances a fast column by the given number of rows; zero leaves it untouched.
    void fastRows(int c, int rows);
    void readWindow(int c, rules::Window& w, bool heldFirst) const;
    void toScene(int c);
    void toFast(int c);
    int typeInFast(const FastColumn& f, int slot) const;
    std::pair<int, int> countKinds(const rules::Window& w) const;
    void countColumn(int c, const rules::Window& w, bool bonusMode, int& b, int& s) const;

    double playStickingWilds(int bonusSymbols);
    double playMovingWilds(int bonusSymbols);
    void bonusSpin(const DrawMode& mode, bool movingWilds, rules::Window& w);
    void holdNewWilds(int c);
    void playBonusGame(int bonusSymbols, std::vector<double>& levelGame);
    [[nodiscard]] bool inWindow(int row) const { return row >= m_.topRow && row <= m_.bottomRow; }
    [[nodiscard]] SymbolKind kind(int position) const { return d_.symbol(position).kind; }
    // The generator column c (0-based) draws with: the replay's column stream, or the visit's one.
    [[nodiscard]] rules::Rng& rngFor(int c) {
        return path_ == DrawPath::Replay ? columnRng_[static_cast<size_t>(c)] : mt_;
    }

    // Held by reference, so the Machine must outlive the visit. It is shared and const, which is
    // why the spins copy its plan before changing it.
    const Machine& m_;
    const rules::SlotDefinition& d_;
    rules::Rng mt_;      // the game's generator: scene draws, features, bonus games
    FastRng fastRng_;    // the statistics path and the gamble
    DrawPath path_;
    bool byKey_ = false;  // spins started by a key or a touch (one frame more of motion)
    std::array<rules::Rng, rules::kColumns> columnRng_;
    std::array<SimColumn, rules::kColumns> sim_;
    // Valid only where isFast_ is true; otherwise the entry is left over from before the column
    // went to scene cells.
    std::array<FastColumn, rules::kColumns> fast_{};
    // Says which of sim_ and fast_ holds the column's present cells. The other one is stale until
    // toScene or toFast rewrites it.
    std::array<bool, rules::kColumns> isFast_{};

public:
    // Result of the latest spin's gamble draw, read by runChunk after spin returns. It is drawn
    // once per spin, so all bet levels share the same card result.
    bool gambleWon_ = false;
};

// Works out the picture seen at a slot from the drawn cells alone. It looks at most two slots up,
// enough for pictures of up to three rows. For slot 4, a cell of size 3 in slot 6 shows, since 6 -
// 4 < 3, and it wins over a size 2 cell in slot 5, just as renumber lets the higher cell win.
int Visit::typeInFast(const FastColumn& f, int slot) const {
    // The highest cell whose picture reaches down to this slot shows there.
    for (int j = std::min(slot + 2, rules::kCellsPerColumn - 1); j > slot; --j)
        if (j - slot < m_.sizes[f.own[static_cast<size_t>(j)]]) return f.own[static_cast<size_t>(j)];
    return f.own[static_cast<size_t>(slot)];
}

// Rebuilds the scene cells from the compact column. Only own symbols and rows are stored, so
// renumber has to derive the shown types afterwards. A column already in scene form is left alone,
// since its fast_ entry may be stale.
void Visit::toScene(int c) {
    if (!isFast_[static_cast<size_t>(c)]) return;
    auto& cells = sim_[static_cast<size_t>(c)].cells();
    const FastColumn& f = fast_[static_cast<size_t>(c)];
    cells.assign(rules::kCellsPerColumn, SimCell{});
    for (int k = 0; k < rules::kCellsPerColumn; ++k) {
        cells[static_cast<size_t>(k)].own = f.own[static_cast<size_t>(k)];
        // Slot 0 rests on the delete line and each further slot is a row higher, the same layout
        // toFast demands.
        cells[static_cast<size_t>(k)].row = m_.deleteRow - k;
    }
    sim_[static_cast<size_t>(c)].renumber(d_);
    isFast_[static_cast<size_t>(c)] = false;
}

// Switches a column to the compact form if nothing is lost by it; on any early return the column
// simply stays on the scene path and can be tried again after the next spin.
void Visit::toFast(int c) {
    if (path_ != DrawPath::Fast || !m_.fast || !m_.standardGeometry) return;
    const auto& cells = sim_[static_cast<size_t>(c)].cells();
    if (cells.size() != static_cast<size_t>(rules::kCellsPerColumn)) return;
    for (int k = 0; k < rules::kCellsPerColumn; ++k) {
        const SimCell& cell = cells[static_cast<size_t>(k)];
        // The compact form has no place for rows or flags, so the cells must lie without gaps from
        // the delete line up, and none may be held or frozen.
        if (cell.row != m_.deleteRow - k || cell.frozen || cell.held) return;
    }
    FastColumn f;
    for (int k = 0; k < rules::kCellsPerColumn; ++k) f.own[static_cast<size_t>(k)] = static_cast<std::uint8_t>(cells[static_cast<size_t>(k)].own);
    const int n = rules::kCellsPerColumn;
    // The chain's state comes from the classes of the three topmost cells, lowest of them first.
    // They must be own symbols, not the shown types that a taller picture may have overwritten.
    f.state = m_.fast->stateOf(m_.fast->classOf(f.own[n - 3]), m_.fast->classOf(f.own[n - 2]), m_.fast->classOf(f.own[n - 1]));
    if (!m_.fast->known(f.state)) return;
    fast_[static_cast<size_t>(c)] = f;
    isFast_[static_cast<size_t>(c)] = true;
}

// Writes column c into the window, where columns and rows count from 1 and row 1 is the top. With
// 3 rows, a fast column's slot 3 becomes row 1 and slot 1 becomes row 3.
void Visit::readWindow(int c, rules::Window& w, bool heldFirst) const {
    if (isFast_[static_cast<size_t>(c)]) {
        // Slot 0 rests on the delete line; slots 1..rows are the window from the bottom row up.
        for (int r = 1; r <= m_.rows; ++r) w.set(c + 1, r, typeInFast(fast_[static_cast<size_t>(c)], m_.rows - r + 1));
        return;
    }
    // Rows that no cell reaches stay 0, which the counting functions skip as no symbol.
    for (int r = 1; r <= m_.rows; ++r) w.set(c + 1, r, 0);
    const auto& cells = sim_[static_cast<size_t>(c)].cells();
    for (const SimCell& cell : cells) {
        if (!inWindow(cell.row)) continue;
        const int r = cell.row - m_.topRow + 1;
        if (heldFirst && !cell.held) {
            // A moving cell that came to rest behind a held wild is not read.
            const bool behind = std::any_of(cells.begin(), cells.end(),
                                            [&](const SimCell& o) { return o.held && o.row == cell.row; });
            if (behind) continue;
        }
        w.set(c + 1, r, cell.type);
    }
}

// Returns the bonus count first, then the scatter count. A picture covering several rows counts
// once for each row it shows in.
std::pair<int, int> Visit::countKinds(const rules::Window& w) const {
    int b = 0, s = 0;
    for (int c = 1; c <= rules::kColumns; ++c)
        for (int r = 1; r <= m_.rows; ++r) {
            const int p = w.at(c, r);
            if (p < 1) continue;
            b += kind(p) == SymbolKind::Bonus;
            s += kind(p) == SymbolKind::Scatter;
        }
    return {b, s};
}

// Counts one rested column for the spin plan's anticipation. A fast column can't contain held
// cells, so the window is enough for it even in bonus mode.
void Visit::countColumn(int c, const rules::Window& w, bool bonusMode, int& b, int& s) const {
    b = s = 0;
    if (!bonusMode || isFast_[static_cast<size_t>(c)]) {
        for (int r = 1; r <= m_.rows; ++r) {
            const int p = w.at(c + 1, r);
            if (p < 1) continue;
            b += kind(p) == SymbolKind::Bonus;
            s += kind(p) == SymbolKind::Scatter;
        }
        return;
    }
    // During a wild feature's bonus spin the stop sound skips the held wilds, not the cells
    // resting behind them.
    for (const SimCell& cell : sim_[static_cast<size_t>(c)].cells()) {
        if (!inWindow(cell.row) || cell.held) continue;
        b += kind(cell.type) == SymbolKind::Bonus;
        s += kind(cell.type) == SymbolKind::Scatter;
    }
}

void Visit::fastRows(int c, int rows) {
    // Cells drawn and removed again before the column rests are never seen.
    FastColumn& f = fast_[static_cast<size_t>(c)];
    const FastDraw& fd = *m_.fast;
    const int n = rules::kCellsPerColumn;
    // With at least n rows to run, no old cell survives. The first rows - n draws only advance the
    // state, and the last n are written as the new column.
    if (rows >= n) {
        const int st = fd.skip(f.state, rows - n, fastRng_);
        f.state = fd.fill(st, n, f.own.data(), fastRng_);
    } else if (rows > 0) {
        // The column drops by rows slots and the top is refilled: with rows = 2, own[2] moves to
        // own[0] and the two highest slots are drawn. Copying upwards through the indices is safe
        // because each source lies above its target.
        for (int k = 0; k + rows < n; ++k) f.own[static_cast<size_t>(k)] = f.own[static_cast<size_t>(k + rows)];
        f.state = fd.fill(f.state, rows, f.own.data() + (n - rows), fastRng_);
    }
}

// Columns are settled from left to right, since each one's bonus and scatter counts can change how
// far later columns run. The reels are left as they rest, ready for the next spin.
void Visit::baseSpin(rules::Window& w) {
    w.rows = m_.rows;
    // A copy, because rested changes the plan as columns stop and each spin must start from the
    // unchanged one.
    rules::SpinPlan plan = byKey_ ? *m_.keyPlan : *m_.plan;
    const DrawMode regular;
    constexpr int n = rules::kCellsPerColumn;
    // Decided before any column moves, so columns that toFast converts during this spin join the
    // batched draw only from the next one.
    const bool allFast = std::all_of(isFast_.begin(), isFast_.end(), [](bool b) { return b; });
    std::array<int, rules::kColumns> drawn{};
    if (allFast) {
        // Every column draws its planned rows at once; a column the anticipation holds back
        // longer draws on from where it stood, which is the same chain.
        const FastDraw& fd = *m_.fast;
        std::array<int, rules::kColumns> states{}, counts{};
        std::array<std::uint8_t*, rules::kColumns> outs{};
        for (int c = 0; c < rules::kColumns; ++c) {
            FastColumn& f = fast_[static_cast<size_t>(c)];
            const int rows = plan.rows(c + 1);
            // Remembers what the batch covers, so that the settling loop draws only the
            // difference.
            drawn[static_cast<size_t>(c)] = rows;
            if (rows >= n) {
                states[static_cast<size_t>(c)] = fd.skip(f.state, rows - n, fastRng_);
                counts[static_cast<size_t>(c)] = n;
                outs[static_cast<size_t>(c)] = f.own.data();
            } else {
                for (int k = 0; k + rows < n; ++k) f.own[static_cast<size_t>(k)] = f.own[static_cast<size_t>(k + rows)];
                states[static_cast<size_t>(c)] = f.state;
                counts[static_cast<size_t>(c)] = rows;
                outs[static_cast<size_t>(c)] = f.own.data() + (n - rows);
            }
        }
        fd.fillColumns(states, counts, outs, fastRng_);
        // The states must be stored back before the loop below, where fastRows may continue the
        // chain from them.
        for (int c = 0; c < rules::kColumns; ++c) fast_[static_cast<size_t>(c)].state = states[static_cast<size_t>(c)];
    }
    for (int c = 0; c < rules::kColumns; ++c) {
        const int rows = plan.rows(c + 1);
        if (allFast) {
            // Draws only what anticipation added: a column planned for 20 rows and now due 32 gets
            // 12 more here. Without a change the difference is 0 and nothing is drawn.
            fastRows(c, rows - drawn[static_cast<size_t>(c)]);
        } else if (isFast_[static_cast<size_t>(c)]) {
            fastRows(c, rows);
        } else {
            sim_[static_cast<size_t>(c)].move(d_, rows, m_.deleteRow, true, regular, rngFor(c));
            toFast(c);
        }
        readWindow(c, w, false);
        int b = 0, s = 0;
        countColumn(c, w, false, b, s);
        plan.rested(c + 1, b, s);
    }
}

// Marks wilds that have newly come to rest in the window as held for the following bonus spins.
// Rows that already have a held wild are skipped, so a wild resting behind one isn't held too.
void Visit::holdNewWilds(int c) {
    auto& cells = sim_[static_cast<size_t>(c)].cells();
    for (size_t k = 0; k < cells.size(); ++k) {
        SimCell& cell = cells[k];
        if (!inWindow(cell.row) || cell.held) continue;
        const bool behind = std::any_of(cells.begin(), cells.end(), [&](const SimCell& o) { return o.held && o.row == cell.row; });
        if (behind || kind(cell.type) != SymbolKind::Wild) continue;
        // The held wild is the cell whose picture shows there.
        size_t shows = k;
        // A tall wild also shows in the cells below its own, so the search goes up to the nearest
        // cell that drew it. If the cell at index 5 has a size 3 wild, index 3 shows it as well,
        // and the mark goes to index 5.
        for (size_t j = k + 1; j < cells.size() && cell.own != cell.type; ++j)
            if (cells[j].own == cell.type) {
                shows = j;
                break;
            }
        cells[shows].held = true;
    }
}

// One spin of a wild feature. It needs scene cells in all columns, because held wilds stand still
// while the other cells run past them.
void Visit::bonusSpin(const DrawMode& mode, bool movingWilds, rules::Window& w) {
    w.rows = m_.rows;
    rules::SpinPlan plan = *m_.plan;
    for (int c = 0; c < rules::kColumns; ++c) {
        SimColumn& col = sim_[static_cast<size_t>(c)];
        // move looks only at frozen, so the held marks are copied over for the run and cleared
        // again afterwards.
        for (SimCell& cell : col.cells()) cell.frozen = cell.held;
        col.move(d_, plan.rows(c + 1), m_.deleteRow, true, mode, mt_);
        if (movingWilds) {
            // A wild resting just above the window is replaced so it can't step in.
            auto& cells = col.cells();
            // replace puts the new cell back at the same index, so the loop may go on over the
            // same list.
            for (size_t k = 0; k < cells.size(); ++k)
                if (cells[k].row == m_.topRow - 1 && !cells[k].frozen && kind(cells[k].own) == SymbolKind::Wild)
                    col.replace(d_, k, d_.symbol(cells[k].own).filename, "", mode, mt_);
        }
        for (SimCell& cell : col.cells()) cell.frozen = false;
        readWindow(c, w, true);
        int b = 0, s = 0;
        countColumn(c, w, true, b, s);
        plan.rested(c + 1, b, s);
    }
    // New wilds are held only after every column has been read and counted. Until then the held
    // marks mean wilds from before this spin, which is what readWindow and countColumn rely on.
    for (int c = 0; c < rules::kColumns; ++c) holdNewWilds(c);
}

// Returns the feature's total win. Held wilds stay until the end, and three or more bonus symbols
// in a window add spins; scatters pay a pick only if the bonus didn't hit.
double Visit::playStickingWilds(int bonusSymbols) {
    for (int c = 0; c < rules::kColumns; ++c) toScene(c);
    const DrawMode mode{rules::Mode::Bonus, 0};
    int spins = rules::stickingWildsSpinsWon(d_, bonusSymbols);
    double win = 0;
    rules::Window w;
    for (int played = 0; spins > 0 && played < kFeatureSpinCap; ++played) {
        --spins;
        bonusSpin(mode, false, w);
        bool five = false;
        win += m_.evaluator.lineMultiple(w, five);
        const auto [b, s] = countKinds(w);
        if (b >= 3) spins += rules::stickingWildsSpinsWon(d_, b);
        else if (s >= 3)
            win += rules::playScatterPick(s, rules::scatterBoxesAdded(s, m_.rows * rules::kColumns - s), mt_);
    }
    // The marks must go before regular play resumes, as toFast refuses a column with a held cell.
    for (auto& col : sim_)
        for (SimCell& cell : col.cells()) cell.held = false;
    return win;
}

// Returns the feature's total win. Between spins the wilds step down one row, and the feature ends
// once a step decision finds no wild left in the window, or at the spin cap.
double Visit::playMovingWilds(int bonusSymbols) {
    for (int c = 0; c < rules::kColumns; ++c) toScene(c);
    DrawMode mode{rules::Mode::Bonus, d_.modes.bonus.oddsForWildsPercent.value_or(0)};
    // The start: bonus and scatter cells outside the window give way, the window's bonus
    // symbols turn into wilds, and the odds against new wilds rise with the symbols beyond 3.
    for (auto& col : sim_) {
        auto& cells = col.cells();
        for (size_t k = 0; k < cells.size(); ++k) {
            const SymbolKind kd = kind(cells[k].own);
            if (kd != SymbolKind::Bonus && kd != SymbolKind::Scatter) continue;
            if (!inWindow(cells[k].row)) col.replace(d_, k, d_.symbol(cells[k].own).filename, "", mode, mt_);
            else if (kd == SymbolKind::Bonus) col.replace(d_, k, "", "wild", mode, mt_);
        }
    }
    // Raised only now, so the replacements above still draw with the machine's configured odds.
    mode.movingWildsOdds = rules::movingWildsOdds(d_, bonusSymbols);
    int spins = d_.modes.bonus.spins;
    double win = 0;
    rules::Window w;
    auto wildInWindow = [&] {
        for (const auto& col : sim_)
            for (const SimCell& cell : col.cells())
                if (inWindow(cell.row) && kind(cell.type) == SymbolKind::Wild) return true;
        return false;
    };
    for (int played = 0; played < kFeatureSpinCap; ++played) {
        // The step decision after each evaluation.
        if (spins != 1) {
            for (auto& col : sim_)
                for (SimCell& cell : col.cells()) cell.held = false;
            if (!wildInWindow()) break;
            // Runs without a stop, so a cell that reaches the delete line is removed at once and a
            // new one is drawn on top.
            for (auto& col : sim_) col.move(d_, 1, m_.deleteRow, false, mode, mt_);
        }
        // The next bonus spin holds every wild in the window.
        --spins;
        for (auto& col : sim_)
            for (SimCell& cell : col.cells())
                if (inWindow(cell.row) && kind(cell.type) == SymbolKind::Wild && kind(cell.own) == SymbolKind::Wild) cell.held = true;
        bonusSpin(mode, true, w);
        bool five = false;
        win += m_.evaluator.lineMultiple(w, five);
    }
    for (auto& col : sim_)
        for (SimCell& cell : col.cells()) cell.held = false;
    return win;
}

// Fills levelGame with the prize at each bet level as a multiple of that level's bet. The random
// outcome is drawn once, before the levels are priced, so they differ by bet and not by luck. A
// type matching no branch leaves zeros.
void Visit::playBonusGame(int hits, std::vector<double>& levelGame) {
    const std::string& type = d_.modes.bonus.type;
    const auto& levels = m_.levels;
    levelGame.assign(levels.size(), 0);
    auto each = [&](auto&& coins) {
        for (size_t i = 0; i < levels.size(); ++i) {
            const double bet = rules::betForLevel(levels[i]);
            // Dividing by the bet puts the prize on the scale of the line wins: 50 coins at a bet
            // of 10 become 5.
            levelGame[i] = coins(bet, levels[i]) / bet;
        }
    };
    if (type == "highlow") {
        const int step = rules::playHighLow(static_cast<int>(m_.values.size()), mt_);
        each([&](double bet, int) { return rules::highLowPrize(m_.values, step, bet, hits); });
    } else if (type == "pariswheel") {
        const auto layout = rules::wheelLayout(hits, mt_);
        // Wherever the wheel stops, the shuffle put a uniformly chosen segment there.
        std::uniform_int_distribution<size_t> at(0, layout.size() - 1);
        const rules::WheelSegment seg = layout[at(mt_)];
        each([&](double bet, int) { return rules::wheelValue(seg, bet); });
    } else if (type == "pickone") {
        const auto draws = rules::pickOneDraws(mt_);
        // Ships are numbered from 1, the draws from 0.
        const int r = draws[static_cast<size_t>(rules::kBestShip - 1)];
        each([&](double bet, int) { return rules::pickOneAmount(rules::kBestShip, r, bet, hits); });
    } else if (type == "valuexmultiplier") {
        // Leaves the prizes at 0. Going on would make size() - 1 wrap around in the distributions
        // below.
        if (m_.values.empty() || m_.multipliers.empty()) return;
        // Shuffled as copies, since the machine's own lists are shared and const.
        std::vector<double> values = m_.values, multipliers = m_.multipliers;
        rules::shuffleList(values, mt_);
        rules::shuffleList(multipliers, mt_);
        std::uniform_int_distribution<size_t> v(0, values.size() - 1), x(0, multipliers.size() - 1);
        const double value = values[v(mt_)], multiplier = multipliers[x(mt_)];
        each([&](double bet, int level) {
            return rules::valueSquare(value, bet, hits) * rules::multiplierSquare(multiplier, level);
        });
    } else if (type == "lasvegas") {
        const auto layout = rules::ballLayout(m_.values, m_.bustMin, m_.bustMax, mt_);
        const double base = rules::ballBaseCollected(layout);
        each([&](double bet, int) { return rules::ballPrize(base, bet, hits); });
    }
}

// Both outputs are reset first, so nothing of the previous spin leaks into this one. The window is
// counted before a feature moves the reels, and a bonus takes precedence over a scatter in the
// same window.
void Visit::spin(SpinOutcome& out, std::vector<double>& levelGame, ChunkTally& tally) {
    out = SpinOutcome{};
    levelGame.clear();
    rules::Window w;
    baseSpin(w);
    bool five = false;
    out.lines = m_.evaluator.lineMultiple(w, five);
    // An empty vector turns the symbol count off. Otherwise it needs an entry for every position
    // plus index 0, as runChunk allocates.
    if (!tally.windowSymbols.empty())
        for (int c = 1; c <= rules::kColumns; ++c)
            for (int r = 1; r <= m_.rows; ++r) ++tally.windowSymbols[static_cast<size_t>(w.at(c, r))];
    const auto [b, s] = countKinds(w);
    if (b >= 3) {
        out.bonus = true;
        switch (d_.modes.bonus.feature()) {
            case rules::Feature::StickingWilds: out.freeSpins = playStickingWilds(b); break;
            case rules::Feature::MovingWilds: out.freeSpins = playMovingWilds(b); break;
            case rules::Feature::BonusGame: playBonusGame(b, levelGame); break;
        }
    } else if (s >= 3) {
        out.scatter = true;
        out.scatterPick = rules::playScatterPick(s, rules::scatterBoxesAdded(s, m_.rows * rules::kColumns - s), mt_);
    }
    // The gamble, taken once on Double with every paid win: two winning cards of four.
    gambleWon_ = m_.gambles && fastRng_.below(4) < 2;
}

}  // namespace

// Derives everything the spins need from the definition. After the move, d is spent, so all
// further reading goes through the member, which the plans also refer to.
Machine::Machine(rules::SlotDefinition d) : definition(std::move(d)), evaluator(definition) {
    const auto& o = definition.machineOptions;
    const double step = o.rowStep();
    rows = std::clamp(o.rowsAmount, 1, rules::kMaxRows);
    // The small allowance keeps a quotient such as 1.0000000001 at row 1, where plain ceil would
    // give 2.
    topRow = static_cast<int>(std::ceil(o.topYLimit / step - 1e-9));
    bottomRow = topRow + rows - 1;
    deleteRow = rowOf(o.bottomLimitDeleteImage, step);
    // The fast path needs slot 0 on the delete line, the window above it, and the two slots above
    // that which typeInFast looks at for the top row.
    standardGeometry = deleteRow == bottomRow + 1 && rows + 1 + 2 < rules::kCellsPerColumn;
    fast = FastDraw::build(definition);
    plan.emplace(definition.machineOptions);
    keyPlan.emplace(definition.machineOptions, true);
    // Positions count from 1, so index 0 is only a filler of size 1.
    sizes.assign(definition.pics.size() + 1, 1);
    for (size_t p = 1; p <= definition.pics.size(); ++p) sizes[p] = definition.pics[p - 1].size;
    // Keeps levels within 1 and kBetLevels: a minimum of 0 and a maximum of 3 give 1, 2 and 3.
    for (int l = std::max(1, definition.bets.min_betLevel); l <= definition.maxBetLevel() && l <= rules::kBetLevels; ++l)
        levels.push_back(l);
    // Guarantees at least one level, so a bonus game always has a tally to go to.
    if (levels.empty()) levels.push_back(std::clamp(definition.bets.min_betLevel, 1, rules::kBetLevels));
    levelDependent = definition.modes.bonus.feature() == rules::Feature::BonusGame;
    for (const auto& [key, value] : definition.pays) topAward = std::max(topAward, value);
    values = definition.modes.table.values;
    multipliers = definition.modes.table.multipliers;
    if (const auto& bust = definition.modes.table.bustAmount) {
        bustMin = bust->first;
        bustMax = bust->second;
    }
    gambles = definition.gambleKind == "oneOutOfFour" || definition.gambleKind == "cards";
}

// Compares the same type strings as playBonusGame. If a player choice changes there, its sentence
// here has to change with it.
std::string Machine::strategy() const {
    const std::string& type = definition.modes.bonus.type;
    if (type == "highlow") return "high-low: always guesses the likelier direction (higher from 1-5, lower from 6-9)";
    if (type == "pickone") return "pick-one: always picks the right ship (its range is three times the left one's)";
    if (type == "valuexmultiplier") return "value x multiplier: picks a value and a multiplier square uniformly";
    if (type == "lasvegas") return "ball game: opens balls in any order (all orders pay alike)";
    if (type == "pariswheel") return "prize wheel: no choice (the shuffle makes the segment under the pointer uniform)";
    if (type == "sticking wilds" || type == "moving wilds") return type + ": played out on the reels, no choice";
    return "no choice";
}

// Complete figures for one bet level: the shared spins plus that level's bonus-game spins. An
// index past the end gives the shared spins alone.
Tally ChunkTally::level(size_t i) const {
    Tally t = common;
    if (i < byLevel.size()) t.merge(byLevel[i]);
    return t;
}

// Adds entry by entry, growing the shorter lists first, so an empty tally can serve as the start
// of a sum. Both sides must come from the same machine for the indices to mean the same levels and
// symbols.
void ChunkTally::merge(const ChunkTally& o) {
    common.merge(o.common);
    if (byLevel.size() < o.byLevel.size()) byLevel.resize(o.byLevel.size());
    for (size_t i = 0; i < o.byLevel.size(); ++i) byLevel[i].merge(o.byLevel[i]);
    if (windowSymbols.size() < o.windowSymbols.size()) windowSymbols.resize(o.windowSymbols.size(), 0);
    for (size_t i = 0; i < o.windowSymbols.size(); ++i) windowSymbols[i] += o.windowSymbols[i];
}

// Depends only on its arguments, so a chunk can be rerun alone with the same draws. Unsigned
// overflow wraps and is intended. For chunk 0 the last term is 0, leaving run seed and city to
// decide.
std::uint64_t chunkSeed(std::uint64_t seed, const std::string& city, std::uint64_t chunk) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the city
    for (unsigned char ch : city) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    std::uint64_t s = seed ^ (h * 0x9E3779B97F4A7C15ull) ^ (chunk * 0xD1B54A32D192ED03ull);
    // This result is dropped; the call only advances the state for the next one.
    splitmix64(s);
    return splitmix64(s);
}

// Each spin goes either into common or once into every byLevel entry, never both, so level(i)
// counts each spin exactly once.
ChunkTally runChunk(const Machine& m, std::uint64_t seed, std::uint64_t chunk, std::uint64_t spins, DrawPath path) {
    ChunkTally t;
    t.byLevel.resize(m.levels.size());
    t.windowSymbols.assign(m.definition.pics.size() + 1, 0);
    Visit visit(m, chunkSeed(seed, m.city(), chunk), path);
    SpinOutcome out;
    std::vector<double> levelGame;
    // Stakes the whole win at double or nothing: a paid 4 gives a delta of 4 when won and -4 when
    // lost. Spins that paid nothing are not gambled.
    auto gamble = [&](SpinOutcome& o) {
        const double paid = o.total();
        if (!m.gambles || !(paid > 0)) return;
        o.gambled = paid;
        o.gambleDelta = visit.gambleWon_ ? paid : -paid;
    };
    for (std::uint64_t i = 0; i < spins; ++i) {
        visit.spin(out, levelGame, t);
        if (levelGame.empty()) {
            gamble(out);
            addSpin(t.common, out, m.topAward);
            continue;
        }
        for (size_t l = 0; l < m.levels.size(); ++l) {
            // A fresh copy per level, so one level's prize and gamble don't carry into the next.
            SpinOutcome o = out;
            o.bonusGame = levelGame[l];
            gamble(o);
            addSpin(t.byLevel[l], o, m.topAward);
        }
    }
    return t;
}

// The seed is used as given, not mixed by chunkSeed. At least one window is delivered, and there
// is no limit on spins, so the callback must return false at some point.
void replayWindows(const Machine& m, std::uint64_t seed, bool byKey,
                   const std::function<bool(const rules::Window&)>& each) {
    Visit visit(m, seed, DrawPath::Replay, byKey);
    rules::Window w;
    do visit.baseSpin(w);
    while (each(w));
}

}  // namespace machine_math
