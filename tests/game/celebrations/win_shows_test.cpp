// The big win, epic win and five in a row: voices by the rule, effects on their beats, pictures
// and glass, the dollar shower and the shake of the machine; frames drawn headless.
#include "game/celebrations/win_shows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/render/software_renderer.h"
#include "game/core/anim/shake.h"
#include "tests/game/celebrations/show_fixture.h"

namespace {

using namespace game;
using game::test::ShowFixture;

const std::set<std::string> kEpicVoices = {"voice_reallyGood", "voice_ohYes", "voice_wow", "voice_brilliant"};
const std::set<std::string> kBigVoices = {"voice_bigWin", "voice_nice", "voice_wellDone", "voice_great"};

TEST(WinVoice, CrazyFromTwoHundredFiftyAboveTheEpicThresholdOthersEvenly) {
    std::mt19937_64 rng(7);
    struct Case {
        const char* kind;
        double winSize;
        const std::set<std::string>* voices;  // nullptr: always "voice_thisIsCrazy"
    };
    const Case cases[] = {{"epicWin", 249, &kEpicVoices}, {"epicWin", 249.99, &kEpicVoices},
                          {"epicWin", 0, &kEpicVoices},   {"epicWin", 250, nullptr},
                          {"epicWin", 100000, nullptr},   {"bigWin", 250, &kBigVoices},
                          {"bigWin", 0, &kBigVoices}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.winSize));
        std::map<std::string, int> drawn;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) ++drawn[specWin::chooseWinVoice(c.kind, c.winSize, rng)];
        if (!c.voices) {
            EXPECT_EQ(drawn, (std::map<std::string, int>{{"voice_thisIsCrazy", draws}}));
            continue;
        }
        ASSERT_EQ(drawn.size(), 4u);
        for (const auto& [voice, n] : drawn) {
            EXPECT_TRUE(c.voices->count(voice)) << voice;
            EXPECT_NEAR(n, draws / 4, 150) << voice;  // ~6 standard deviations
        }
    }
}

using WinShows = ShowFixture;

std::string playingOf(const ShowFixture& f, const std::set<std::string>& keys) {
    std::string found;
    for (const auto& k : keys)
        if (f.playing(k)) found += (found.empty() ? "" : ",") + k;
    return found;
}

TEST_F(WinShows, EpicWinVoiceAtTwoFortyNineAndTwoFifty) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        for (double winSize : {249.0, 250.0}) {
            SCOPED_TRACE(std::to_string(seed) + " / " + std::to_string(winSize));
            ctx().rng.seed(seed);
            ctx().sounds.stopAllSounds();
            start("epicWin", winSize);
            const std::string voice = playingOf(*this, kEpicVoices);
            if (winSize >= 250) {
                EXPECT_TRUE(playing("voice_thisIsCrazy"));
                EXPECT_EQ(voice, "");
            } else {
                EXPECT_FALSE(playing("voice_thisIsCrazy"));
                EXPECT_EQ(kEpicVoices.count(voice), 1u) << voice;  // exactly one of the four
            }
            advanceTo(now() + 7000);
        }
    }
    EXPECT_EQ(count("animationComplete"), 12);
}

