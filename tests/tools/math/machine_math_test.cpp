// The machine math engine on the built machines, and quellaro-math run as a program.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include "game/slot_rules/slot_definition.h"
#include "tests/support/temp_dir.h"
#include "tools/math/engine/draw_check.h"
#include "tools/math/engine/runner.h"

namespace machine_math {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// With exceptions turned off, text that isn't JSON gives a discarded value instead of a throw.
json builtRecord() {
    std::ifstream in(fs::path(QUELLARO_CONTENT_OUT) / "server" / "app_info.json");
    return json::parse(in, nullptr, false);
}

// Las Vegas has its own key and is not in a world's list. A name found nowhere gives a null entry.
json entryOf(const json& record, const std::string& city) {
    if (city == "Las Vegas") return record["Las Vegas"];
    for (const auto& w : record["worlds"])
        for (const auto& e : w["levels"])
            if (e["city"] == city) return e;
    return {};
}

// Reads the record anew on each call. A definition that doesn't load is noted as a failure with
// the city's name and gives nullptr, so callers assert on the result before using it.
std::unique_ptr<Machine> machine(const std::string& city) {
    auto r = game::slot_rules::loadDefinition(entryOf(builtRecord(), city));
    EXPECT_TRUE(r.ok()) << city;
    if (!r.ok()) return nullptr;
    return std::make_unique<Machine>(std::move(*r.definition));
}

// Two estimates agree when they are within 4 standard errors of their difference.
void expectSame(const Moments& a, std::uint64_t na, const Moments& b, std::uint64_t nb, const char* what) {
    const auto ia = meanInterval(a, na), ib = meanInterval(b, nb);
    // Half an interval's width divided by kZ99 gives back the standard error. Errors of 0.003 and
    // 0.004 combine to 0.005, so means up to 0.02 apart pass. The tiny constant lets equal values
    // with no spread pass despite rounding.
    const double sa = (ia.high - ia.low) / 2 / kZ99, sb = (ib.high - ib.low) / 2 / kZ99;
    EXPECT_LE(std::abs(ia.value - ib.value), 4 * std::sqrt(sa * sa + sb * sb) + 1e-12)
        << what << ": " << ia.value << " vs " << ib.value;
}

// The statistics path and the scene's own cell-by-cell draw give the same windows: the symbol
// counts of the settled windows, the line return and the hit frequency agree. Paris has a tall
// symbol over three rows, the spacing rule and the anticipation.
TEST(MachineMath, FastPathDrawsTheScenesWindows) {
    for (const char* city : {"Paris", "Amsterdam"}) {
        auto m = machine(city);
        ASSERT_TRUE(m);
        ASSERT_TRUE(m->fast.has_value()) << city;
        ChunkTally fast, scene;
        // The comparison treats the two samples as independent, so the paths get separate chunk
        // numbers, 0 to 3 and 100 to 103. The fast path totals 240000 spins and the scene path
        // 60000; the checks below allow for the unequal sizes.
        for (std::uint64_t c = 0; c < 4; ++c) {
            fast.merge(runChunk(*m, 9, c, 60000, DrawPath::Fast));
            scene.merge(runChunk(*m, 9, 100 + c, 15000, DrawPath::Scene));
        }
        const Tally f = fast.level(0), s = scene.level(0);
        expectSame(f.lines, f.spins, s.lines, s.spins, "line return");
        // Hit frequency as a mean of 0/1.
        Moments fh{static_cast<double>(f.hits), static_cast<double>(f.hits)};
        Moments sh{static_cast<double>(s.hits), static_cast<double>(s.hits)};
        expectSame(fh, f.spins, sh, s.spins, "hit frequency");
        // Two-sample chi-square over the window symbols.
        const double nf = std::accumulate(fast.windowSymbols.begin(), fast.windowSymbols.end(), 0.0);
        const double ns = std::accumulate(scene.windowSymbols.begin(), scene.windowSymbols.end(), 0.0);
        double chi = 0;
        // Starts at -1 because the degrees of freedom are one fewer than the symbols compared.
        int df = -1;
        for (size_t x = 1; x < fast.windowSymbols.size(); ++x) {
            const double a = static_cast<double>(fast.windowSymbols[x]), b = static_cast<double>(scene.windowSymbols[x]);
            // A symbol seen in neither sample would divide 0 by 0, and it must not add a degree of
            // freedom.
            if (a + b == 0) continue;
            // The pooled count is shared out by sample size. If nf is four times ns, counts of 50
            // and 10 pool to 60 and 48 and 12 are expected, which adds 4/48 + 4/12, about 0.42, to
            // chi.
            const double ea = (a + b) * nf / (nf + ns), eb = (a + b) * ns / (nf + ns);
            chi += (a - ea) * (a - ea) / ea + (b - eb) * (b - eb) / eb;
            ++df;
        }
        // A small tail probability means the paths differ by more than chance. The seeds are
        // fixed, so the outcome repeats from run to run.
        EXPECT_GT(chiSquareTail(chi, df), 0.001) << city << ": chi-square " << chi << " with " << df;
    }
}

TEST(MachineMath, ResultsDoNotDependOnTheThreads) {
    auto m = machine("Vienna");
    ASSERT_TRUE(m);
    RunOptions o;
    o.seed = 4;
    // Six whole chunks can't be shared evenly among four threads, so the second run also covers an
    // uneven split.
    o.spins = 6 * o.chunkSpins;
    o.threads = 1;
    const ChunkTally one = runTally(*m, o);
    o.threads = 4;
    const ChunkTally four = runTally(*m, o);
    for (size_t l = 0; l < m->levels.size(); ++l) {
        // Compared without a tolerance: the number of threads may change neither the draws nor the
        // merged sums.
        EXPECT_EQ(one.level(l).total.sum, four.level(l).total.sum);
        EXPECT_EQ(one.level(l).total.sum2, four.level(l).total.sum2);
        EXPECT_EQ(one.level(l).hits, four.level(l).hits);
    }
    // The value-times-multiplier prize grows with the bet level; the lines don't.
    EXPECT_EQ(one.level(0).lines.sum, one.level(21).lines.sum);
    EXPECT_LT(one.level(0).bonusGame.sum, one.level(21).bonusGame.sum);
}

TEST(MachineMath, PrecisionRunsUntilTheIntervalIsNarrow) {
    auto m = machine("Rome");
    ASSERT_TRUE(m);
    RunOptions o;
    o.seed = 2;
    // The precision is in percentage points: 1.0 asks for a half width of at most 0.01, which is
    // checked below. No spin count is set; the number actually played comes back through the last
    // argument of runTally.
    o.precision = 1.0;
    std::uint64_t spins = 0;
    const auto tally = runTally(*m, o, &spins);
    EXPECT_LE(halfWidth(tally.level(0)), 0.01);
    EXPECT_GT(spins, 0u);
    const auto r = figures(*m, tally, spins, 0);
    ASSERT_EQ(r.levels.size(), 22u);
    const auto& f = r.levels.front();
    // The total return is the line and feature parts added up; the tolerance covers only rounding.
    EXPECT_NEAR(f.rtp.value, f.lines.value + f.feature.value, 1e-9);
    EXPECT_LT(f.rtp.low, f.rtp.value);
    EXPECT_GT(f.rtp.high, f.rtp.value);
    // These bounds are wide on purpose: they catch a figure that is zero, inverted or in the wrong
    // unit, not a small shift in the machine's math.
    EXPECT_GT(f.hitFrequency.value, 0.1);
    EXPECT_GT(f.bonusEvery.value, 10);
    EXPECT_LE(f.bonusEvery.low, f.bonusEvery.value);
    EXPECT_GE(f.sd.high, f.sd.value);
    EXPECT_GT(f.reachEvery[0].value, 1);
    // Rome's gamble is "highLow", which has no game: nothing is gambled.
    EXPECT_EQ(f.gamble.value, 0);
}

// A fair gamble: every win gambled once on Double pays back what was put in.
TEST(MachineMath, TheGambleIsFair) {
    auto m = machine("Paris");
    ASSERT_TRUE(m);
    ChunkTally t;
    for (std::uint64_t c = 0; c < 4; ++c) t.merge(runChunk(*m, 3, c, 50000));
    // 200000 is the total of the four chunks of 50000 and must change with them, because the
    // figures are worked out per spin.
    const auto r = figures(*m, t, 200000, 0);
    const auto& f = r.levels.front();
    // Zero must lie inside the interval, so the net result of gambling can't be told apart from
    // nothing won or lost.
    EXPECT_LT(f.gamble.low, 0);
    EXPECT_GT(f.gamble.high, 0);
    EXPECT_NEAR(f.gambleReturn, 1, 0.05);
}

TEST(MachineMath, DrawCheckAgreesWithTheWeightsAndRules) {
    // Known values of the chi-square distribution come first, since the p-values below are only as
    // good as this function: 23.209 with 10 degrees and 6.635 with 1 each leave 1 % in the upper
    // tail.
    EXPECT_NEAR(chiSquareTail(23.209, 10), 0.01, 1e-4);
    EXPECT_NEAR(chiSquareTail(6.635, 1), 0.01, 1e-4);
    EXPECT_NEAR(chiSquareTail(100, 100), 0.4812, 1e-3);
    for (const char* city : {"Paris", "San Francisco"}) {
        auto m = machine(city);
        ASSERT_TRUE(m);
        const auto c = checkDraws(*m, 200000, 5);
        EXPECT_TRUE(c.covered);
        EXPECT_FALSE(c.impossibleDrawn) << city;
        EXPECT_GT(c.pValue, 0.001) << city << ": chi-square " << c.chiSquare << " with " << c.degrees;
        // A good p-value from only a few categories would say little, so a minimum number of
        // degrees is required too.
        EXPECT_GT(c.degrees, 5);
    }
}

// Both output streams end up in one text, so tests can look for error messages and print
// everything when a status is wrong. The status stays -1 if the program could not be run or did
// not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Taken by value because argv needs writable strings that last until execv.
ToolRun run(std::vector<std::string> args) {
    ToolRun r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return r;
    std::string bin = QUELLARO_MATH_BIN;
    std::vector<char*> argv{bin.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        dup2(pipeFd[1], STDERR_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    char buf[4096];
    // Read to the end before waiting, so a long report can't fill the pipe and block the program.
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

TEST(QuellaroMath, SheetJsonPlotAndErrors) {
    const quellaro::test::TempDir dir;
    const std::string server = (fs::path(QUELLARO_CONTENT_OUT) / "server").string();
    const std::string png = (dir.path() / "plot.png").string();
    const ToolRun text = run({"--machine", "London", "--spins", "100000", "--plot", png, server});
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("London: feature \"sticking wilds\""), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("hit frequency"), std::string::npos);
    EXPECT_TRUE(fs::exists(png));
    // The size check rejects a file that was created but left empty or nearly so.
    EXPECT_GT(fs::file_size(png), 1000u);

    // The same seed gives the same figures whatever the threads.
    const ToolRun a = run({"--machine", "Chicago", "--spins", "131072", "--threads", "1", "--json", "--bet-level", "22", server});
    const ToolRun b = run({"--machine", "Chicago", "--spins", "131072", "--threads", "3", "--json", "--bet-level", "22", server});
    ASSERT_EQ(a.status, 0) << a.out;
    // Parsing doesn't throw, so output that isn't JSON fails the assertion below, which prints the
    // text.
    const json ja = json::parse(a.out, nullptr, false), jb = json::parse(b.out, nullptr, false);
    ASSERT_TRUE(ja.is_array()) << a.out;
    ASSERT_EQ(ja.size(), 1u);
    // Choosing one bet level leaves just that level in the result, so index 0 is level 22 here and
    // not the first level.
    ASSERT_EQ(ja[0]["levels"].size(), 1u);
    EXPECT_EQ(ja[0]["levels"][0]["rtp"], jb[0]["levels"][0]["rtp"]);
    EXPECT_EQ(ja[0]["levels"][0]["betLevel"], 22);
    EXPECT_TRUE(ja[0]["levels"][0]["rtp"]["low"].is_number());
    EXPECT_EQ(ja[0]["levels"][0]["histogram"].size(), static_cast<size_t>(kBuckets));

    const ToolRun draws = run({"--check-draws", "--draws", "50000", "--machine", "Rome", server});
    EXPECT_EQ(draws.status, 0) << draws.out;
    EXPECT_NE(draws.out.find("Rome: ok"), std::string::npos) << draws.out;

    // A request that is well formed but can't be met, such as an unknown city, a level the machine
    // doesn't allow or a path that isn't there, ends with 1. A value that can't be read as a
    // number, like "many", ends with 2.
    const ToolRun unknown = run({"--machine", "Atlantis", server});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("no machine named \"Atlantis\""), std::string::npos) << unknown.out;
    const ToolRun level = run({"--machine", "Las Vegas", "--bet-level", "2", "--spins", "70000", server});
    EXPECT_EQ(level.status, 1);
    EXPECT_NE(level.out.find("Las Vegas does not allow bet level 2"), std::string::npos) << level.out;
    const ToolRun missing = run({(dir.path() / "nothing").string()});
    EXPECT_EQ(missing.status, 1);
    const ToolRun usage = run({"--spins", "many", server});
    EXPECT_EQ(usage.status, 2);
}

}  // namespace
}  // namespace machine_math
