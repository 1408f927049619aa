/*
 * Books each spin's outcome into a tally and adds tallies together. Everything kept is a sum, a
 * count or a maximum, so chunks can be tallied apart and merged later without their spins.
 */
#include "tools/math/engine/tally.h"

#include <algorithm>
#include <cmath>

namespace machine_math {

// A win of 3 has floor(log2) = 1 and lands in bucket 7, which covers 2 up to 4. Wins under 1/32 go
// to bucket 1, those from 16384 up to bucket 20.
int bucketOf(double win) {
    if (!(win > 0)) return 0;
    const int b = static_cast<int>(std::floor(std::log2(win))) - kLowestPower + 1;
    return std::clamp(b, 1, kBuckets - 1);
}

double bucketLow(int bucket) { return std::ldexp(1.0, bucket - 1 + kLowestPower); }

void Tally::merge(const Tally& o) {
    spins += o.spins;
    hits += o.hits;
    bonusTriggers += o.bonusTriggers;
    scatterTriggers += o.scatterTriggers;
    for (size_t i = 0; i < reach.size(); ++i) reach[i] += o.reach[i];
    total.merge(o.total);
    lines.merge(o.lines);
    feature.merge(o.feature);
    freeSpins.merge(o.freeSpins);
    scatterPick.merge(o.scatterPick);
    bonusGame.merge(o.bonusGame);
    gamble.merge(o.gamble);
    sum3 += o.sum3;
    sum4 += o.sum4;
    gambled += o.gambled;
    largest = std::max(largest, o.largest);
    for (size_t i = 0; i < histogram.size(); ++i) histogram[i] += o.histogram[i];
}

void addSpin(Tally& t, const SpinOutcome& o, double topAward) {
    const double x = o.total();
    ++t.spins;
    t.hits += x > 0;
    t.bonusTriggers += o.bonus;
    t.scatterTriggers += o.scatter;
    // The thresholds are cumulative: a win of 60 counts for both 10 and 50. An award of 0 must not
    // count, or every spin would reach it.
    t.reach[0] += x >= 10;
    t.reach[1] += x >= 50;
    t.reach[2] += x >= 100;
    t.reach[3] += topAward > 0 && x >= topAward;
    t.total.add(x);
    t.lines.add(o.lines);
    t.feature.add(o.freeSpins + o.scatterPick + o.bonusGame);
    if (o.freeSpins != 0) t.freeSpins.add(o.freeSpins);
    if (o.scatterPick != 0) t.scatterPick.add(o.scatterPick);
    if (o.bonusGame != 0) t.bonusGame.add(o.bonusGame);
    if (o.gambled != 0) t.gamble.add(o.gambleDelta);
    t.gambled += o.gambled;
    const double x2 = x * x;
    t.sum3 += x2 * x;
    t.sum4 += x2 * x2;
    t.largest = std::max(t.largest, x);
    ++t.histogram[static_cast<size_t>(bucketOf(x))];
}

}  // namespace machine_math
