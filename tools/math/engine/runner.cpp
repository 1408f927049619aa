/*
 * Runs a simulation as numbered chunks of spins, batch by batch, and turns the sums into figures
 * with 99 % intervals. runMachine times runTally and hands its merged tally to figures. Each chunk
 * is computed from the seed and its own number, and the main thread merges a batch only after its
 * workers have joined, in chunk order. This order matters because floating-point sums depend on
 * it; the decision to go on or stop also rests on merged sums alone, so the thread count changes
 * the time taken but not the result.
 */
#include "tools/math/engine/runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "game/slot_rules/bet_ladder.h"

namespace machine_math {

namespace {

// In precision mode the intervals are looked at only after whole batches. At the default chunk
// size one batch is 16 * 65536 = 1048576 spins; a run of fixed length takes up to eight batches at
// a time.
constexpr std::uint64_t kBatchChunks = 16;

// Threads claim chunks from a shared counter, so a slow chunk holds up only its own thread. Each
// index is claimed once and written to its own slot of the presized vector, which is why no lock
// is needed.
void runBatch(const Machine& m, const RunOptions& o, std::uint64_t first, std::uint64_t count, unsigned threads,
              std::vector<ChunkTally>& out) {
    out.assign(count, ChunkTally{});
    std::atomic<std::uint64_t> next{0};
    auto worker = [&] {
        for (std::uint64_t i = next++; i < count; i = next++) out[i] = runChunk(m, o.seed, first + i, o.chunkSpins, o.path);
    };
    // No more threads than chunks. The calling thread works too, so n - 1 are started, and all are
    // joined before the locals they refer to go out of scope.
    const unsigned n = static_cast<unsigned>(std::min<std::uint64_t>(threads, count));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

}  // namespace

// n comes from the caller because some parts are added only on spins where they are not zero, yet
// are averaged over all spins. Four spins winning 0, 0, 0 and 4 give mean 1, variance 3 * 4/3 = 4
// and a half-width of 2.58, so low can be negative. The max keeps rounding from sending a negative
// variance into the root.
Interval meanInterval(const Moments& m, std::uint64_t n) {
    if (n == 0) return {};
    const double nn = static_cast<double>(n);
    const double mean = m.sum / nn;
    const double var = std::max(0.0, m.sum2 / nn - mean * mean) * nn / std::max(1.0, nn - 1);
    const double h = kZ99 * std::sqrt(var / nn);
    return {mean, mean - h, mean + h};
}

// The value is the plain share k / n, while the bounds lie around a centre pulled towards one
// half. They stay useful without hits: k = 0, n = 100 gives 0 to about 0.062.
Interval proportionInterval(std::uint64_t k, std::uint64_t n) {
    if (n == 0) return {};
    const double nn = static_cast<double>(n), p = static_cast<double>(k) / nn, z2 = kZ99 * kZ99;
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double h = kZ99 * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
    return {p, std::max(0.0, centre - h), std::min(1.0, centre + h)};
}

// The reciprocal turns the order round, so the high share gives the low bound. With k = 0 and n =
// 100 the value is infinite but low is about 16.
Interval everyInterval(std::uint64_t k, std::uint64_t n) {
    const Interval p = proportionInterval(k, n);
    auto inv = [](double x) { return x > 0 ? 1 / x : INFINITY; };
    return {inv(p.value), inv(p.high), inv(p.low)};
}

double halfWidth(const Tally& t) {
    const Interval i = meanInterval(t.total, t.spins);
    return (i.high - i.low) / 2;
}

ChunkTally runTally(const Machine& m, const RunOptions& o, std::uint64_t* spinsRun) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    const unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    ChunkTally total;
    total.byLevel.resize(m.levels.size());
    std::uint64_t chunks = 0;
    const std::uint64_t maxChunks = std::max<std::uint64_t>(1, o.maxSpins / o.chunkSpins);
    std::vector<ChunkTally> batch;
    // The level with the widest interval decides, so precision mode stops only when all levels
    // meet the target.
    auto worst = [&] {
        double w = 0;
        for (size_t l = 0; l < m.levels.size(); ++l) w = std::max(w, halfWidth(total.level(l)));
        return w;
    };
    if (o.precision <= 0) {
        // Rounds up to whole chunks: 10000000 spins become 153 chunks of 65536, or 10027008 spins,
        // run as batches of 128 and 25.
        const std::uint64_t want = std::max<std::uint64_t>(1, (o.spins + o.chunkSpins - 1) / o.chunkSpins);
        while (chunks < want) {
            const std::uint64_t count = std::min(want - chunks, kBatchChunks * 8);
            runBatch(m, o, chunks, count, threads, batch);
            for (const auto& c : batch) total.merge(c);
            chunks += count;
            if (o.progress) o.progress({m.city(), chunks * o.chunkSpins, 100 * worst()});
        }
    } else {
        // Percentage points to a fraction of the stake, the unit of halfWidth: 0.5 becomes 0.005.
        const double target = o.precision / 100;
        std::uint64_t count = kBatchChunks;
        while (chunks < maxChunks) {
            count = std::min(count, maxChunks - chunks);
            runBatch(m, o, chunks, count, threads, batch);
            for (const auto& c : batch) total.merge(c);
            chunks += count;
            const double w = worst();
            if (o.progress) o.progress({m.city(), chunks * o.chunkSpins, 100 * w});
            if (w <= target) break;
            // The half-width falls with the square root of the spins: aim a little past the
            // target, at most doubling, in whole batches (the same for any thread count).
            const double need = static_cast<double>(chunks) * (w / target) * (w / target) * 1.05;
            // The min keeps the unsigned difference from wrapping. With 16 chunks done and w at
            // twice the target, need is 67.2, so 52 more are wanted and the next line cuts them to
            // 16.
            std::uint64_t more = static_cast<std::uint64_t>(std::ceil(need)) - std::min(chunks, static_cast<std::uint64_t>(std::ceil(need)));
            more = std::clamp<std::uint64_t>(more, kBatchChunks, chunks);
            count = (more + kBatchChunks - 1) / kBatchChunks * kBatchChunks;
        }
    }
    // Reports what was really run, which can differ from the number asked for.
    if (spinsRun) *spinsRun = chunks * o.chunkSpins;
    return total;
}

MachineResult figures(const Machine& m, const ChunkTally& tally, std::uint64_t spins, double seconds) {
    MachineResult r;
    r.city = m.city();
    r.feature = m.definition.modes.bonus.type;
    r.strategy = m.strategy();
    r.topAward = m.topAward;
    r.levelDependent = m.levelDependent;
    r.spins = spins;
    r.seconds = seconds;
    for (size_t l = 0; l < m.levels.size(); ++l) {
        const Tally t = tally.level(l);
        LevelFigures f;
        f.level = m.levels[l];
        f.bet = game::slot_rules::betForLevel(f.level);
        f.spins = t.spins;
        f.rtp = meanInterval(t.total, t.spins);
        f.lines = meanInterval(t.lines, t.spins);
        f.feature = meanInterval(t.feature, t.spins);
        f.freeSpins = meanInterval(t.freeSpins, t.spins);
        f.scatterPick = meanInterval(t.scatterPick, t.spins);
        f.bonusGame = meanInterval(t.bonusGame, t.spins);
        f.gamble = meanInterval(t.gamble, t.spins);
        // The gamble's sum is a net gain, so 1 is added back: 200 stakes gambled at a net -10
        // return 0.95.
        f.gambleReturn = t.gambled > 0 ? 1 + t.gamble.sum / t.gambled : 0;
        f.hitFrequency = proportionInterval(t.hits, t.spins);
        f.bonusEvery = everyInterval(t.bonusTriggers, t.spins);
        f.scatterEvery = everyInterval(t.scatterTriggers, t.spins);
        f.featureEvery = everyInterval(t.bonusTriggers + t.scatterTriggers, t.spins);
        // Standard deviation, with the interval of the variance from the fourth moment.
        const double n = static_cast<double>(std::max<std::uint64_t>(t.spins, 1));
        const double mu = t.total.sum / n, e2 = t.total.sum2 / n, e3 = t.sum3 / n, e4 = t.sum4 / n;
        const double var = std::max(0.0, e2 - mu * mu);
        // Fourth central moment from the raw ones. The variance of the measured variance is about
        // (mu4 - var^2) / n, and the bounds of sd are the roots of that interval's ends.
        const double mu4 = e4 - 4 * mu * e3 + 6 * mu * mu * e2 - 3 * mu * mu * mu * mu;
        const double hv = kZ99 * std::sqrt(std::max(0.0, mu4 - var * var) / n);
        f.sd = {std::sqrt(var), std::sqrt(std::max(0.0, var - hv)), std::sqrt(var + hv)};
        f.vi = {kViFactor * f.sd.value, kViFactor * f.sd.low, kViFactor * f.sd.high};
        for (size_t i = 0; i < 4; ++i) f.reachEvery[i] = everyInterval(t.reach[i], t.spins);
        f.largest = t.largest;
        f.histogram = t.histogram;
        r.levels.push_back(f);
    }
    return r;
}

MachineResult runMachine(const Machine& m, const RunOptions& o) {
    const auto t0 = std::chrono::steady_clock::now();
    std::uint64_t spins = 0;
    const ChunkTally tally = runTally(m, o, &spins);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return figures(m, tally, spins, s);
}

}  // namespace machine_math