TEST_F(WinShows, BigWinSoundsAndPicturesOnTheirBeats) {
    start("bigWin", 500);
    EXPECT_EQ(kBigVoices.count(playingOf(*this, kBigVoices)), 1u);
    EXPECT_FALSE(playing("voice_thisIsCrazy"));
    EXPECT_FALSE(playing("specwin1") || playing("specwin2"));
    advanceTo(190);
    EXPECT_FALSE(playing("specwin1") || playing("specwin2"));
    advanceTo(220);
    EXPECT_TRUE(playing("specwin1") != playing("specwin2"));

    // The picture appears at 250 ms at scale 4 and lands at 550 ms.
    ASSERT_EQ(activeSpecWinGroup, "bigWin");
    qe::Group* group = static_cast<qe::Group*>(view->child(view->numChildren() - 1));
    auto* back = static_cast<qe::Group*>(group->child(0));
    auto* front = static_cast<qe::Group*>(group->child(1));
    EXPECT_EQ(front->numChildren(), 1);  // only the blocker so far
    advanceTo(270);
    ASSERT_EQ(front->numChildren(), 2);
    auto* title = dynamic_cast<qe::Image*>(front->child(1));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isPlaceholder());
    EXPECT_EQ(title->width, 221);
    EXPECT_EQ(title->height, 232);
    EXPECT_GT(title->xScale, 3.5f);
    EXPECT_EQ(back->numChildren(), 0);
    EXPECT_FALSE(ctx().shakes.isShaking(view));

    advanceTo(580);
    EXPECT_FLOAT_EQ(title->xScale, 1);
    EXPECT_TRUE(playing("broken_glass"));
    EXPECT_TRUE(playing("earthquake"));
    EXPECT_TRUE(ctx().shakes.isShaking(view));
    ASSERT_GE(back->numChildren(), 1 + 80);
    EXPECT_LE(back->numChildren(), 1 + 110);
    auto* glass = dynamic_cast<qe::Image*>(back->child(0));
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->width, 568);
    EXPECT_EQ(glass->x, 240);
    EXPECT_EQ(glass->y, 160);

    // The swosh 3 s after landing, then it blows up and fades with the glass.
    advanceTo(3540);
    EXPECT_FALSE(playing("swosh"));
    EXPECT_EQ(back->numChildren(), 1);  // every note has landed and gone
    EXPECT_FALSE(ctx().shakes.isShaking(view));
    EXPECT_EQ(view->x, 0);
    EXPECT_EQ(view->y, 0);
    advanceTo(3700);
    EXPECT_TRUE(playing("swosh"));
    EXPECT_GT(title->xScale, 1.2f);
    EXPECT_LT(title->alpha, 1.0f);
    EXPECT_LT(glass->alpha, 1.0f);
}

TEST_F(WinShows, FiveInARowSlidesThroughWithDollarsAndNoShake) {
    const float px = globals().px;
    start("fiveInARow");
    EXPECT_TRUE(playing("swosh"));
    EXPECT_TRUE(playing("voice_fiveOfAKind"));
    EXPECT_FALSE(playing("fiveOfAKind"));
    qe::Group* group = static_cast<qe::Group*>(view->child(view->numChildren() - 1));
    auto* back = static_cast<qe::Group*>(group->child(0));
    auto* front = static_cast<qe::Group*>(group->child(1));
    ASSERT_EQ(front->numChildren(), 2);
    auto* title = dynamic_cast<qe::Image*>(front->child(1));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isPlaceholder());
    EXPECT_FLOAT_EQ(title->x, -px - 211.f / 2);
    EXPECT_FLOAT_EQ(title->y, 160);
    advanceTo(120);
    EXPECT_TRUE(playing("fiveOfAKind"));
    EXPECT_GT(title->x, -px - 211.f / 2);
    EXPECT_LT(title->x, 240);
    EXPECT_EQ(back->numChildren(), 0);

    advanceTo(320);
    EXPECT_FLOAT_EQ(title->x, 240);
    EXPECT_GE(back->numChildren(), 80);
    EXPECT_LE(back->numChildren(), 110);
    for (double t = 320; t < 3300; t += 250) {
        advanceTo(t);
        EXPECT_FALSE(ctx().shakes.isShaking(view));
        EXPECT_EQ(view->x, 0);
    }
    advanceTo(3280);
    EXPECT_FLOAT_EQ(title->x, 240);
    advanceTo(3600 - 20);
    EXPECT_GT(title->x, 240 + 200);
    advanceTo(3700);
    EXPECT_EQ(count("animationComplete"), 1);
}

