/*
 * Follows a finished spin from scripted reels to what the player sees and is paid. scriptColumn()
 * fixes the symbols, startSpin() and runUntilReady() bring the reels to rest, and the scene's win
 * display then holds one evaluation plus the groups that highlight its wins. The tests compare
 * that evaluation with the coins, the save file, the recorded bus events and the pixels on screen.
 * Columns must be scripted before the spin starts, and openScene() must come before hookShows() or
 * withoutShows().
 */
#include "game/slot/wins/win_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "codec/number.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/ui/strings.h"
#include "game/slot/top_menu/top_menu.h"
#include "game/slot/wins/line_badges.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

// Adds a fixed winning spin and recorders for what follows it. The base fixture supplies the scene
// and the list of bus events that count() searches.
class WinDisplayTest : public SlotFixture {
protected:
    // Row 2 of every column shows cherries; rows 1 and 3 alternate so nothing else pays.
    void scriptFiveCherries() {
        const int cherry = position("cherry"), lemon = position("lemon"), bell = position("bell");
        // Odd columns read lemon, cherry, bell from the top and even ones bell, cherry, lemon. The
        // top row is therefore lemon, bell, lemon, bell, lemon, with no two equal neighbours to
        // start a run.
        for (int c = 1; c <= 5; ++c)
            scriptColumn(c, {c % 2 ? lemon : bell, cherry, c % 2 ? bell : lemon});
    }
    // The kind and win size of each show asked for, in order; filled only after hookShows().
    std::vector<std::pair<std::string, double>> shows;
    int finished = 0;
    void hookShows() {
        // Takes the place of the real win shows: it notes the request and hands back an empty
        // group in the scene's view, which the celebrations then treat as the running show.
        scene->celebrations().setShowMaker([this](const std::string& kind, const Celebrate& what) -> qe::Group* {
            shows.emplace_back(kind, what.winSize);
            return qe::newGroup(*scene->view());
        });
        // The hooks are copied, changed and set again as a whole, so the scene's other hooks
        // survive. Setting a fresh SceneHooks would drop them.
        SceneHooks hooks = scene->hooks();
        hooks.evaluationFinished = [this] { ++finished; };
        scene->setHooks(std::move(hooks));
    }
    // Counts recorded events by name. The empty default lets an event without a name count as no
    // match instead of throwing.
    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            if (e.value("name", "") == name) ++n;
        return n;
    }
};

TEST_F(WinDisplayTest, SettledSpinEvaluatesOnceAndPaysTheLine) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    hookShows();
    scriptFiveCherries();
    // Read before the spin. startSpin() takes no stake here, so the balance must end exactly one
    // win higher.
    const double coins = globals().appdata.coins;
    scene->startSpin();
    runUntilReady();
    advance(5000);
    const auto& wins = scene->wins();
    EXPECT_EQ(wins.evaluations(), 1);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(wins.lastEvaluation().lineWins.size(), 1u);
    const auto& win = wins.lastEvaluation().lineWins[0];
    EXPECT_EQ(win.line, 0);
    EXPECT_EQ(win.count, 5);
    // 1.1.1.1.1. pays 20 x the bet of level 1 (10).
    EXPECT_DOUBLE_EQ(wins.lastEvaluation().lineTotal, 200);
    // The same 200 has to turn up in the evaluation, in winAmount, in the coins in memory and in
    // the save file. The single coinsAmountUpdate shows that it was paid in one go.
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, 200);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, coins + 200);
    const auto saved = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(saved.has_value());
    EXPECT_DOUBLE_EQ((*saved)["coins"].get<double>(), coins + 200);
    ASSERT_EQ(count("coinsAmountUpdate"), 1);
    EXPECT_EQ(scene->topMenu().text(), "Game pays 200");
    // 200 >= 15 x 10: the epic win, 50 over its threshold.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].first, "epicWin");
    EXPECT_DOUBLE_EQ(shows[0].second, 50);
    EXPECT_TRUE(scene->celebrations().hasSpecWinGroup());
    EXPECT_EQ(scene->celebrations().activeSpecWinGroup(), "epicWin");
    EXPECT_FALSE(scene->gVariables().isGameReady) << "bets wait while a show is on";
}

