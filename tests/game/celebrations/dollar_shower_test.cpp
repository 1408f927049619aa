// The dollar shower: how many notes, where and how they fall, and that each goes on arrival.
#include "game/celebrations/dollar_shower.h"

#include <cmath>

#include "tests/game/celebrations/show_fixture.h"

namespace {

using namespace game;

TEST(DollarShowerPlan, NotesStayWithinTheirRangesAndCoverThem) {
    // px widens the range of x on both sides: for a note of side 65 it is 5 to 410 at px 0, and
    // -39 to 498 at px 44.
    for (float px : {0.f, 44.f}) {
        SCOPED_TRACE(px);
        std::mt19937_64 rng(11);
        int fewest = 1000, most = 0;
        // Each minimum starts high and each maximum low so that the first note replaces them; minY
        // can start at 0 because every y is negative.
        float minSide = 1000, maxSide = 0, minX = 1e9f, maxX = -1e9f, minY = 0, maxY = -1e9f;
        for (int shower = 0; shower < 300; ++shower) {
            const auto drops = specWin::planDollarShower(rng, px);
            const int n = static_cast<int>(drops.size());
            fewest = std::min(fewest, n);
            most = std::max(most, n);
            for (const auto& d : drops) {
                ASSERT_GE(d.side, 45);
                ASSERT_LE(d.side, 65);
                ASSERT_GE(d.x, std::round(5 - px));
                ASSERT_LE(d.x, std::round(475 - d.side + 2 * px));
                ASSERT_GE(d.y, -1000);
                ASSERT_LE(d.y, -15);
                ASSERT_GE(d.rotation, 0);
                ASSERT_LE(d.rotation, 360);
                ASSERT_GE(d.endRotation, 400);
                ASSERT_LE(d.endRotation, 720);
                // A note that starts higher falls longer, by 1.4 ms a unit: from -1000 it takes
                // 2400 to 2900 ms. The half millisecond below allows for rounding.
                const double lift = 1.4 * -d.y;
                ASSERT_GE(d.durationMs, std::round(1000 + lift) - 0.5);
                ASSERT_LE(d.durationMs, std::round(1500 + lift) + 0.5);
                minSide = std::min(minSide, d.side), maxSide = std::max(maxSide, d.side);
                minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
                minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
            }
        }
        // The whole ranges are used, ends included.
        EXPECT_EQ(fewest, 80);
        EXPECT_EQ(most, 110);
        EXPECT_EQ(minSide, 45);
        EXPECT_EQ(maxSide, 65);
        EXPECT_LE(minX, std::round(5 - px) + 2);
        // Uses the limit of the widest notes, the lowest one, which narrower notes may pass.
        EXPECT_GE(maxX, std::round(475 - 65 + 2 * px) - 2);
        EXPECT_LE(minY, -995);
        EXPECT_GE(maxY, -20);
    }
}

TEST(DollarShowerPlan, TheSameSeedGivesTheSameShower) {
    // Two generators with one seed, because a single one would have moved on after the first plan.
    std::mt19937_64 a(5), b(5);
    const auto first = specWin::planDollarShower(a, 44);
    const auto second = specWin::planDollarShower(b, 44);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].durationMs, second[i].durationMs);
    }
}

using DollarShower = game::test::ShowFixture;

TEST_F(DollarShower, NotesFallStraightAtConstantSpeedAndAreRemovedOnArrival) {
    qe::Group* layer = qe::newGroup(*view);
    // The fields are side, x, y, rotation, endRotation and durationMs. The two durations differ so
    // that the notes arrive at separate times.
    const std::vector<specWin::DollarDrop> drops = {
        {50, 100, -100, 0, 400, 1200},
        {60, 300, -1000, 90, 720, 2900},
    };
    ASSERT_EQ(specWin::startDollarShower(ctx().transitions, *layer, drops), 2);
    ASSERT_EQ(layer->numChildren(), 2);
    auto* first = dynamic_cast<qe::Image*>(layer->child(0));
    auto* second = dynamic_cast<qe::Image*>(layer->child(1));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->width, 50);
    EXPECT_EQ(second->height, 60);
    // Handles are taken while both notes exist, since the raw pointers must not be used once a
    // note is removed.
    auto firstRef = first->handle(), secondRef = second->handle();

    advanceTo(600);  // half of the first fall: half the way, half the turn
    // Halfway down the 520 units y is 160, and halfway from 0 to 400 the rotation is 200. Both
    // tolerances come to about 18 ms of movement.
    EXPECT_NEAR(first->y, -100 + 0.5 * 520, 8);
    EXPECT_NEAR(first->rotation, 200, 6);
    EXPECT_EQ(first->x, 100);
    advanceTo(1250);
    // 50 ms after its 1200 ms are over the first note is gone, while the second, due at 2900 ms,
    // still falls.
    EXPECT_FALSE(firstRef.valid());
    EXPECT_TRUE(secondRef.valid());
    EXPECT_EQ(layer->numChildren(), 1);
    advanceTo(2950);
    EXPECT_FALSE(secondRef.valid());
    EXPECT_EQ(layer->numChildren(), 0);
    // Finished falls must leave no transition behind.
    EXPECT_EQ(ctx().transitions.recordedCount(), 0);
}

}  // namespace