// Frames of every show at its main moments. The picture must change the frame while it is up
// and the machine must look as before once the show is over. With QUELLARO_SHOTS_DIR set, the
// frames are kept there as PNG for a person to look at.
TEST_F(WinShows, HeadlessFramesOfEachShow) {
    const char* keep = std::getenv("QUELLARO_SHOTS_DIR");
    auto frameDiff = [&](const std::string& name) {
        app->drawFrame();
        qe::SurfacePtr frame = app->renderer().readFrame();
        EXPECT_TRUE(frame);
        if (!frame) return 0.0;
        if (keep) qe::savePng(frame.get(), std::string(keep) + "/" + name + ".png");
        int differ = 0;
        for (int y = 0; y < frame->h; y += 2)
            for (int x = 0; x < frame->w; x += 2)
                if (!qe::test::near(qe::test::pixel(frame.get(), x, y), kMachineColour, 12)) ++differ;
        return differ / double((frame->w / 2) * (frame->h / 2));
    };
    struct Moment {
        double ms;
        double minShare, maxShare;  // share of the frame that isn't the machine's colour
    };
    const std::map<std::string, std::vector<Moment>> shows = {
        {"bigWin", {{400, 0.2, 1}, {900, 0.3, 1}, {2500, 0.2, 1}, {4000, 0, 0.05}}},
        {"epicWin", {{400, 0.2, 1}, {900, 0.3, 1}, {2500, 0.2, 1}, {4000, 0, 0.05}}},
        {"fiveInARow", {{150, 0.02, 1}, {900, 0.1, 1}, {3400, 0.01, 1}, {3800, 0, 0.05}}},
    };
    for (const auto& [kind, moments] : shows) {
        SCOPED_TRACE(kind);
        const double t0 = now();
        start(kind, 300);
        for (const Moment& m : moments) {
            advanceTo(t0 + m.ms);
            const double share = frameDiff(kind + "-" + std::to_string(static_cast<int>(m.ms)));
            EXPECT_GE(share, m.minShare) << m.ms;
            EXPECT_LE(share, m.maxShare) << m.ms;
        }
        advanceTo(now() + 1000);
    }
}

}  // namespace

namespace {

// Reduced motion: the machine stays still (for the same time), a tenth of the dollars fall,
// and the show draws the same random numbers, so a seed replays the same spins either way.
TEST_F(WinShows, ReducedMotionThinsTheDollarsAndStillsTheShakeWithTheSameDraws) {
    std::vector<std::uint64_t> nextDraw;
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ctx().preferences.reducedMotion = reduced;
        ctx().applyPreferences();
        ctx().rng.seed(11);
        const double t0 = now();
        start("bigWin", 500);
        qe::Group* group = static_cast<qe::Group*>(view->child(view->numChildren() - 1));
        auto* back = static_cast<qe::Group*>(group->child(0));
        advanceTo(t0 + 600);
        EXPECT_TRUE(ctx().shakes.isShaking(view));
        const int dollars = back->numChildren() - 1;  // beside the glass
        if (reduced) {
            EXPECT_GE(dollars, 8);
            EXPECT_LE(dollars, 11);
        } else {
            EXPECT_GE(dollars, 80);
        }
        float moved = 0;
        for (int i = 0; i < 100; ++i) {
            advanceTo(now() + 20);
            moved = std::max({moved, std::abs(view->x), std::abs(view->y)});
        }
        EXPECT_EQ(moved > 0, !reduced);
        advanceTo(t0 + 7000);
        EXPECT_FALSE(ctx().shakes.isShaking(view));
        nextDraw.push_back(ctx().rng());
    }
    EXPECT_EQ(nextDraw[0], nextDraw[1]);
    EXPECT_EQ(count("animationComplete"), 2);
}

}  // namespace

