/*
 * Draws and prices the bonus games: all randomness comes from the caller's generator, and separate
 * functions turn a result into coins. The high-low ladder is built in layers, with single draws
 * forming a roll and rolls forming a played ladder. The generator is the only shared state and
 * moves on with each draw, so the order of calls decides what a given seed produces.
 */
#include "game/slot_rules/bonus_game_rules.h"

#include <algorithm>
#include <cmath>

#include "game/slot_rules/feature_rules.h"

namespace game::slot_rules {

namespace {
int uniform(BonusRng& rng, int lo, int hi) {
    std::uniform_int_distribution<int> d(lo, hi);
    return d(rng);
}
}  // namespace

double pickFactor(int hits) { return (hits - 2) + 0.5 * (hits - 3); }

// Steps outside the ladder are clamped to its ends, so step 0 pays like step 1. The empty check
// must come first, because clamp needs an upper bound of at least 1.
double highLowPrize(const std::vector<double>& values, int step, double bet, int hits) {
    if (values.empty()) return 0;
    const int s = std::clamp(step, 1, static_cast<int>(values.size()));
    return values[static_cast<size_t>(s - 1)] * bet * (1 + (hits - 3) * 0.5);
}

int highLowDraw(int shown, int previous, BonusRng& rng) {
    int next = 0;
    do next = uniform(rng, 1, 9);
    while (next == shown || next == previous);
    return next;
}

int highLowRoll(int shown, int previous, BonusRng& rng) {
    int digit = shown;
    // Barring previous in every draw means the settled digit never equals it, so playHighLow meets
    // no ties.
    for (int k = 1; k <= kHighLowDraws; ++k) digit = highLowDraw(digit, previous, rng);
    return digit;
}

Guess bestGuess(int previous) { return previous > 5 ? Guess::Lower : Guess::Higher; }

int playHighLow(int steps, BonusRng& rng) {
    int step = 1;
    int current = highLowRoll(0, 0, rng);
    while (step < steps) {
        const int previous = current;
        const Guess g = bestGuess(previous);
        current = highLowRoll(previous, previous, rng);
        const bool right = g == Guess::Higher ? current > previous : current < previous;
        if (!right) break;
        ++step;
    }
    return step;
}

std::vector<WheelSegment> wheelLayout(int hits, BonusRng& rng) {
    std::vector<WheelSegment> s(kWheelSegments);
    for (int i = 0; i < kWheelSegments; ++i) s[static_cast<size_t>(i)] = {SegmentKind::Regular, i + 1};
    // Indexed by position 1 to 20, so busts and jackpots never overwrite each other.
    std::vector<bool> taken(kWheelSegments + 1, false);
    auto place = [&](SegmentKind kind, int rank) {
        int p = 0;
        do p = uniform(rng, 1, kWheelSegments);
        while (taken[static_cast<size_t>(p)]);
        taken[static_cast<size_t>(p)] = true;
        s[static_cast<size_t>(p - 1)] = {kind, rank};
    };
    place(SegmentKind::Bust, 0);
    place(SegmentKind::Bust, 0);
    // A free place is needed for every jackpot: at most 18 fit.
    for (int j = 1; j <= std::min(hits - 2, kWheelSegments - 2); ++j) place(SegmentKind::Jackpot, j);
    // Regular segments carry the rank of their old position through the shuffle, and wheelValue
    // prices them by it.
    shuffleList(s, rng);
    return s;
}

double wheelValue(const WheelSegment& seg, double bet) {
    const auto b = static_cast<long long>(std::llround(bet));
    switch (seg.kind) {
        case SegmentKind::Bust: return 0;
        case SegmentKind::Jackpot: return seg.rank * 50.0 * bet;
        case SegmentKind::Regular: break;
    }
    const long long i = seg.rank;
    // Dividing before multiplying by 10 keeps whole tens: rank 3 at bet 10 gives 140 / 100 = 1,
    // then 10 + 10 = 20.
    return static_cast<double>((i * i * b + 50) / 100 * 10 + b);
}

int wheelSegmentAt(double rotation) {
    double m = std::fmod(rotation, 360.0);
    if (m < 0) m += 360;
    const double d = 360 - m;
    // The small allowance keeps a border angle out of the next segment: rotation 18 leaves 342,
    // which is segment 19. The clamp catches a remainder so small that ceil gives 0.
    return std::clamp(static_cast<int>(std::ceil(d / 18 - 1e-9)), 1, kWheelSegments);
}

double wheelSegmentAngle(int segment) {
    const double a = 189 + 18.0 * (segment - 1);
    return a > 360 ? a - 360 : a;
}

double pickOneAmount(int ship, int draw, double bet, int hits) {
    const double product = draw * (1.2 * ship) * bet * 0.1 * pickFactor(hits);
    // Ship 2 with draw 33, bet 10 and 3 hits: 79.2 becomes 79, then 80.
    return 10 * std::ceil(0.1 * std::floor(product));
}

std::array<int, 3> pickOneDraws(BonusRng& rng) {
    std::array<int, 3> r{};
    for (int& x : r) x = uniform(rng, 20, 70);
    return r;
}

double valueSquare(double base, double bet, int hits) { return base * bet * (hits - 2); }
double multiplierSquare(double base, int betLevel) { return base * betLevel; }

std::vector<double> ballLayout(const std::vector<double>& values, int bustMin, int bustMax, BonusRng& rng) {
    std::vector<double> balls = values;
    if (balls.empty()) return balls;
    const int n = static_cast<int>(balls.size());
    // With 5 balls, limits of 8 and 2 become 2 to 5. Having no more busts than balls lets the loop
    // below find a free ball, provided the values come in non-negative.
    const int lo = std::clamp(std::min(bustMin, bustMax), 1, n);
    const int hi = std::clamp(std::max(bustMin, bustMax), lo, n);
    const int b = uniform(rng, lo, hi);
    for (int k = 0; k < b; ++k) {
        int p = 0;
        do p = uniform(rng, 1, n);
        while (balls[static_cast<size_t>(p - 1)] < 0);
        balls[static_cast<size_t>(p - 1)] = -1;
    }
    shuffleList(balls, rng);
    return balls;
}

double ballBaseCollected(const std::vector<double>& layout) {
    double sum = 0;
    for (double v : layout) {
        if (v < 0) break;
        sum += v;
    }
    return sum;
}

double ballPrize(double base, double bet, int hits) { return base * bet * pickFactor(hits); }

double playScatterPick(int scatters, int added, BonusRng& rng) {
    const int boxes = scatters + added;
    double total = 0;
    for (int stage = 1; stage <= kScatterStages && boxes > 0; ++stage) {
        const int wrong = scatterWrongBoxes(stage, scatters, boxes);
        // The boxes are shuffled and the first `wrong` are wrong; the others hold j = 1, 2, ...
        // in shuffled order, so a uniformly picked box is wrong with chance wrong / boxes and
        // otherwise holds a uniform j.
        const int pick = uniform(rng, 1, boxes);
        if (pick <= wrong) break;
        // With 2 wrong boxes, pick 4 in stage 3 holds j = 2 and adds 6. A wrong pick ends the game
        // but keeps this total.
        total += (pick - wrong) * static_cast<double>(stage);
    }
    return total;
}

}  // namespace game::slot_rules
