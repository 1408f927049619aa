/*
 * Builds the tables that let a symbol be drawn from nothing but the state of a column's three
 * highest cells. build turns the odds into whole weights, sorts the pics into classes, gives each
 * state a table of the symbols it allows, then walks the states reachable from three plain cells
 * and prepares jumps of 1 to kMaxSkip cells between them. skip and drawProbabilities only read the
 * result. A state is a three-digit number in base nc_ with the lowest cell as its leading digit,
 * and skip needs a reachable one.
 */
#include "tools/math/engine/fast_reels.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace machine_math {

namespace rules = game::slot_rules;

namespace {

// The kinds held apart by the spacing rule: while one of them shows in the three highest cells,
// build allows none of the three as the next symbol.
bool special(rules::SymbolKind k) {
    return k == rules::SymbolKind::Scatter || k == rules::SymbolKind::Bonus || k == rules::SymbolKind::Ruby;
}

// Vose's alias table over a probability row.
void makeAlias(const std::vector<double>& p, std::vector<double>& prob, std::vector<int>& alias) {
    // Each entry gets a slot of equal width, filled by its own share and topped up from one other
    // entry. For {0.25, 0.75} the scaled values are 0.5 and 1.5, so slot 0 keeps itself with 0.5
    // and otherwise gives 1, and slot 1 always gives 1.
    const size_t n = p.size();
    prob.assign(n, 0);
    alias.assign(n, 0);
    std::vector<double> scaled(n);
    std::vector<int> small, large;
    for (size_t i = 0; i < n; ++i) {
        scaled[i] = p[i] * static_cast<double>(n);
        (scaled[i] < 1 ? small : large).push_back(static_cast<int>(i));
    }
    while (!small.empty() && !large.empty()) {
        const int s = small.back();
        small.pop_back();
        const int l = large.back();
        prob[static_cast<size_t>(s)] = scaled[static_cast<size_t>(s)];
        alias[static_cast<size_t>(s)] = l;
        // The large entry pays for the part of the slot that s leaves empty, and moves to the
        // small list once less than 1 remains.
        scaled[static_cast<size_t>(l)] += scaled[static_cast<size_t>(s)] - 1;
        if (scaled[static_cast<size_t>(l)] < 1) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left in either list equals 1 apart from rounding, so it needs no alias.
    for (int i : large) prob[static_cast<size_t>(i)] = 1;
    for (int i : small) prob[static_cast<size_t>(i)] = 1;
}

}  // namespace

std::optional<FastDraw> FastDraw::build(const rules::SlotDefinition& d) {
    const int n = static_cast<int>(d.pics.size());
    // Positions are stored in std::uint8_t, which this bound keeps them within.
    if (n < 1 || n > 250) return std::nullopt;

    // Exact weights: a roll of 1..100 picks a bucket (its width in rolls), then one entry of
    // the bucket uniformly; in units of 1 / (100 x lcm of the bucket sizes) every weight is whole.
    std::vector<int> refs = d.odds.references;
    // Sorted because a bucket ends where the next reference begins.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    std::uint64_t lcm = 1;
    for (int r : refs) {
        const auto it = d.odds.values.find(r);
        const size_t size = it == d.odds.values.end() ? 0 : it->second.size();
        if (size > 0) lcm = std::lcm(lcm, static_cast<std::uint64_t>(size));
        // Caps a machine's summed weight at 100 x 100000 = 10,000,000, which fits the 32-bit
        // totals used below.
        if (lcm > 100000) return std::nullopt;
    }
    std::vector<std::uint64_t> w(static_cast<size_t>(n) + 1, 0);
    for (size_t i = 0; i < refs.size(); ++i) {
        // References 0, 60 and 90 give widths 60, 30 and 10. With lists of 2, 3 and 1 entries the
        // lcm is 6, so an entry of the first bucket weighs 60 x 3 = 180 of 600, which is 0.3. A
        // position listed twice gets its share twice.
        const int lo = std::max(refs[i], 0);
        const int hi = i + 1 < refs.size() ? std::min(refs[i + 1], 100) : 100;
        if (hi <= lo) continue;
        const auto width = static_cast<std::uint64_t>(hi - lo);
        const auto it = d.odds.values.find(refs[i]);
        if (it == d.odds.values.end() || it->second.empty()) {
            w[1] += width * lcm;  // drawSymbol gives the first symbol for an empty bucket
            continue;
        }
        for (int pos : it->second)
            if (pos >= 1 && pos <= n) w[static_cast<size_t>(pos)] += width * (lcm / it->second.size());
        // Positions outside pics are drawn again: their share drops out.
    }

    FastDraw f;
    // Classes: 0 plain, 1 scatter/bonus/ruby, then one per tall filename.
    std::map<std::string, int> tallClass;
    // Classes 0 and 1 stand for pictures of one row. Which picture it is does not matter, because
    // the tall rule compares only the classes of tall ones.
    std::vector<int> classSize = {1, 1};
    std::vector<bool> classSpecial = {false, true};
    f.cls_.assign(static_cast<size_t>(n) + 1, 0);
    for (int p = 1; p <= n; ++p) {
        const auto& s = d.symbol(p);
        // A state remembers three cells, so a taller picture would reach beyond it.
        if (s.size > 3) return std::nullopt;
        if (s.size > 1) {
            // Tall pics with the same filename share a class, and a class has one size and one
            // special flag. If two such pics differ in either, the chain cannot describe them and
            // build gives up.
            auto [it, fresh] = tallClass.emplace(s.filename, static_cast<int>(classSize.size()));
            if (fresh) {
                classSize.push_back(s.size);
                classSpecial.push_back(special(s.kind));
            } else if (classSize[static_cast<size_t>(it->second)] != s.size ||
                       classSpecial[static_cast<size_t>(it->second)] != special(s.kind)) {
                return std::nullopt;
            }
            f.cls_[static_cast<size_t>(p)] = it->second;
        } else {
            f.cls_[static_cast<size_t>(p)] = special(s.kind) ? 1 : 0;
        }
    }
    // A one-row picture with a tall one's filename would be filed under class 0 or 1, and the tall
    // rule would miss it. This needs its own pass, since the tall picture may come later in pics.
    for (int p = 1; p <= n; ++p)
        if (d.symbol(p).size == 1 && tallClass.count(d.symbol(p).filename)) return std::nullopt;
    f.nc_ = static_cast<int>(classSize.size());
    const int nc = f.nc_;
    const int states = nc * nc * nc;

    // What each state allows, and one weight table per distinct allowed set.
    std::map<std::vector<bool>, int> tableIds;
    f.tableOf_.assign(static_cast<size_t>(states), -1);
    std::vector<std::vector<double>> rowByTable;
    for (int st = 0; st < states; ++st) {
        // With nc = 4, state 27 = 1 x 16 + 2 x 4 + 3 splits into low 1, mid 2 and top 3.
        const int top = st % nc, mid = (st / nc) % nc, low = st / (nc * nc);
        const int typeTop = top;
        // A tall picture covers the cells below its own, so these show its class instead of
        // theirs. If top has size 3, all three types are top, and a scatter hidden under it no
        // longer blocks another.
        const int typeMid = classSize[static_cast<size_t>(top)] >= 2 ? top : mid;
        const int typeLow = classSize[static_cast<size_t>(top)] >= 3 ? top
                            : classSize[static_cast<size_t>(mid)] >= 2 ? mid
                                                                      : low;
        const bool anySpecial = classSpecial[static_cast<size_t>(typeTop)] || classSpecial[static_cast<size_t>(typeMid)] ||
                                classSpecial[static_cast<size_t>(typeLow)];
        std::vector<bool> allowed(static_cast<size_t>(n) + 1, false);
        std::uint64_t total = 0;
        for (int p = 1; p <= n; ++p) {
            const auto& s = d.symbol(p);
            if (w[static_cast<size_t>(p)] == 0) continue;
            if (special(s.kind) && anySpecial) continue;                                  // spacing rule
            if (s.size == 2 && typeMid == f.cls_[static_cast<size_t>(p)]) continue;        // tall rule
            // The comparison is by class, so a tall picture is also refused over another pic that
            // has its filename.
            if (s.size == 3 && typeLow == f.cls_[static_cast<size_t>(p)]) continue;
            allowed[static_cast<size_t>(p)] = true;
            total += w[static_cast<size_t>(p)];
        }
        // A state that allows no symbol keeps -1 in tableOf_. That is harmless unless the chain
        // can get there, which the walk below finds out.
        if (total == 0 || total > 0xFFFFFFFFull) continue;  // such states stay unknown
        // States that allow the same symbols share a table. rowByTable grows in step with tables_,
        // so one id serves both.
        auto [it, fresh] = tableIds.emplace(allowed, static_cast<int>(f.tables_.size()));
        if (fresh) {
            Table t;
            t.total = static_cast<std::uint32_t>(total);
            // Up to 65536 units the table is written out, so a draw is a single lookup. Weights 3
            // and 2 become 1,1,1,2,2; the other form holds the sums 3 and 5, and a roll of 3 gives
            // symbol 2 in both.
            if (total <= (1u << 16)) {
                t.flat.reserve(total);
                for (int p = 1; p <= n; ++p)
                    if (allowed[static_cast<size_t>(p)])
                        t.flat.insert(t.flat.end(), w[static_cast<size_t>(p)], static_cast<std::uint8_t>(p));
            } else {
                std::uint32_t c = 0;
                for (int p = 1; p <= n; ++p)
                    if (allowed[static_cast<size_t>(p)]) {
                        c += static_cast<std::uint32_t>(w[static_cast<size_t>(p)]);
                        t.cumulative.push_back(c);
                        t.symbols.push_back(static_cast<std::uint8_t>(p));
                    }
            }
            std::vector<double> row(static_cast<size_t>(n) + 1, 0);
            for (int p = 1; p <= n; ++p)
                if (allowed[static_cast<size_t>(p)]) row[static_cast<size_t>(p)] = static_cast<double>(w[static_cast<size_t>(p)]) / static_cast<double>(total);
            rowByTable.push_back(std::move(row));
            f.tables_.push_back(std::move(t));
        }
        f.tableOf_[static_cast<size_t>(st)] = it->second;
    }

    // Filled once tables_ is complete, because the entries point into its flat vectors, which must
    // not change afterwards. Moving the FastDraw takes those buffers along.
    f.byState_.assign(static_cast<size_t>(states), StateDraw{});
    for (int st = 0; st < states; ++st) {
        const int id = f.tableOf_[static_cast<size_t>(st)];
        if (id < 0) continue;
        const Table& t = f.tables_[static_cast<size_t>(id)];
        f.byState_[static_cast<size_t>(st)] = {t.flat.empty() ? nullptr : t.flat.data(), t.total};
    }
    // The remainder drops the lowest cell, the product shifts the other two down, and the new
    // class becomes the top digit. With nc = 4, drawing class 0 in state 27 gives 11 x 4 + 0 = 44,
    // that is low 2, mid 3, top 0.
    f.next_.assign(static_cast<size_t>(states) * f.cls_.size(), 0);
    for (int st = 0; st < states; ++st)
        for (size_t p = 0; p < f.cls_.size(); ++p)
            f.next_[static_cast<size_t>(st) * f.cls_.size() + p] = (st % (nc * nc)) * nc + f.cls_[p];

    // The states the chain reaches from three plain cells, and its m-step transitions there.
    f.compact_.assign(static_cast<size_t>(states), -1);
    // Breadth-first walk that numbers states as it meets them, so compact_ and reachable_ are
    // inverse to each other.
    std::vector<int> queue = {0};
    if (f.tableOf_[0] < 0) return std::nullopt;
    f.compact_[0] = 0;
    f.reachable_.push_back(0);
    for (size_t q = 0; q < queue.size(); ++q) {
        const int st = queue[q];
        const auto& row = rowByTable[static_cast<size_t>(f.tableOf_[static_cast<size_t>(st)])];
        for (int p = 1; p <= n; ++p) {
            if (row[static_cast<size_t>(p)] <= 0) continue;
            const int next = (st % (nc * nc)) * nc + f.cls_[static_cast<size_t>(p)];
            if (f.compact_[static_cast<size_t>(next)] >= 0) continue;
            // A column could arrive here and have no symbol to draw next, so the machine is
            // refused. Every reachable state therefore has a table, which the matrix below relies
            // on.
            if (f.tableOf_[static_cast<size_t>(next)] < 0) return std::nullopt;
            f.compact_[static_cast<size_t>(next)] = static_cast<int>(f.reachable_.size());
            f.reachable_.push_back(next);
            queue.push_back(next);
        }
    }
    const size_t r = f.reachable_.size();
    std::vector<double> t(r * r, 0);
    for (size_t i = 0; i < r; ++i) {
        const int st = f.reachable_[i];
        const auto& row = rowByTable[static_cast<size_t>(f.tableOf_[static_cast<size_t>(st)])];
        for (int p = 1; p <= n; ++p) {
            if (row[static_cast<size_t>(p)] <= 0) continue;
            const int next = (st % (nc * nc)) * nc + f.cls_[static_cast<size_t>(p)];
            // Added up, since several symbols of one class lead to the same next state.
            t[i * r + static_cast<size_t>(f.compact_[static_cast<size_t>(next)])] += row[static_cast<size_t>(p)];
        }
    }
    // Holds the m-th power of t: entry (i, j) is the chance of being in state j after m cells from
    // state i.
    std::vector<double> power = t;
    for (int m = 1; m <= kMaxSkip; ++m) {
        if (m > 1) {
            std::vector<double> next(r * r, 0);
            for (size_t i = 0; i < r; ++i)
                for (size_t k = 0; k < r; ++k) {
                    const double a = power[i * r + k];
                    if (a == 0) continue;
                    for (size_t j = 0; j < r; ++j) next[i * r + j] += a * t[k * r + j];
                }
            power = std::move(next);
        }
        // One alias table for each pair of m and starting state, appended in the order that skip
        // computes its index by: (m - 1) * r + compact.
        for (size_t i = 0; i < r; ++i) {
            Alias a;
            std::vector<double> row(power.begin() + static_cast<std::ptrdiff_t>(i * r),
                                    power.begin() + static_cast<std::ptrdiff_t>((i + 1) * r));
            const double sum = std::accumulate(row.begin(), row.end(), 0.0);
            // Repeated products let the row sum drift slightly from 1, which makeAlias takes as
            // given.
            for (double& x : row) x /= sum;
            makeAlias(row, a.prob, a.alias);
            a.state = f.reachable_;
            f.skip_.push_back(std::move(a));
        }
    }
    return f;
}

// Longer distances are split, so m = 150 is done as 64, 64 and 22. Each leg starts from the state
// the last one drew, which is enough because the chain has no other memory. When m is 0 or less,
// the state comes back unchanged and no random number is used.
int FastDraw::skip(int state, int m, FastRng& rng) const {
    const size_t r = reachable_.size();
    while (m > 0) {
        const int step = std::min(m, kMaxSkip);
        const Alias& a = skip_[static_cast<size_t>(step - 1) * r + static_cast<size_t>(compact_[static_cast<size_t>(state)])];
        const std::uint32_t i = rng.below(static_cast<std::uint32_t>(r));
        // Picks a slot evenly, then either keeps it or takes its alias; the result is a compact
        // index that a.state turns back into a full state.
        const int pick = rng.unit() < a.prob[i] ? static_cast<int>(i) : a.alias[i];
        state = a.state[static_cast<size_t>(pick)];
        m -= step;
    }
    return state;
}

std::vector<double> FastDraw::drawProbabilities(int state) const {
    std::vector<double> p(cls_.size(), 0);
    const int id = tableOf_[static_cast<size_t>(state)];
    // A state without a table gives all zeros instead of a distribution.
    if (id < 0) return p;
    const Table& t = tables_[static_cast<size_t>(id)];
    if (!t.flat.empty()) {
        for (std::uint8_t s : t.flat) p[s] += 1;
    } else {
        // The sums are undone by subtracting neighbours: 3 and 5 give back weights 3 and 2, which
        // the total of 5 turns into 0.6 and 0.4.
        std::uint32_t prev = 0;
        for (size_t i = 0; i < t.symbols.size(); ++i) {
            p[t.symbols[i]] += t.cumulative[i] - prev;
            prev = t.cumulative[i];
        }
    }
    for (double& x : p) x /= t.total;
    return p;
}

}  // namespace machine_math
