// How both card gambles look, read from headless frames at content scale 1 and 2: the guesses
// of the colour-and-suit game are the app's glossy pictures with a pressed picture (not flat
// boxes), one per suit in the triple, under a big card in the middle; the texts follow the
// mode; every amount carries what it is and follows the picks.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/surface.h"
#include "tests/engine/support/headless.h"
#include "tests/game/bonusgames/gamble/gamble_fixture.h"

namespace game::test {
namespace {

using gamble_cards::CardsGame;

// Whether a picture file is `name`.png or its "@2x" copy.
bool names(const std::string& file, const std::string& name) {
    const std::string base = file.substr(file.find_last_of('/') + 1);
    return base == name + ".png" || base == name + "@2x.png";
}

struct GambleLook : GambleFixture, ::testing::WithParamInterface<int> {
    GambleLook() { scale = GetParam(); }

    qe::SurfacePtr frame() {
        app->drawFrame();
        return app->renderer().readFrame();
    }
    // The frame's pixel at screen point (x, y).
    qe::Color at(SDL_Surface* f, float x, float y) const {
        return qe::test::pixel(f, static_cast<int>(x * static_cast<float>(scale)),
                               static_cast<int>(y * static_cast<float>(scale)));
    }
    static int distance(qe::Color a, qe::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    CardsGame* openCards(const std::string& mode, double amount) {
        return dynamic_cast<CardsGame*>(gamble::makeDouble(ctx(), "cards", mode, amount));
    }
    // The choice (from 1) that matches the current card, or one that doesn't.
    static int choiceFor(const CardsGame& g, bool right) {
        const auto& list = gamble_cards::choices(g.rules.mode());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (gamble_cards::matches(list[i], g.card) == right) return static_cast<int>(i) + 1;
        return 0;
    }
};

// Every guess button is a picture of the built content, shaded from top to bottom like the
// game's other buttons, and shows its pressed picture while held; the triple's three are the
// three suits, each its own picture.
TEST_P(GambleLook, GuessButtonsArePicturesWithAPressedLook) {
    struct Case {
        const char* mode;
        std::vector<std::string> pictures;
        float w, h;
    };
    for (const Case& c :
         {Case{"double", {"button-red", "button-black"}, CardsGame::kColourW, CardsGame::kColourH},
          Case{"triple", {"button-hearts", "button-clubs", "button-spades"}, CardsGame::kSuitW, CardsGame::kSuitH}}) {
        SCOPED_TRACE(c.mode);
        CardsGame* g = openCards(c.mode, 100);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->choiceButtons.size(), c.pictures.size());
        advance(50);
        qe::SurfacePtr before = frame();
        ASSERT_TRUE(before);
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            SCOPED_TRACE(c.pictures[i]);
            gamble::ImageButton* b = g->choiceButtons[i];
            EXPECT_EQ(b->id, c.pictures[i]);
            EXPECT_FALSE(b->normal->isPlaceholder());
            EXPECT_FALSE(b->over->isPlaceholder());
            const float x = g->choiceX(static_cast<int>(i) + 1);
            EXPECT_EQ(b->x, x);
            EXPECT_EQ(b->y, CardsGame::kChoiceY);
            // Left of the label, away from the pips: lit above, darker below.
            const float side = x - c.w * 0.27f;
            const qe::Color top = at(before.get(), side, CardsGame::kChoiceY - c.h * 0.3f);
            const qe::Color bottom = at(before.get(), side, CardsGame::kChoiceY + c.h * 0.15f);
            EXPECT_GT(distance(top, bottom), 30) << "a flat button";
        }
        // Held, a button shows its pressed picture; let go elsewhere, it makes no guess.
        const float x = g->choiceX(1);
        app->input().touch(qe::TouchPhase::Began, x, CardsGame::kChoiceY, 0, app->clock().nowMs());
        EXPECT_TRUE(g->choiceButtons[0]->isPressed());
        qe::SurfacePtr held = frame();
        int changed = 0;
        for (float dx = -c.w * 0.4f; dx <= c.w * 0.4f; dx += 2)
            if (distance(at(before.get(), x + dx, CardsGame::kChoiceY - 4),
                         at(held.get(), x + dx, CardsGame::kChoiceY - 4)) > 20)
                ++changed;
        EXPECT_GT(changed, 3) << "the pressed picture looks the same";
        app->input().touch(qe::TouchPhase::Moved, 240, 20, 0, app->clock().nowMs());
        app->input().touch(qe::TouchPhase::Ended, 240, 20, 0, app->clock().nowMs());
        EXPECT_TRUE(g->isWaiting());
        press("enter");
        ASSERT_FALSE(finished.empty());
        finished.clear();
    }
}

// The card lies in the middle of the screen and is big: its back fills it from side to side.
TEST_P(GambleLook, TheCardIsBigAndCentred) {
    CardsGame* g = openCards("double", 100);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->cardBack->x, 240);
    EXPECT_GE(CardsGame::kCardW, 100);
    EXPECT_GE(CardsGame::kCardH, 140);
    qe::SurfacePtr f = frame();
    ASSERT_TRUE(f);
    // Down both long sides of the card, just inside its rim: the blue of the back (a gold
    // lattice line crosses here and there).
    auto blueShare = [&](float x) {
        int blue = 0, all = 0;
        for (float y = CardsGame::kCardY - CardsGame::kCardH * 0.35f;
             y <= CardsGame::kCardY + CardsGame::kCardH * 0.35f; y += 1, ++all) {
            const qe::Color p = at(f.get(), x, y);
            if (p.b > p.r + 30 && p.b > p.g + 20) ++blue;
        }
        return static_cast<double>(blue) / all;
    };
    EXPECT_GT(blueShare(240 - CardsGame::kCardW * 0.4f), 0.6);
    EXPECT_GT(blueShare(240 + CardsGame::kCardW * 0.4f), 0.6);
    EXPECT_LT(blueShare(240 + CardsGame::kCardW * 0.65f), 0.1) << "the table beside the card";
    tap(g->choiceX(choiceFor(*g, true)), CardsGame::kChoiceY);
    advance(50);
    f = frame();
    const qe::Color paper = at(f.get(), 240 - CardsGame::kCardW * 0.3f, CardsGame::kCardY + CardsGame::kCardH * 0.1f);
    EXPECT_GT(paper.r, 200);
    EXPECT_GT(paper.g, 200);
    EXPECT_GT(paper.b, 170);
}

