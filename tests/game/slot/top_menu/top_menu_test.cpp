/*
 * Checks the bar above the reels, where broadCast() sets the one message line and, by having text
 * or none, decides whether the header is seen. Most of the tests use the bar the scene built; the
 * last builds one by hand with other options.
 */
#include "game/slot/top_menu/top_menu.h"

#include <gtest/gtest.h>

#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

class TopMenuTest : public SlotFixture {};

TEST_F(TopMenuTest, LongTextsShrinkAndTheSizeStaysSmaller) {
    ASSERT_TRUE(openScene());
    TopMenu& bar = scene->topMenu();
    EXPECT_FLOAT_EQ(bar.lineSize(), 14);
    bar.broadCast("Pick a scatter to win the secret prize! Pick a scatter to win the secret prize!");
    EXPECT_LE(bar.broadCastText->texts[0]->width(), TopMenu::kMaxLineWidth);
    EXPECT_LT(bar.lineSize(), 14);
    // The size only goes down: a short text that would fit at 14 still gets the size the long one
    // left behind.
    const float reduced = bar.lineSize();
    bar.broadCast("BONUS");
    EXPECT_FLOAT_EQ(bar.lineSize(), reduced);
    EXPECT_EQ(bar.broadCastText->text, "BONUS");
}

TEST_F(TopMenuTest, TheHeaderGivesWayToTheBroadcastLine) {
    ASSERT_TRUE(openScene());
    TopMenu& bar = scene->topMenu();
    ASSERT_TRUE(bar.header);
    advance(7000);  // the sparkles, then the header layer fades in
    EXPECT_FLOAT_EQ(bar.topItems->alpha, 1);
    EXPECT_EQ(bar.bling.size(), 1u) << "the last sparkle stays";
    // Text fades the header out and an empty string brings it back; both fades must be over within
    // 150 ms.
    bar.broadCast("Game pays 40");
    advance(150);
    EXPECT_FLOAT_EQ(bar.header->alpha, 0);
    bar.broadCast("");
    advance(150);
    EXPECT_FLOAT_EQ(bar.header->alpha, 1);
}

TEST_F(TopMenuTest, WithoutTheSparkleSwitchOnlyTheBarShows) {
    definition["topMenu"]["animate"] = "no";
    ASSERT_TRUE(openScene());
    advance(7000);
    TopMenu& bar = scene->topMenu();
    EXPECT_FLOAT_EQ(bar.topItems->alpha, 0);
    EXPECT_TRUE(bar.bling.empty());
    ASSERT_TRUE(bar.line);
}

TEST_F(TopMenuTest, ABarWithoutBackgroundStillBroadcasts) {
    ASSERT_TRUE(openScene());
    TopMenuOptions o;
    o.noBg = true;
    TopMenu* bar = makeScene(ctx(), *scene->layers().frontGroup, o, nullptr, "");
    EXPECT_EQ(bar->bg, nullptr);
    EXPECT_EQ(bar->line, nullptr);
    EXPECT_EQ(bar->header, nullptr);
    // With noBg the bar has no header to fade, so broadCast() must cope with that null pointer.
    bar->broadCast("You lose!");
    EXPECT_EQ(bar->text(), "You lose!");
}

}  // namespace
}  // namespace game::slot::test