namespace {

// Every text below `object`, in drawing order.
void collectTexts(qe::DisplayObject* object, std::vector<qe::Text*>& out) {
    if (auto* t = dynamic_cast<qe::Text*>(object)) out.push_back(t);
    if (auto* g = dynamic_cast<qe::Group*>(object))
        for (int i = 0; i < g->numChildren(); ++i) collectTexts(g->child(i), out);
}

double figure(const std::string& text) {
    std::string digits;
    for (char ch : text)
        if (ch != '.') digits += ch;
    return std::stod(digits);
}

// Big and epic wins count the coins won up under the badge once it has landed: large gold
// digits with a dark outline on a banner across the badge's foot, rising to the exact amount,
// going with the badge. Without coins to show there is no banner.
TEST_F(WinShows, BigAndEpicWinsCountTheWinUpInOutlinedDigitsUnderTheBadge) {
    // Gold digits and their dark edge in the banner's middle, in a drawn frame.
    auto digitPixels = [&]() {
        app->drawFrame();
        qe::SurfacePtr frame = app->renderer().readFrame();
        EXPECT_TRUE(frame);
        std::pair<int, int> goldAndEdge{0, 0};
        if (!frame) return goldAndEdge;
        const double k = frame->w / 480.0;
        for (int y = static_cast<int>(250 * k); y < static_cast<int>(274 * k); ++y)
            for (int x = static_cast<int>(200 * k); x < static_cast<int>(280 * k); ++x) {
                const qe::Color p = qe::test::pixel(frame.get(), x, y);
                goldAndEdge.first += p.r > 220 && p.g > 140 && p.b < 130;
                goldAndEdge.second += p.r < 100 && p.g < 60 && p.b < 30;
            }
        const int all = static_cast<int>(24 * k) * static_cast<int>(80 * k);
        EXPECT_GT(all, 0);
        return goldAndEdge;
    };
    for (const char* kind : {"bigWin", "epicWin"}) {
        SCOPED_TRACE(kind);
        std::map<double, std::pair<int, int>> pixelsByWin;
        for (double win : {1500.0, 0.0}) {
            winAmount = win;
            const double t0 = now();
            start(kind, 300);
            qe::Group* group = static_cast<qe::Group*>(view->child(view->numChildren() - 1));
            auto* front = static_cast<qe::Group*>(group->child(1));
            advanceTo(t0 + 500);
            EXPECT_EQ(front->numChildren(), 2);  // the badge is still dropping in
            advanceTo(t0 + 600);
            if (win == 0) {
                EXPECT_EQ(front->numChildren(), 2);
            } else {
                ASSERT_EQ(front->numChildren(), 3);
                std::vector<qe::Text*> texts;
                collectTexts(front->child(2), texts);
                ASSERT_GE(texts.size(), 9u);  // the face and its outline
                const qe::Text* face = texts.back();
                EXPECT_GE(face->size(), 36);
                std::vector<double> seen;
                for (double t = t0 + 600; t <= t0 + 2500; t += 100) {
                    advanceTo(t);
                    seen.push_back(figure(face->text()));
                    for (const qe::Text* copy : texts) EXPECT_EQ(copy->text(), face->text());
                }
                EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
                EXPECT_LT(seen.front(), 500);
                EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double v) { return v > 500 && v < 1500; }));
                EXPECT_EQ(face->text(), "1.500");  // the win box's grouping
            }
            advanceTo(t0 + 2600);
            pixelsByWin[win] = digitPixels();
            advanceTo(t0 + 3700);  // blowing up and fading
            if (win > 0) {
                EXPECT_LT(front->child(2)->alpha, 1.0f);
            }
            advanceTo(t0 + 4500);
        }
        const auto& [gold, edge] = pixelsByWin[1500];
        const int area = 24 * 80;
        EXPECT_GT(gold, area / 10);
        EXPECT_GT(edge, area / 20);
        EXPECT_GT(edge, 3 * pixelsByWin[0].second + 10);
    }
    EXPECT_EQ(count("animationComplete"), 4);
}

// A long amount shrinks to fit its banner instead of running over its ends.
TEST_F(WinShows, ALongWinAmountStaysOnItsBanner) {
    winAmount = 123456789;
    start("epicWin", 300);
    qe::Group* group = static_cast<qe::Group*>(view->child(view->numChildren() - 1));
    auto* front = static_cast<qe::Group*>(group->child(1));
    advanceTo(2600);
    ASSERT_EQ(front->numChildren(), 3);
    auto* amount = dynamic_cast<qe::Group*>(front->child(2));
    ASSERT_NE(amount, nullptr);
    std::vector<qe::Text*> texts;
    collectTexts(amount, texts);
    ASSERT_FALSE(texts.empty());
    const qe::Text* face = texts.back();
    EXPECT_EQ(face->text(), "123.456.789");
    qe::RectF banner{};
    ASSERT_TRUE(amount->child(0)->localBounds(banner));
    const qe::Group* digits = face->parent();
    ASSERT_NE(digits, nullptr);
    const float shownWidth = face->width() * digits->xScale;
    EXPECT_LT(shownWidth, banner.w - 16);
    EXPECT_GT(shownWidth, banner.w / 2);
    advanceTo(5000);
}

}  // namespace
