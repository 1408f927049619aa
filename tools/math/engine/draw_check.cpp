/*
 * Draws symbols with chooseCellSymbol and tests how often each came up against the probabilities
 * FastDraw gives for the same column state. checkDraws keeps one column going, counts each draw
 * under the state it was made in, and adds up a chi-square statistic and degrees of freedom over
 * the states. chiSquareTail turns the two sums into the p-value. A machine without a FastDraw
 * comes back early with covered still false.
 */
#include "tools/math/engine/draw_check.h"

#include <cmath>

#include "game/slot_rules/symbol_draw.h"

namespace machine_math {

namespace {

// Regularized upper incomplete gamma Q(a, x).
double gammaQ(double a, double x) {
    if (x <= 0) return 1;
    const double lg = std::lgamma(a);
    // Below a + 1 the series for the lower function converges fast and is subtracted from 1. From
    // there on the continued fraction gives Q directly, so a tiny tail is not lost in a
    // subtraction.
    if (x < a + 1) {
        double sum = 1 / a, term = sum;
        for (int n = 1; n < 100000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::abs(term) < std::abs(sum) * 1e-15) break;
        }
        return 1 - sum * std::exp(-x + a * std::log(x) - lg);
    }
    // Lentz's method: c and d carry the ratios of successive numerators and denominators, and
    // 1e-300 replaces values so near zero that the next division would fail. b starts at 2 or more
    // because x >= a + 1.
    double b = x + 1 - a, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::abs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::abs(del - 1) < 1e-15) break;
    }
    return std::exp(-x + a * std::log(x) - lg) * h;
}

}  // namespace

// No degrees of freedom means nothing was compared, so the result is 1. For k = 2 and x = 6 it is
// Q(1, 3) = exp(-3), about 0.05.
double chiSquareTail(double x, int k) { return k <= 0 ? 1 : gammaQ(k / 2.0, x / 2.0); }

DrawCheck checkDraws(const Machine& m, std::uint64_t draws, std::uint64_t seed) {
    DrawCheck out;
    out.city = m.city();
    if (!m.fast) return out;
    out.covered = true;
    const auto& d = m.definition;
    const FastDraw& f = *m.fast;
    // Positions in pics start at 1, so index 0 of each row is left unused.
    const size_t n = d.pics.size() + 1;
    const int states = f.states();
    std::vector<std::uint64_t> counts(static_cast<size_t>(states) * n, 0);
    rules::Rng rng(seed);
    // A column as the scene keeps it: 11 cells when a new one is drawn on top.
    std::vector<int> own;
    std::vector<int> column;
    // These draws are not counted, as the first of them have fewer than three cells below and so
    // no state.
    for (int k = 0; k < rules::kCellsPerColumn - 1; ++k) {
        const auto cover = rules::tallCoverage(d, own);
        column.clear();
        for (const auto& c : cover) column.push_back(c.type);
        rules::CellRequest req;
        req.index = static_cast<int>(own.size()) + 1;
        own.push_back(rules::chooseCellSymbol(d, column, req, rng));
    }
    for (std::uint64_t i = 0; i < draws; ++i) {
        const auto cover = rules::tallCoverage(d, own);
        column.clear();
        for (const auto& c : cover) column.push_back(c.type);
        const size_t top = own.size();
        // The state is taken before the draw, from the symbols of the three highest cells, lowest
        // first as stateOf expects.
        const int state = f.stateOf(f.classOf(own[top - 3]), f.classOf(own[top - 2]), f.classOf(own[top - 1]));
        rules::CellRequest req;
        req.index = static_cast<int>(own.size()) + 1;
        const int symbol = rules::chooseCellSymbol(d, column, req, rng);
        ++counts[static_cast<size_t>(state) * n + static_cast<size_t>(symbol)];
        own.push_back(symbol);
        // Dropping the bottom cell keeps the length constant, so req.index is the same for each
        // counted draw.
        own.erase(own.begin());
    }
    out.draws = draws;
    out.observed.assign(n, 0);
    out.implied.assign(n, 0);
    for (int s = 0; s < states; ++s) {
        std::uint64_t total = 0;
        for (size_t x = 1; x < n; ++x) total += counts[static_cast<size_t>(s) * n + x];
        if (total == 0) continue;
        const auto p = f.drawProbabilities(s);
        // Categories expected at least 5 times each; the rest of the state pooled into one.
        double pooledE = 0, pooledO = 0;
        int categories = 0;
        for (size_t x = 1; x < n; ++x) {
            const double o = static_cast<double>(counts[static_cast<size_t>(s) * n + x]);
            const double e = p[x] * static_cast<double>(total);
            out.observed[x] += o;
            out.implied[x] += e;
            // A symbol with probability 0 has no expected count to divide by, so drawing it sets a
            // flag that fails the check whatever the p-value.
            if (p[x] <= 0) {
                if (o > 0) out.impossibleDrawn = true;
                continue;
            }
            // With 100 draws in a state, p = 0.2 expects 20, and 26 seen add 36 / 20 = 1.8; p =
            // 0.03 expects 3 and goes to the pool.
            if (e >= 5) {
                out.chiSquare += (o - e) * (o - e) / e;
                ++categories;
            } else {
                pooledE += e;
                pooledO += o;
            }
        }
        if (pooledE > 0) {
            out.chiSquare += (pooledO - pooledE) * (pooledO - pooledE) / pooledE;
            ++categories;
        }
        // The counts of a state must sum to its total, which takes away one degree. A state with a
        // single category adds none.
        out.degrees += std::max(0, categories - 1);
    }
    // implied weighs each state by the visits it really got, so both shares rest on the same mix
    // of states.
    for (size_t x = 1; x < n; ++x) {
        out.observed[x] /= static_cast<double>(draws);
        out.implied[x] /= static_cast<double>(draws);
    }
    out.pValue = chiSquareTail(out.chiSquare, out.degrees);
    return out;
}

}  // namespace machine_math
