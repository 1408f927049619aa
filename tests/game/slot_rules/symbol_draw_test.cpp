#include "game/slot_rules/symbol_draw.h"

#include <array>
#include <map>

#include <gtest/gtest.h>

#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

using nlohmann::json;
using namespace test;  // symbol positions of the fixture

constexpr int kDraws = 100000;

SlotDefinition parsed(const json& j) {
    auto r = parseDefinition(j);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r.definition : SlotDefinition{};
}

// Fraction of kDraws choices that satisfy `pred`.
template <class Pred>
double share(const SlotDefinition& d, std::span<const int> column, const CellRequest& req, Pred pred,
             std::uint64_t seed = 7) {
    Rng rng(seed);
    int hits = 0;
    for (int i = 0; i < kDraws; ++i) hits += pred(chooseCellSymbol(d, column, req, rng)) ? 1 : 0;
    return static_cast<double>(hits) / kDraws;
}

bool special(const SlotDefinition& d, int pos) { return d.symbol(pos).neverMatches(); }

TEST(DrawSymbol, BucketsFollowTheReferences) {
    // One symbol per bucket: rolls 81-100 give bucket 80, 31-80 bucket 30, 1-30 bucket 0.
    const SlotDefinition d = parsed(with(with(with(parisJson(), "/odds/values/80", json::array({Seven})),
                                              "/odds/values/30", json::array({Bell})),
                                         "/odds/values/0", json::array({Cherry})));
    Rng rng(20240601);
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[drawSymbol(d, rng)];
    // Five standard deviations at these shares stay below 0.008.
    EXPECT_NEAR(counts[Seven] / double(kDraws), 0.20, 0.01);
    EXPECT_NEAR(counts[Bell] / double(kDraws), 0.50, 0.01);
    EXPECT_NEAR(counts[Cherry] / double(kDraws), 0.30, 0.01);
    EXPECT_EQ(counts.size(), 3u);
}

TEST(DrawSymbol, EntriesOfABucketAreEquallyLikely) {
    // Bucket 0 (30 % of rolls) holds cherry, lemon and bell; cherry and lemon appear in bucket 30 too.
    const SlotDefinition d = paris();
    Rng rng(99);
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[drawSymbol(d, rng)];
    const auto p = [&](int pos) { return counts[pos] / double(kDraws); };
    EXPECT_NEAR(p(Bell), 0.30 / 3, 0.006);
    EXPECT_NEAR(p(Cherry), 0.30 / 3 + 0.50 / 5, 0.006);
    EXPECT_NEAR(p(Seven), 0.50 / 5, 0.006);
    EXPECT_NEAR(p(Wild), 0.50 / 5 + 0.20 / 4, 0.006);
    EXPECT_NEAR(p(Scatter), 0.20 / 4, 0.006);
}

TEST(DrawSymbol, SameSeedSameSymbols) {
    const SlotDefinition d = paris();
    Rng a(5), b(5);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(drawSymbol(d, a), drawSymbol(d, b));
}

// Rule 1: no scatter, bonus or ruby while one of the three highest cells shows one.
TEST(ChooseCellSymbol, SpecialsKeepThreeCellsApart) {
    const SlotDefinition d = paris();
    const std::array<int, 4> nearSpecial{Cherry, Ruby, Cherry, Cherry};
    EXPECT_EQ(share(d, nearSpecial, {}, [&](int p) { return special(d, p); }), 0.0);
    const std::array<int, 4> farSpecial{Scatter, Cherry, Cherry, Cherry};  // fourth from the top
    EXPECT_GT(share(d, farSpecial, {}, [&](int p) { return special(d, p); }), 0.1);

    // A long column built cell by cell never holds two of them within three cells.
    Rng rng(3);
    std::vector<int> column;
    for (int i = 0; i < 20000; ++i) column.push_back(chooseCellSymbol(d, column, {}, rng));
    int specials = 0;
    for (size_t i = 0; i < column.size(); ++i) {
        if (!special(d, column[i])) continue;
        ++specials;
        for (size_t k = 1; k <= 3 && k <= i; ++k)
            ASSERT_FALSE(special(d, column[i - k])) << "cells " << i - k << " and " << i;
    }
    EXPECT_GT(specials, 1000);
}

// Rule 2: a sticking-wilds bonus draws no scatter and keeps a wild when uniform(low, high) is 1.
TEST(ChooseCellSymbol, StickingWildsBonusRestrictsWildsAndScatters) {
    const std::array<int, 3> column{Cherry, Lemon, Bell};
    const CellRequest bonus{.mode = Mode::Bonus};
    const auto isWild = [](int p) { return p == Wild; };
    const auto isScatter = [](int p) { return p == Scatter; };

    const SlotDefinition always = parsed(with(parisJson(), "/modes/bonus/oddsForWilds", json::array({1, 1})));
    const SlotDefinition never = parsed(with(parisJson(), "/modes/bonus/oddsForWilds", json::array({2, 5})));
    const SlotDefinition third = paris();  // [1, 3]

    EXPECT_EQ(share(third, column, bonus, isScatter), 0.0);
    EXPECT_GT(share(third, column, {.mode = Mode::Regular}, isScatter), 0.03);
    EXPECT_EQ(share(never, column, bonus, isWild), 0.0);
    // Wild 15 % and scatter 5 % of draws: with wilds always kept, 15 / 95 of accepted cells are wild;
    // kept one time in three, 5 / 85.
    EXPECT_NEAR(share(always, column, bonus, isWild), 0.15 / 0.95, 0.006);
    EXPECT_NEAR(share(third, column, bonus, isWild), 0.05 / 0.85, 0.006);
    // Outside the bonus the odds don't apply.
    EXPECT_NEAR(share(never, column, {.mode = Mode::Regular}, isWild), 0.15, 0.006);
}

