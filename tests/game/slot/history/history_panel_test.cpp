// The round history panel: the clock button beside the info button and the key H open it over
// the machine, newest round first; the wheel, the keys and a drag scroll it within its rounds;
// while open it takes every key and touch (a space spins nothing); Escape, H, the close button
// and a touch beside it close it. A round of this machine shows its symbols' pictures.
#include "game/slot/history/history_panel.h"

#include <SDL.h>

#include "engine/render/surface.h"
#include "game/core/history/run_history.h"
#include "game/slot/info/info_screen.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

using HistoryPanelTest = ControlsFixture;

template <class T>
T* partOf(SlotScene& scene) {
    for (int k = 0; k < scene.layers().contentGroup->numChildren(); ++k)
        if (auto* p = dynamic_cast<T*>(scene.layers().contentGroup->child(k))) return p;
    return nullptr;
}

// `n` rounds of this machine: cherries on payline 1 of the first three columns, lemons elsewhere;
// the newest pays that line.
void fill(Context& ctx, const slot_rules::SlotDefinition& d, int n) {
    const auto& line = d.lines.at(0);
    for (int k = 1; k <= n; ++k) {
        history::Round r;
        r.machine = d.city;
        r.bet = 10;
        r.time = k;
        for (int c = 0; c < 5; ++c) {
            std::vector<std::string> rows(3, "lemon");
            if (c < 3) rows[static_cast<std::size_t>(line[static_cast<std::size_t>(c)] - 1)] = "cherry";
            r.window.push_back(rows);
        }
        if (k == n) r.lineWins = {{1, 3, "cherry", 20}};
        r.coinsBefore = 1000;
        r.coinsAfter = k == n ? 1010 : 990;
        history::roundHistory(ctx).add(r);
    }
}

TEST_F(HistoryPanelTest, KeysOpenScrollAndCloseItAndNothingBelowTakesThem) {
    ASSERT_TRUE(open());
    fill(ctx(), scene->definition(), 10);
    auto* panel = partOf<history_panel::HistoryPanel>(*scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isOpen());
    keyTap("h");
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->roundCount(), 10);
    EXPECT_EQ(panel->firstRow(), 0) << "newest first";
    keyTap("space");
    advance(500);
    EXPECT_TRUE(spinsAt.empty()) << "a space under the panel spun the reels";
    struct Step {
        const char* key;
        int first;
    } steps[] = {{"up", 0},   {"wheeldown", 1}, {"down", 2},    {"pagedown", 6}, {"wheeldown", 6},
                 {"home", 0}, {"end", 6},       {"wheelup", 5}, {"pageup", 1},   {"up", 0}};
    for (const Step& s : steps) {
        keyTap(s.key);
        EXPECT_EQ(panel->firstRow(), s.first) << "after " << s.key;
    }
    keyTap("escape");
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(app->scenes().currentName(), "slot") << "Escape closed the panel, not the machine";
    keyTap("h");
    ASSERT_TRUE(panel->isOpen());
    keyTap("h");
    EXPECT_FALSE(panel->isOpen());
    keyTap("space");
    advance(300);
    EXPECT_EQ(spinsAt.size(), 1u) << "with the panel closed the space spins again";

    // With the info screen open, H is the info screen's (which takes every key).
    runUntilIdle();
    keyTap("i");
    keyTap("h");
    EXPECT_FALSE(panel->isOpen());
    keyTap("escape");
}

TEST_F(HistoryPanelTest, TheClockButtonOpensItADragScrollsItAndItClosesLikeTheInfoScreen) {
    ASSERT_TRUE(open());
    fill(ctx(), scene->definition(), 7);
    auto* panel = partOf<history_panel::HistoryPanel>(*scene);
    auto* info = partOf<info::InfoScreen>(*scene);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(info, nullptr);
    float x = 0, y = 0, infoX = 0, infoY = 0;
    centre(panel->child(0), x, y);
    centre(info->child(0), infoX, infoY);
    EXPECT_NEAR(y, infoY, 0.5) << "in the top bar, in line with the info button";
    EXPECT_NEAR(x - infoX, 29, 0.5) << "right beside it";
    auto touchAt = [&](qe::TouchPhase phase, float tx, float ty) {
        app->input().queueTouch(phase, tx, ty);
        frames(1);
    };
    auto tapAt = [&](float tx, float ty) {
        touchAt(qe::TouchPhase::Began, tx, ty);
        touchAt(qe::TouchPhase::Ended, tx, ty);
    };
    tapAt(x, y);
    ASSERT_TRUE(panel->isOpen());
    // Two rows' height up scrolls two rows; off the list the drag still holds.
    touchAt(qe::TouchPhase::Began, 240, 250);
    touchAt(qe::TouchPhase::Moved, 240, 190);
    EXPECT_EQ(panel->firstRow(), 1);
    touchAt(qe::TouchPhase::Moved, 240, 10);
    EXPECT_EQ(panel->firstRow(), 3) << "no further than the last page";
    touchAt(qe::TouchPhase::Ended, 240, 10);
    EXPECT_TRUE(panel->isOpen()) << "a drag ending off the panel closes nothing";
    tapAt(240, 200);  // on the panel: nothing
    EXPECT_TRUE(panel->isOpen());
    tapAt(446, 30);  // the close button
    EXPECT_FALSE(panel->isOpen());
    tapAt(x, y);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->firstRow(), 0) << "it opens at the newest round";
    tapAt(4, 300);  // beside the panel
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(HistoryPanelTest, ARoundOfThisMachineShowsItsSymbolsAndAnEmptyHistorySaysSo) {
    ASSERT_TRUE(open());
    auto* panel = partOf<history_panel::HistoryPanel>(*scene);
    ASSERT_NE(panel, nullptr);
    panel->open();
    saveFrame("history_empty");
    panel->close();
    fill(ctx(), scene->definition(), 2);
    panel->open();
    // The newest round's first cell is a cherry on a gold frame (a paying line) in the first row.
    app->drawFrame();
    qe::SurfacePtr frame = app->renderer().readFrame();
    auto colourAt = [&frame](int px, int py) {
        const auto* p = static_cast<const Uint8*>(frame->pixels) + py * frame->pitch + px * 4;
        return qe::Color{p[0], p[1], p[2], p[3]};
    };
    // In the left third of each row: the newest round's cherries (its paying line) in full
    // colour and its lemons stepped back; the round before, without a win, shows both.
    auto shows = [&](qe::Color colour, int top, int bottom) {
        for (int yy = top; yy < bottom; ++yy)
            for (int xx = 0; xx < frame->w / 3; ++xx)
                if (colourAt(xx, yy) == colour) return true;
        return false;
    };
    const qe::Color cherry = symbolColour(position("cherry")), lemon = symbolColour(position("lemon"));
    EXPECT_TRUE(shows(cherry, 55, 110)) << "the newest round's paying cherries";
    EXPECT_FALSE(shows(lemon, 55, 110)) << "the newest round's other cells step back";
    EXPECT_TRUE(shows(cherry, 115, 168));
    EXPECT_TRUE(shows(lemon, 115, 168)) << "a round without a win shows every cell alike";
    saveFrame("history_two_rounds");
}

}  // namespace
}  // namespace game::slot::test
