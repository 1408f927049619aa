#pragma once
// The statistics path of the base game. A regular-mode draw depends on the column only through
// its three highest cells: whether one of them shows a scatter, bonus or ruby (spacing rule)
// and which tall symbol the cell a tall picture would reach shows (the tall rule). So a column
// is a Markov chain on the classes of its three highest cells, and a new cell's symbol is drawn
// from the weights restricted to what that state allows, which is what drawing again until no
// rule refuses gives. Cells that a spin draws and removes again before the column rests are
// never seen: only the state they leave behind matters, and it is drawn in one go from the
// m-step transition of the chain. Everything that comes to rest is drawn cell by cell.
// docs/math.md gives the argument in full; a test compares this path with the scene's.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/slot_rules/slot_definition.h"
#include "tools/math/engine/fast_rng.h"

namespace machine_math {

class FastDraw {
public:
    // nullopt when the machine is outside what the chain covers (a tall symbol over three rows,
    // a tall filename shared with other symbols, a weight table too fine to hold exactly).
    static std::optional<FastDraw> build(const game::slot_rules::SlotDefinition& d);

    [[nodiscard]] int classOf(int position) const { return cls_[static_cast<size_t>(position)]; }
    [[nodiscard]] int stateOf(int lowClass, int midClass, int topClass) const {
        return (lowClass * nc_ + midClass) * nc_ + topClass;
    }
    [[nodiscard]] bool known(int state) const { return compact_[static_cast<size_t>(state)] >= 0; }

    // One cell on top of a column in `state`; returns its position in pics and moves the state.
    int draw(int& state, FastRng& rng) const {
        const StateDraw& sd = byState_[static_cast<size_t>(state)];
        const std::uint32_t u = rng.below(sd.total);
        int symbol;
        if (sd.flat) {
            symbol = sd.flat[u];
        } else {
            const Table& t = tables_[static_cast<size_t>(tableOf_[static_cast<size_t>(state)])];
            size_t i = 0;
            while (t.cumulative[i] <= u) ++i;
            symbol = t.symbols[i];
        }
        state = next_[static_cast<size_t>(state) * cls_.size() + static_cast<size_t>(symbol)];
        return symbol;
    }

    // `count` cells on top of each other, the first drawn in `state`, into out[0..count);
    // returns the state after them. The generator is worked on a local copy, which the
    // stores of the symbols can't alias, so it stays in registers.
    int fill(int state, int count, std::uint8_t* out, FastRng& rng) const {
        FastRng local = rng;
        int st = state;
        for (int k = 0; k < count; ++k) out[k] = static_cast<std::uint8_t>(draw(st, local));
        rng = local;
        return st;
    }

    // fill() on several columns at once: their chains don't depend on each other, so drawing
    // them in turn lets the processor overlap their table lookups.
    template <size_t N>
    void fillColumns(std::array<int, N>& states, const std::array<int, N>& counts,
                     const std::array<std::uint8_t*, N>& outs, FastRng& rng) const {
        FastRng local = rng;
        std::array<int, N> st = states;
        int most = 0;
        for (int c : counts) most = std::max(most, c);
        for (int k = 0; k < most; ++k)
            for (size_t c = 0; c < N; ++c)
                if (k < counts[c]) outs[c][k] = static_cast<std::uint8_t>(draw(st[c], local));
        states = st;
        rng = local;
    }

    // The state after m more cells, drawn from the chain's m-step transition.
    [[nodiscard]] int skip(int state, int m, FastRng& rng) const;

    // Probability of each symbol (index = position) for a draw in `state`.
    [[nodiscard]] std::vector<double> drawProbabilities(int state) const;
    [[nodiscard]] int states() const { return nc_ * nc_ * nc_; }

private:
    struct Table {
        std::uint32_t total = 0;
        std::vector<std::uint8_t> flat;          // one entry per unit of weight, when small
        std::vector<std::uint32_t> cumulative;   // otherwise
        std::vector<std::uint8_t> symbols;
    };
    struct Alias {
        std::vector<double> prob;
        std::vector<int> alias;
        std::vector<int> state;  // the full state of each compact entry
    };

    struct StateDraw {
        const std::uint8_t* flat = nullptr;
        std::uint32_t total = 1;
    };

    int nc_ = 1;
    std::vector<StateDraw> byState_;
    std::vector<int> cls_;          // position -> class (position 0 unused)
    std::vector<int> next_;         // [state][position] -> the state after drawing it
    std::vector<int> tableOf_;      // state -> table
    std::vector<Table> tables_;
    std::vector<int> compact_;      // state -> index among reachable states, or -1
    std::vector<int> reachable_;
    static constexpr int kMaxSkip = 64;
    std::vector<Alias> skip_;       // [m - 1][compact]
};

}  // namespace machine_math
