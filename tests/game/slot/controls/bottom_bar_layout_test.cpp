// The bottom bar on screens of every width the game meets: no bleed (3:2, and 4:3 letterboxed),
// some, and the 44 points of a 16:9 window. Its members stay on the screen, apart from each
// other, centred under the reels, and nothing decorative is drawn over them.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class BottomBarLayout : public ControlsFixture, public ::testing::WithParamInterface<float> {
public:
    BottomBarLayout() { bleed = GetParam(); }

    // What the player touches along the bottom, with a name for the messages.
    [[nodiscard]] std::vector<std::pair<std::string, const qe::DisplayObject*>> members() const {
        return {{"rubies box", rubiesFrame()}, {"coins", controls->coinsGroup},     {"decrease", controls->decreaseBtn},
                {"bet", controls->betGroup},   {"increase", controls->increaseBtn}, {"win", controls->winSquareGroup},
                {"spin", controls->spinBtn}};
    }
    // The rubies box's picture (the box's touch area).
    [[nodiscard]] const qe::DisplayObject* rubiesFrame() const {
        const qe::Group* ui = scene->layers().uiGroup;
        for (int k = 0; k < ui->numChildren(); ++k) {
            const auto* g = dynamic_cast<const qe::Group*>(ui->child(k));
            if (!g || g == scene->layers().winLayer) continue;
            for (int j = 0; j < g->numChildren(); ++j)
                if (const auto* img = dynamic_cast<const qe::Image*>(g->child(j));
                    img && img->path().find("rubysbg") != std::string::npos)
                    return img;
        }
        return nullptr;
    }
    static qe::RectF box(const qe::DisplayObject* o) {
        qe::RectF b;
        EXPECT_TRUE(o && o->contentBounds(b));
        return b;
    }
};

TEST_P(BottomBarLayout, MembersStayOnScreenApartAndCentredUnderTheReels) {
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    advance(3000);
    saveFrame("bottom-bar-" + std::to_string(static_cast<int>(bleed)) + ".png");
    const float px = bleed;
    const auto all = members();
    for (const auto& [name, o] : all) {
        ASSERT_NE(o, nullptr) << name;
        const qe::RectF b = box(o);
        EXPECT_GE(b.x, -px) << name;
        EXPECT_LE(b.x + b.w, 480 + px) << name;
        EXPECT_GE(b.y, 271 - 8) << name << " stands low, under the reels";
        EXPECT_LE(b.y + b.h, 320) << name;
    }
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const qe::RectF a = box(all[i].second), b = box(all[i + 1].second);
        EXPECT_LE(a.x + a.w, b.x) << all[i].first << " reaches into " << all[i + 1].first;
    }
    // The coins-bet-win row is centred on the reels, within a few points.
    const qe::RectF coins = box(controls->coinsGroup), win = box(controls->winSquareGroup);
    const float middle = (coins.x + win.x + win.w) / 2;
    EXPECT_NEAR(middle, scene->reelsCentreX(), controls::layout::kMaxOffCentre + 0.5f);
    if (px >= controls::layout::kArtBleed) {
        EXPECT_FLOAT_EQ(scene->bottomBar().scale, 1) << "full size on 16:9";
    }
    // The Double and Triple buttons stand over the bet box.
    const qe::RectF bet = box(controls->betGroup);
    const qe::RectF dbl = box(controls->doubleBtn), tpl = box(controls->tripleBtn);
    EXPECT_NEAR((dbl.x + tpl.x + tpl.w) / 2, bet.x + bet.w / 2, 1);
}

// The rail under the reels is drawn behind every control: taking it away changes no pixel of
// the inner part of the spin button, the boxes or the top-bar buttons (their rims may let what
// lies behind shine through).
TEST_P(BottomBarLayout, TheRailCoversNothingThePlayerTouches) {
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    advance(3000);
    qe::DisplayObject* rail = scene->rail();
    ASSERT_NE(rail, nullptr);
    auto controlsOnly = members();
    controlsOnly.emplace_back("map", controls->mapButton);
    controlsOnly.emplace_back("volume", controls->volumeOn->isVisible ? controls->volumeOn : controls->volumeOff);
    auto sample = [&](const SDL_Surface* frame, const qe::RectF& b) {
        std::vector<qe::Color> out;
        for (int y = static_cast<int>(b.y + b.h * 0.1f); y < static_cast<int>(b.y + b.h * 0.9f); ++y)
            for (int x = static_cast<int>(b.x + b.w * 0.25f); x < static_cast<int>(b.x + b.w * 0.75f); ++x)
                out.push_back(pixelOf(frame, x, y));
        return out;
    };
    const qe::SurfacePtr before = grabFrame();
    rail->isVisible = false;
    const qe::SurfacePtr after = grabFrame();
    for (const auto& [name, o] : controlsOnly) {
        const auto with = sample(before.get(), box(o)), without = sample(after.get(), box(o));
        ASSERT_EQ(with.size(), without.size());
        int differing = 0;
        for (size_t i = 0; i < with.size(); ++i)
            differing += with[i].r != without[i].r || with[i].g != without[i].g || with[i].b != without[i].b;
        EXPECT_EQ(differing, 0) << name << " has pixels of the rail drawn over it";
    }
    // The rail itself still shows somewhere.
    int railPixels = 0;
    for (int x = -static_cast<int>(bleed); x < 480 + static_cast<int>(bleed); ++x) {
        const qe::Color a = pixelOf(before.get(), x, 273), b = pixelOf(after.get(), x, 273);
        railPixels += a.r != b.r || a.g != b.g || a.b != b.b;
    }
    EXPECT_GT(railPixels, 0);
}

std::string bleedName(const ::testing::TestParamInfo<float>& info) {
    return "bleed" + std::to_string(static_cast<int>(info.param));
}

// 0: 3:2 and 4:3 (letterboxed, no bleed); 22: between; 44: 16:9 (568 points).
INSTANTIATE_TEST_SUITE_P(EveryWidth, BottomBarLayout, ::testing::Values(0.f, 22.f, 44.f), bleedName);

}  // namespace
}  // namespace game::slot::test