TEST_F(WinDisplayTest, WinningCellsAreCoveredByCopiesAndClearWinsRemovesEverything) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    withoutShows();  // the shows shake the screen
    // The child counts before the spin are the measure for the clean-up: after clearWins() both
    // layers must be back to exactly these numbers.
    const int uiBefore = scene->layers().uiGroup->numChildren();
    const int contentBefore = scene->layers().contentGroup->numChildren();
    scriptFiveCherries();
    scene->startSpin();
    runUntilReady();
    const auto& groups = scene->wins().groups();
    ASSERT_EQ(groups.size(), 1u);
    const WinGroup& g = groups[0];
    EXPECT_TRUE(g.line);
    ASSERT_EQ(g.winImages.size(), 5u);
    EXPECT_EQ(g.squares.size(), 5u);
    EXPECT_TRUE(g.group.get()->isVisible);
    EXPECT_EQ(scene->wins().shownGroup(), 0);
    // Each copy stands exactly over its cell, which is hidden meanwhile.
    const auto& o = scene->definition().machineOptions;
    for (int c = 1; c <= 5; ++c) {
        const auto& copy = g.winImages[static_cast<size_t>(c - 1)];
        ASSERT_TRUE(copy.copy.get());
        ASSERT_TRUE(copy.cell.get());
        EXPECT_TRUE(copy.copy.get()->isVisible);
        EXPECT_FALSE(copy.cell.get()->isVisible);
        qe::RectF cellBox, copyBox;
        // The cell is hidden by now, yet its bounds must still be available, as they are what the
        // copy is measured against.
        ASSERT_TRUE(copy.cell.get()->contentBounds(cellBox));
        // The copy turns by changing its width, so it is measured after a full turn, and by its
        // centre rather than its edges.
        advance(o.picsSpriteAnimateTime);  // one whole turn of the spinning copy
        ASSERT_TRUE(copy.copy.get()->contentBounds(copyBox));
        EXPECT_NEAR(copyBox.x + copyBox.w / 2, cellBox.x + cellBox.w / 2, 0.5) << "column " << c;
        EXPECT_NEAR(copyBox.y + copyBox.h / 2, cellBox.y + cellBox.h / 2, 0.5) << "column " << c;
    }
    // The square's outline wanders: red falls and green rises by the large step.
    auto square = g.squares[0];
    advance(o.squaresAnimationTime * 3);
    EXPECT_LT(square->rgb[0], 255);
    EXPECT_GT(square->rgb[1], 0);

    // The handles are copied out first because clearWins() empties groups(), after which g refers
    // to a destroyed element. The cells themselves must outlive the highlights and become visible
    // again.
    std::vector<qe::Handle<qe::DisplayObject>> cells;
    for (const auto& copy : g.winImages) cells.push_back(copy.cell);
    scene->clearWins();
    frames(1);
    EXPECT_TRUE(scene->wins().groups().empty());
    // -1 means that no group is shown; 0 is the first group.
    EXPECT_EQ(scene->wins().shownGroup(), -1);
    EXPECT_EQ(scene->layers().uiGroup->numChildren(), uiBefore);
    EXPECT_EQ(scene->layers().contentGroup->numChildren(), contentBefore);
    for (auto& cell : cells) {
        ASSERT_TRUE(cell.get());
        EXPECT_TRUE(cell.get()->isVisible);
    }
}

