/*
 * Turns finished simulation results and draw checks into text for reading and JSON for other
 * programs. Both forms draw on the same result structures, but the text scales shares to
 * percentages and folds neighbouring bet levels with equal figures into one row, while the JSON
 * keeps plain fractions and one entry per level. Small helpers shape the intervals for each form,
 * including rates that have no finite value.
 */
#include "tools/math/report.h"

#include <cmath>
#include <cstdio>

namespace tools::math {

namespace mm = machine_math;

namespace {

std::string format(const char* fmt, auto... args) {
    // Output beyond 255 characters is cut off, so text of unbounded length is better appended to
    // the string directly.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// A share as a percentage with its half-width: "93.12±0.10".
std::string pct(const mm::Interval& i) {
    // The half-width is half the distance from low to high, so 0.9302 to 0.9322 gives 0.10; an
    // interval lying unevenly round its value isn't shown as such.
    return format("%.2f±%.2f", 100 * i.value, 100 * (i.high - i.low) / 2);
}

std::string every(const mm::Interval& i) {
    // Without a finite value there is no rate to print. A finite value can still have an infinite
    // bound: 123.4 with bounds 98.76 and infinity becomes "123 [98.8-inf]".
    if (!std::isfinite(i.value)) return "never";
    auto one = [](double x) { return std::isfinite(x) ? (x >= 100 ? format("%.0f", x) : format("%.1f", x)) : std::string("inf"); };
    return one(i.value) + " [" + one(i.low) + "-" + one(i.high) + "]";
}

nlohmann::json interval(const mm::Interval& i) {
    // JSON has no infinity or NaN, so such a number becomes null; readers must expect null in each
    // of the three fields.
    auto num = [](double x) { return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr); };
    return {{"value", num(i.value)}, {"low", num(i.low)}, {"high", num(i.high)}};
}

std::string levelRange(const mm::MachineResult& r) {
    if (r.levels.empty()) return "-";
    return std::to_string(r.levels.front().level) + "-" + std::to_string(r.levels.back().level);
}

}  // namespace

std::string textSheet(const mm::MachineResult& r, std::uint64_t seed) {
    std::string s;
    s += format("%s: feature \"%s\", bet levels %s, %llu spins in %.1f s (seed %llu)\n", r.city.c_str(),
                r.feature.c_str(), levelRange(r).c_str(), static_cast<unsigned long long>(r.spins), r.seconds,
                static_cast<unsigned long long>(seed));
    s += "  strategy: " + r.strategy + "; the gamble is counted apart (every win once on Double)\n";
    // The summary below takes its frequencies from the first level, so a result without levels has
    // to end here.
    if (r.levels.empty()) return s;
    const auto& f0 = r.levels.front();
    s += format("  hit frequency %s %%   feature 1 in %s   bonus 1 in %s   scatter 1 in %s\n", pct(f0.hitFrequency).c_str(),
                every(f0.featureEvery).c_str(), every(f0.bonusEvery).c_str(), every(f0.scatterEvery).c_str());
    s += format("  top award %.1f x stake (the pay table's largest pay); wins of at least 10x / 50x / 100x / top: 1 in\n", r.topAward);
    // This is appended as plain text, not passed through format, so its percent signs stay single.
    // Its columns must be kept in step with the widths in the row formats below.
    s += "  level      bet  return %       lines %        feature %      free spins %   scatter %     bonus game %   gamble %       sd (x stake)        VI     >=10x             >=50x             >=100x            top               largest\n";
    // Levels with the same figures (no bet-level prize, or one that grows in step with the bet)
    // share one line.
    auto same = [](const mm::LevelFigures& a, const mm::LevelFigures& b) {
        // The return and the deviation are compared with a tolerance that absorbs rounding, the
        // largest win exactly. The other columns aren't compared; a shared row shows those of its
        // first level, the bet included.
        return std::abs(a.rtp.value - b.rtp.value) < 1e-12 && std::abs(a.sd.value - b.sd.value) < 1e-9 &&
               a.largest == b.largest;
    };
    for (size_t i = 0; i < r.levels.size();) {
        // Each level is compared with the first of its group, not with its neighbour, so small
        // differences can't add up along a run. If the first three of five levels, numbered 1 to
        // 5, agree, j stops at 3, the row is labelled "1-3" and the next group starts at index 3.
        // Starting j at i + 1 makes the loop advance even when nothing matches.
        size_t j = i + 1;
        while (j < r.levels.size() && same(r.levels[i], r.levels[j])) ++j;
        const auto& f = r.levels[i];
        const std::string level = j - i == 1 ? std::to_string(f.level)
                                             : std::to_string(f.level) + "-" + std::to_string(r.levels[j - 1].level);
        s += format("  %-6s %8.0f  %-14s %-14s %-14s %-14s %-13s %-14s %-14s ", level.c_str(), f.bet, pct(f.rtp).c_str(),
                    pct(f.lines).c_str(), pct(f.feature).c_str(), pct(f.freeSpins).c_str(), pct(f.scatterPick).c_str(),
                    pct(f.bonusGame).c_str(), pct(f.gamble).c_str());
        s += format("%-19s %-6s ", format("%.2f [%.2f-%.2f]", f.sd.value, f.sd.low, f.sd.high).c_str(),
                    format("%.1f", f.vi.value).c_str());
        for (const auto& e : f.reachEvery) s += format("%-17s ", every(e).c_str());
        s += format("%.1f\n", f.largest);
        i = j;
    }
    return s;
}

nlohmann::json jsonSheet(const mm::MachineResult& r) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& f : r.levels) {
        nlohmann::json reach = nlohmann::json::object();
        // The names are matched to reachEvery by position, in the same order as the threshold
        // columns of the text header, so a reordering must be made in all of these places.
        const char* names[] = {"10x", "50x", "100x", "top"};
        for (size_t i = 0; i < 4; ++i) reach[names[i]] = interval(f.reachEvery[i]);
        nlohmann::json hist = nlohmann::json::array();
        // The first bucket is given a lower edge of 0 here; the others take theirs from bucketLow.
        // The histogram needs at least kBuckets entries.
        for (int b = 0; b < mm::kBuckets; ++b)
            hist.push_back({{"from", b == 0 ? 0.0 : mm::bucketLow(b)}, {"spins", f.histogram[static_cast<size_t>(b)]}});
        levels.push_back({{"betLevel", f.level},
                          {"bet", f.bet},
                          {"spins", f.spins},
                          {"rtp", interval(f.rtp)},
                          {"lines", interval(f.lines)},
                          {"feature", interval(f.feature)},
                          {"freeSpins", interval(f.freeSpins)},
                          {"scatterPick", interval(f.scatterPick)},
                          {"bonusGame", interval(f.bonusGame)},
                          {"gambleGain", interval(f.gamble)},
                          {"gambleReturnPerCoin", f.gambleReturn},
                          {"hitFrequency", interval(f.hitFrequency)},
                          {"featureOneIn", interval(f.featureEvery)},
                          {"bonusOneIn", interval(f.bonusEvery)},
                          {"scatterOneIn", interval(f.scatterEvery)},
                          {"sd", interval(f.sd)},
                          {"volatilityIndex", interval(f.vi)},
                          {"winsAtLeastOneIn", reach},
                          {"largestWin", f.largest},
                          {"histogram", hist}});
    }
    return {{"city", r.city},        {"feature", r.feature}, {"strategy", r.strategy}, {"topAward", r.topAward},
            {"spins", r.spins},      {"seconds", r.seconds}, {"betLevelDependent", r.levelDependent},
            {"levels", levels}};
}

