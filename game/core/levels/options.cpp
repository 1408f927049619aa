/*
 * Holds the level table and turns a list of ruby requirements into level thresholds. buildLevels
 * fills a sparse map once, levelEntry looks levels up in it, and makeUpdate walks it from level 1
 * to sum what each level costs. buildNextLevel calls that function for the two ends of the current
 * level.
 */
#include "game/core/levels/options.h"

#include <algorithm>
#include <cmath>

#include "game/core/context/context.h"

namespace game::options {

double betAt(int step) {
    // Step 0 gives 10 coins and step 30 gives 100000.
    step = std::clamp(step, 1, betSteps);
    return bets[static_cast<std::size_t>(step - 1)];
}

std::string LevelEntry::advance() const {
    // The first field set wins, so level 1, which has three, answers "maxBetLevel".
    if (maxBetLevel) return "maxBetLevel";
    if (rubysWorth) return "rubysWorth";
    if (bonusReceiveAmount) return "bonusReceiveAmount";
    if (las_vegas) return "las_vegas";
    return "";
}

namespace {

std::map<int, LevelEntry> buildLevels() {
    std::map<int, LevelEntry> t;
    t[1] = LevelEntry{3, 7.0, 400.0, false};
    const int maxBet[][2] = {{4, 4},   {8, 5},   {11, 6},  {15, 7},  {18, 8},  {22, 9},  {24, 10},
                             {27, 11}, {31, 12}, {35, 13}, {41, 14}, {45, 15}, {51, 16}, {64, 17},
                             {72, 18}, {76, 19}, {83, 20}, {92, 21}, {99, 22}};
    for (auto& [lvl, v] : maxBet) t[lvl].maxBetLevel = v;
    const int worth[][2] = {{9, 10},  {21, 13}, {29, 16},  {39, 20},  {49, 24},  {58, 28},
                            {69, 32}, {81, 36}, {91, 40}, {101, 44}, {112, 48}, {121, 52}};
    for (auto& [lvl, v] : worth) t[lvl].rubysWorth = v;
    const int bonus[][2] = {{3, 600},   {5, 800},   {7, 1000},  {13, 1200}, {14, 1400}, {19, 1600},
                            {23, 1800}, {28, 2000}, {33, 2200}, {36, 2400}, {48, 2600}, {62, 2800},
                            {71, 3000}, {75, 3200}, {82, 3400}, {104, 3600}};
    for (auto& [lvl, v] : bonus) t[lvl].bonusReceiveAmount = v;
    t[12].las_vegas = true;
    return t;
}

}  // namespace

const std::map<int, LevelEntry>& levels() {
    // Built on the first call and not changed afterwards, so pointers from levelEntry stay valid
    // while the program runs.
    static const std::map<int, LevelEntry> table = buildLevels();
    return table;
}

const LevelEntry* levelEntry(int level) {
    const auto& t = levels();
    auto it = t.find(level);
    return it == t.end() ? nullptr : &it->second;
}

std::string advanceOf(int level) {
    const LevelEntry* e = levelEntry(level);
    return e ? e->advance() : "";
}

std::function<double(int)> makeUpdate(std::vector<double> rubiesRequired) {
    return [list = std::move(rubiesRequired)](int L) -> double {
        if (L <= 0) return 0;
        const auto n = static_cast<long long>(list.size());
        // Every term beyond the list (or marked unreachable) uses the requirement extrapolated
        // for L itself, so the whole call shares one value.
        const double extrapolated = n > 0 ? list.back() + static_cast<double>(L - n) * 10.0
                                          : 10.0 * static_cast<double>(L);
        // These start at level 1's values and keep the latest change while i climbs, so the walk
        // must go up from 1 and can't begin at L.
        double worth = 7, maxBet = 3, sum = 0;
        for (int i = 1; i <= L; ++i) {
            if (const LevelEntry* e = levelEntry(i)) {
                if (e->rubysWorth) worth = *e->rubysWorth;
                if (e->maxBetLevel) maxBet = *e->maxBetLevel;
            }
            // With a list of 3 ending in 50, update(5) takes 50 + 2 x 10 = 70 for levels 4 and 5
            // alike.
            double r = extrapolated;
            if (i <= n) {
                const double v = list[static_cast<std::size_t>(i - 1)];
                if (v != unreachableMark) r = v;
            }
            // Rounded down to whole hundreds per level, before adding: 7 x 3 x 50 x 0.01 is 10.5,
            // which counts as 1000.
            sum += std::floor(worth * maxBet * r * 0.01) * 100.0;
        }
        return sum;
    };
}

void buildNextLevel(NextLevel& next, std::vector<double> rubiesRequired, int level) {
    next.update = makeUpdate(std::move(rubiesRequired));
    next.nextRubies = next.update(level);
    // Level 1 gets prevRubies 0, as update returns 0 for level 0.
    next.prevRubies = next.update(level - 1);
}

}  // namespace game::options