// On a machine with line numbers, the badge of the shown payline shines in the line's colour
// while its group shows, and no other badge does.
TEST_F(WinDisplayTest, TheShownPaylinesNumberBadgeLightsInItsColour) {
    useOrdinaryOdds();
    definition["hasNumbers"] = "yes";
    ASSERT_TRUE(openScene());
    withoutShows();
    scriptFiveCherries();
    scene->startSpin();
    runUntilReady();
    ASSERT_EQ(scene->wins().lastEvaluation().lineWins.size(), 1u);
    const int line = scene->wins().lastEvaluation().lineWins[0].line;
    const auto& o = scene->definition().machineOptions;
    // This local hides the fixture's count() for the rest of the test.
    const int count = static_cast<int>(scene->definition().lines.size());
    const qe::Color colour = lineColour("lines/22222.png");
    // The gap between the strongest and weakest channel tells a colour from a grey: 200, 40, 60
    // gives 160 and passes, while 120, 120, 120 gives 0. A greyish line colour would make the lit
    // and dark checks below meaningless.
    ASSERT_GT(std::max({colour.r, colour.g, colour.b}) - std::min({colour.r, colour.g, colour.b}), 100)
        << "the payline picture has a colour";
    // The pixel of the badge's disc nearest the line's colour (the number stands in its middle).
    auto nearest = [&](const SDL_Surface* frame, BadgePlace at) {
        // Starts above any possible distance, since three channels differ by 765 at most. The
        // loops then search a square of 13 by 13 pixels around the badge's centre.
        int best = 1 << 20;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const qe::Color c = pixelOf(frame, static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                best = std::min(best, std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b));
            }
        return best;
    };
    // Lines are indexed from 0 and the comparison uses the next one, so the machine needs at least
    // one payline after the winning one.
    const BadgePlace lit = badgePlace(o, line, count), other = badgePlace(o, line + 1, count);
    const qe::SurfacePtr shown = grabFrame();
    saveFrame("line-badge.png");
    // A smaller distance means closer to the line's colour. The limits of 60 for lit and 90 for
    // dark leave a gap, so a half-lit badge fails either check.
    EXPECT_LT(nearest(shown.get(), lit), 60) << "the shown line's badge is lit";
    EXPECT_GT(nearest(shown.get(), other), 90) << "another line's badge stays dark";
    scene->clearWins();
    // No frame is stepped after clearWins(), so the badge must go dark without waiting for an
    // animation.
    const qe::SurfacePtr cleared = grabFrame();
    EXPECT_GT(nearest(cleared.get(), lit), 90) << "the badge goes out with the highlights";
}

TEST_F(WinDisplayTest, ThePaylineShowsOverTheOtherCellsAndBehindTheWinningCopies) {
    // Cherries pay the middle row from the left; column 4 beyond the run lies on the payline.
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    withoutShows();
    const int cherry = position("cherry"), lemon = position("lemon"), bell = position("bell");
    for (int c = 1; c <= 3; ++c) scriptColumn(c, {c % 2 ? lemon : bell, cherry, c % 2 ? bell : lemon});
    // The bell in the middle ends the run at three cherries, while the payline itself carries on
    // across this cell.
    scriptColumn(4, {lemon, bell, lemon});
    scriptColumn(5, {bell, lemon, bell});
    const auto& o = scene->definition().machineOptions;
    // The middle of row 2: down to the first row, one whole row further, then half a picture. With
    // a padding of 50, a gap of 10 and pictures of 100 that is 50 + 10 + 100 + 10 + 50 = 220.
    const int rowMiddle = static_cast<int>(o.paddingFromTop + o.spaceY + o.picsSize + o.spaceY + o.picsSize / 2);
    auto columnCentre = [&](int c) { return static_cast<int>(o.placeX + (c - 1) * (o.picsSize + o.spaceX) + o.picsSize / 2); };
    scene->startSpin();
    runUntilReady();
    ASSERT_EQ(scene->wins().lastEvaluation().lineWins.size(), 1u);
    ASSERT_EQ(scene->wins().lastEvaluation().lineWins[0].count, 3);
    advance(o.picsSpriteAnimateTime);  // the copies have turned once and stand at their size

    // Over the cell of column 4 the middle row shows the payline: hiding the win group changes
    // what is seen there.
    qe::Group* group = scene->wins().groups()[0].group.get();
    ASSERT_NE(group, nullptr);
    std::vector<qe::Color> withLine, without;
    // Samples a short vertical strip instead of a single pixel, so the line needn't run exactly
    // through the computed middle.
    for (int dy = -6; dy <= 6; ++dy) withLine.push_back(pixelAt(columnCentre(4), rowMiddle + dy));
    group->isVisible = false;
    for (int dy = -6; dy <= 6; ++dy) without.push_back(pixelAt(columnCentre(4), rowMiddle + dy));
    // The group must be visible again before the cherry check, because the winning copies belong
    // to it.
    group->isVisible = true;
    int differing = 0;
    for (size_t k = 0; k < withLine.size(); ++k) {
        const qe::Color a = withLine[k], b = without[k];
        // The difference is summed over the three channels. One pixel of the strip above 30 is
        // enough, so a thin line counts.
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++differing;
    }
    EXPECT_GT(differing, 0) << "the payline is hidden behind the reels";
    // The winning cherries stand in front of it (seen while the copy shows its picture side).
    const WinCopy& second = scene->wins().groups()[0].winImages[1];
    // Waits up to 120 frames for the copy to face front at nearly full width; turned over or
    // edge-on, the sampled pixel wouldn't be the cherry. If that moment never comes, the loop just
    // ends and the colour checks decide.
    for (int k = 0; k < 120; ++k) {
        const qe::DisplayObject* card = second.copy.get();
        const qe::DisplayObject* front = second.front.get();
        if (card && front && front->isVisible && card->xScale > 0.95f) break;
        frames(1);
    }
    const qe::Color overCherry = pixelAt(columnCentre(2), rowMiddle);
    const qe::Color cherryColour = symbolColour(cherry);
    // The match is exact, without a tolerance: a payline drawn over the cherry, even a faint one,
    // would shift some channel.
    EXPECT_EQ(overCherry.r, cherryColour.r);
    EXPECT_EQ(overCherry.g, cherryColour.g);
    EXPECT_EQ(overCherry.b, cherryColour.b);
    saveFrame("payline_over_reels.png");
}