std::string textDrawCheck(const mm::DrawCheck& c, const std::vector<std::string>& names) {
    if (!c.covered) return c.city + ": draw check not available (a tall symbol over more than three rows or similar)\n";
    std::string s = format("%s: %s  chi-square %.1f with %d degrees of freedom, p = %.3f over %llu draws%s\n", c.city.c_str(),
                           c.passed() ? "ok" : "FAILED", c.chiSquare, c.degrees, c.pValue,
                           static_cast<unsigned long long>(c.draws), c.impossibleDrawn ? " (a refused symbol was drawn)" : "");
    // Index 0 is skipped and names are shifted by one, so observed[3] belongs to names[2]. A
    // symbol beyond the end of the names is still listed, as "?". The implied shares must reach as
    // far as the observed ones.
    for (size_t x = 1; x < c.observed.size(); ++x)
        s += format("    %-14s drawn %7.4f %%  implied %7.4f %%\n", x - 1 < names.size() ? names[x - 1].c_str() : "?",
                    100 * c.observed[x], 100 * c.implied[x]);
    return s;
}

nlohmann::json jsonDrawCheck(const mm::DrawCheck& c, const std::vector<std::string>& names) {
    nlohmann::json symbols = nlohmann::json::array();
    for (size_t x = 1; x < c.observed.size(); ++x)
        symbols.push_back({{"filename", x - 1 < names.size() ? names[x - 1] : ""}, {"drawn", c.observed[x]}, {"implied", c.implied[x]}});
    // A check that isn't covered is still written with all its fields, where the text gives a
    // single line, so readers should look at covered before using the figures.
    return {{"city", c.city},          {"covered", c.covered}, {"draws", c.draws},     {"chiSquare", c.chiSquare},
            {"degrees", c.degrees},    {"pValue", c.pValue},   {"passed", c.passed()}, {"symbols", symbols}};
}

}  // namespace tools::math