// Both games: the header, the caption and the broadcast line name the same mode, and each
// amount stands under its caption; the amounts follow each pick.
TEST_P(GambleLook, TextsFollowTheModeAndEveryAmountSaysWhatItIs) {
    for (const char* kind : {"oneOutOfFour", "cards"}) {
        SCOPED_TRACE(kind);
        auto* g = dynamic_cast<gamble::GambleOverlay*>(gamble::makeDouble(ctx(), kind, "triple", 12));
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->modeCaption, nullptr);
        EXPECT_EQ(g->modeCaption->text(), "Triple or nothing");
        EXPECT_TRUE(names(g->header->path(), "header-triple")) << g->header->path();
        ASSERT_NE(g->betCaption, nullptr);
        ASSERT_NE(g->winCaption, nullptr);
        EXPECT_EQ(g->betCaption->text(), "Win now");
        EXPECT_EQ(g->winCaption->text(), "Next");
        EXPECT_EQ(g->betLabel->text, "12");
        EXPECT_EQ(g->winLabel->text, "36");
        const qe::Text* stake = g->betLabel->texts[0];
        const qe::Text* next = g->winLabel->texts[0];
        EXPECT_EQ(g->betCaption->x, stake->x);
        EXPECT_EQ(g->winCaption->x, next->x);
        EXPECT_LT(g->betCaption->y, stake->y);
        EXPECT_LT(g->winCaption->y, next->y);
        EXPECT_LT(g->betCaption->x, 240);
        EXPECT_GT(g->winCaption->x, 240);
        // The caption is drawn: hiding it changes the bottom of the screen.
        qe::SurfacePtr shown = frame();
        g->modeCaption->isVisible = false;
        qe::SurfacePtr hidden = frame();
        g->modeCaption->isVisible = true;
        int differ = 0;
        for (float x = 180; x < 300; x += 1)
            if (distance(at(shown.get(), x, g->modeCaption->y), at(hidden.get(), x, g->modeCaption->y)) > 12) ++differ;
        EXPECT_GT(differ, 5);

        g->switchMode();
        EXPECT_EQ(g->modeCaption->text(), "Double or nothing");
        EXPECT_TRUE(names(g->header->path(), "header-double")) << g->header->path();
        EXPECT_EQ(g->winLabel->text, "24");
        // A right pick: "Win now" is the new stake at once, "Next" what the next right pick gives.
        if (auto* cards = dynamic_cast<CardsGame*>(g)) {
            cards->choose(choiceFor(*cards, true));
        } else {
            auto* four = dynamic_cast<gamble::OneOutOfFour*>(g);
            ASSERT_NE(four, nullptr);
            four->pickCard(four->buttons[static_cast<std::size_t>(cardWith(*four, gamble::Outcome::Win) - 1)]);
        }
        EXPECT_EQ(g->betLabel->text, "24");
        EXPECT_EQ(g->winLabel->text, "48");
        EXPECT_TRUE(g->winLabel->isVisible);
        advance(delayMs + 20);
        EXPECT_TRUE(g->winPlate->isVisible);
        g->takeWin();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0]["winAmount"], 24);
        finished.clear();
    }
}

TEST_P(GambleLook, Screenshots) {
    // Kept in QUELLARO_SHOTS when it names a folder, for a person to look at.
    const std::string suffix = scale == 2 ? "@2x.png" : ".png";
    gamble_cards::module(ctx()).remember({gamble_cards::Suit::Hearts, 11});
    CardsGame* g = openCards("triple", 400);
    ASSERT_NE(g, nullptr);
    advance(200);
    ASSERT_TRUE(save("look-cards-triple" + suffix));
    g->choose(choiceFor(*g, false));
    advance(100);
    ASSERT_TRUE(save("look-cards-triple-lost" + suffix));
    advance(delayMs + 20);
    gamble::OneOutOfFour* four = open("triple", 12);
    ASSERT_NE(four, nullptr);
    advance(200);
    ASSERT_TRUE(save("look-pick-triple" + suffix));
}

INSTANTIATE_TEST_SUITE_P(Scales, GambleLook, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& scaleInfo) {
                             return "scale" + std::to_string(scaleInfo.param);
                         });

}  // namespace
}  // namespace game::test