TEST_F(WinDisplayTest, TheWinCycleWalksThroughThePaylines) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    withoutShows();
    const int cherry = position("cherry");
    // Cherries everywhere: all five paylines pay five cherries.
    for (int c = 1; c <= 5; ++c) scriptColumn(c, {cherry, cherry, cherry});
    scene->startSpin();
    runUntilReady();
    const auto& groups = scene->wins().groups();
    ASSERT_EQ(groups.size(), 5u);
    const auto& o = scene->definition().machineOptions;
    std::vector<int> seen;
    // Six looks at five groups: the sixth must find group 0 again, which proves that the cycle
    // wraps round.
    for (int k = 0; k < 6; ++k) {
        seen.push_back(scene->wins().shownGroup());
        int visible = 0;
        for (const auto& g : groups) visible += g.group.get()->isVisible ? 1 : 0;
        // Exactly one group shows at each step, so the old one is hidden as the next appears, with
        // neither an overlap nor a gap.
        EXPECT_EQ(visible, 1);
        advance(o.winLinesDelay);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(WinDisplayTest, ThreeBonusSymbolsWinTheFeatureBeforeScatters) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    // Both symbols appear three times, the bonus in columns 1, 3 and 5 and the scatter in columns
    // 2, 4 and 5. Either could claim the spin, so the outcome shows which is looked at first.
    const int bonus = position("bonus"), scatter = position("scatter");
    scriptColumn(1, {bonus, 0, 0});
    scriptColumn(2, {scatter, 0, 0});
    scriptColumn(3, {0, bonus, 0});
    scriptColumn(4, {scatter, 0, 0});
    scriptColumn(5, {scatter, 0, bonus});
    scene->startSpin();
    runUntilReady();
    std::vector<nlohmann::json> modes;
    for (const auto& e : events)
        if (e.value("name", "") == "setMode") modes.push_back(e);
    // A second setMode event here would mean that the scatters had won something too.
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]["type"], "bonus");
    EXPECT_EQ(modes[0]["amount"], 3);
    EXPECT_EQ(count("cancelAutoPlay"), 1);
    EXPECT_EQ(scene->topMenu().text(), "BONUS");
    // The bonus is on top of the stack before the evaluation goes on, and the scatters won nothing.
    EXPECT_TRUE(scene->gVariables().mode.is(slot_rules::Mode::Bonus));
    // Two entries: the bonus was pushed on top of the mode that was running and didn't replace it.
    EXPECT_EQ(scene->gVariables().mode.size(), 2u);
    EXPECT_EQ(scene->gModes().bonus->spins, 10);
    EXPECT_EQ(count("modeSetToRegular"), 0);
    EXPECT_EQ(scene->wins().groups().size(), 1u) << "the bonus cells are highlighted";
}

TEST_F(WinDisplayTest, AmountsAreWholeNumbers) {
    // Whole amounts appear without decimals, and others get exactly two, so 12.5 becomes 12.50.
    EXPECT_EQ(creator::amountText(200), "200");
    EXPECT_EQ(creator::amountText(0), "0");
    EXPECT_EQ(creator::amountText(12.5), "12.50");
    // The JSON type matters because a float holding 767 would be written out as 767.0; whole
    // values must therefore be stored as integers.
    EXPECT_TRUE(codec::jsonNumber(767.0).is_number_integer());
    EXPECT_TRUE(codec::jsonNumber(7.5).is_number_float());
}

}  // namespace
}  // namespace game::slot::test