// Rule 3: a tall symbol needs three cells below and never stands over its own kind.
TEST(ChooseCellSymbol, TallSymbolsNeedRoomAndVariety) {
    const SlotDefinition d = paris();
    const auto isTower = [](int p) { return p == Tower; };
    const std::array<int, 2> shortColumn{Cherry, Lemon};
    EXPECT_EQ(share(d, shortColumn, {}, isTower), 0.0);
    const std::array<int, 3> column{Cherry, Lemon, Bell};
    EXPECT_NEAR(share(d, column, {}, isTower), 0.10, 0.006);
    // New cell at index 4: the cell two places below (index 2) shows the tower.
    const std::array<int, 3> towerBelow{Cherry, Tower, Tower};
    EXPECT_EQ(share(d, towerBelow, {}, isTower), 0.0);
    // A swap at index 2 looks at index 0, which doesn't exist: allowed.
    EXPECT_GT(share(d, towerBelow, {.index = 2}, isTower), 0.05);
}

// Rule 4: a moving-wilds bonus draws no scatter or bonus and rejects wilds by the live odds.
TEST(ChooseCellSymbol, MovingWildsBonusUsesTheLiveOdds) {
    const SlotDefinition d = parsed(with(parisJson(), "/modes/bonus",
                                         json{{"type", "moving wilds"}, {"spins", 5}, {"oddsForWilds", 20},
                                              {"spinDelay", 500}}));
    const std::array<int, 3> column{Cherry, Lemon, Bell};
    const auto isWild = [](int p) { return p == Wild; };
    const auto scatterOrBonus = [](int p) { return p == Scatter || p == Bonus; };
    EXPECT_EQ(share(d, column, {.mode = Mode::Bonus, .movingWildsOdds = 20}, scatterOrBonus), 0.0);
    EXPECT_EQ(share(d, column, {.mode = Mode::Bonus, .movingWildsOdds = 100}, isWild), 0.0);
    // Scatter and bonus are 10 % of draws; with odds 0 every wild stays: 15 / 90.
    EXPECT_NEAR(share(d, column, {.mode = Mode::Bonus, .movingWildsOdds = 0}, isWild), 0.15 / 0.90, 0.006);
    // Odds 40: 60 % of wilds stay: 9 / 84.
    EXPECT_NEAR(share(d, column, {.mode = Mode::Bonus, .movingWildsOdds = 40}, isWild), 0.09 / 0.84, 0.006);
    // The scatter mode has no such restriction.
    EXPECT_GT(share(d, column, {.mode = Mode::Scatter, .movingWildsOdds = 100}, isWild), 0.1);
}

// Rule 5: a "notsame" replacement never draws the replaced symbol.
TEST(ChooseCellSymbol, NotsameNeverRepeatsTheReplacedSymbol) {
    const SlotDefinition d = paris();
    const std::array<int, 3> column{Cherry, Lemon, Bell};
    EXPECT_EQ(share(d, column, {.notsame = "cherry"}, [](int p) { return p == Cherry; }), 0.0);
    EXPECT_GT(share(d, column, {}, [](int p) { return p == Cherry; }), 0.1);
}

TEST(ChooseCellSymbol, ForcedNamesArePlacedWithoutDrawing) {
    const SlotDefinition d = paris();
    const std::array<int, 3> column{Cherry, Scatter, Bell};
    Rng rng(1), untouched(1);
    EXPECT_EQ(chooseCellSymbol(d, column, {.forced = "wild"}, rng), Wild);
    EXPECT_EQ(chooseCellSymbol(d, column, {.forced = "bonus"}, rng), Bonus);  // no spacing rule when forced
    EXPECT_EQ(rng(), untouched());
    EXPECT_EQ(findForcedSymbol(d, "tower"), Tower);
    EXPECT_EQ(findForcedSymbol(d, "dragon"), std::nullopt);
    // An unknown name draws as usual.
    const int drawn = chooseCellSymbol(d, column, {.forced = "dragon"}, rng);
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 9);
}

TEST(ChooseCellSymbol, ADefinitionThatRefusesEverythingStillEnds) {
    // Only scatters can be drawn and one stands on top: every draw is refused.
    json j = parisJson();
    j["odds"]["values"] = json{{"0", json::array({Scatter})}, {"30", json::array({Scatter})}, {"80", json::array({Scatter})}};
    const SlotDefinition d = parsed(j);
    const std::array<int, 1> column{Scatter};
    Rng rng(11);
    EXPECT_EQ(chooseCellSymbol(d, column, {}, rng), Scatter);
}

TEST(TallCoverage, TallSymbolsCoverTheCellsBelow) {
    const SlotDefinition d = paris();
    const std::array<int, 5> own{Cherry, Lemon, Tower, Bell, Seven};
    const auto cov = tallCoverage(d, own);
    ASSERT_EQ(cov.size(), 5u);
    EXPECT_EQ(cov[0].type, Cherry);
    EXPECT_EQ(cov[1].type, Tower);  // covered by the tower at index 3
    EXPECT_EQ(cov[1].winIndex, 3);
    EXPECT_EQ(cov[2].type, Tower);
    EXPECT_EQ(cov[2].winIndex, 3);
    EXPECT_EQ(cov[3].winIndex, 4);
    // A tower at index 1 has nothing below to cover.
    const std::array<int, 2> lowest{Tower, Cherry};
    EXPECT_EQ(tallCoverage(d, lowest)[0].winIndex, 1);
}

}  // namespace
}  // namespace game::slot_rules
