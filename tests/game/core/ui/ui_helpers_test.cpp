// Alerts, strings and lists, shake, the level bar and the text pictures of `creator`.
#include <map>
#include <random>

#include "engine/display/factory.h"
#include "game/core/anim/shake.h"
#include "game/core/levels/fill_bar.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/pictures.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"
#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;

// Runs the UI helpers on a real stage and reads back what they leave there: positions, scales,
// texts and child order. Alerts work the other way round: the fixture stands in for the dialog
// box, so an alert that is shown becomes an entry in `shown`, and a test answers it by calling the
// stored `click` with a button number. That call goes back through the alerts, which tell the
// listener and free the key. Shakes and tweens are driven by `advance`, so the milliseconds in a
// test and the order of its calls belong together.
struct Shown {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> click;
};

struct UiHelpers : game::test::CoreServices {
    std::vector<Shown> shown;
    void SetUp() override {
        CoreServices::SetUp();
        // The click function is moved into the entry and so outlives the call that showed the
        // alert. The test decides when the box is answered and with which button.
        dialog = [this](const std::string& t, const std::string& m, const std::vector<std::string>& b,
                             std::function<void(int)> click) { shown.push_back({t, m, b, std::move(click)}); };
    }
};

TEST_F(UiHelpers, AlertsAreNotStackedAndAnotherMessageGetsTheOneKey) {
    int clicked = 0;
    EXPECT_EQ(ctx().alerts.showAlert("Network Error", "No connection", {"OK"}, [&](const creator::AlertEvent& e) { clicked = e.index; }),
              "networkerror");
    // The caller still gets the key of the open alert, but no second box appears: `shown` stays at
    // one.
    EXPECT_EQ(ctx().alerts.showAlert("Network Error", "No connection", {"OK"}), "networkerror");
    EXPECT_EQ(shown.size(), 1u);
    // Same title, other message: the key "networkerror" is taken, so the new alert gets a "1" in
    // front of it.
    EXPECT_EQ(ctx().alerts.showAlert("Network Error", "Timed out", {"OK", "Retry"}), "1networkerror");
    // The buttons differ from the call before and it still counts as identical, so title and
    // message decide here.
    EXPECT_EQ(ctx().alerts.showAlert("Network Error", "Timed out"), "1networkerror");  // identical again
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(ctx().alerts.nalerts().size(), 2u);

    // Answering passes the button number to the listener of the first call and takes the key out
    // of `nalerts`. Without that removal the same alert could not be shown again below.
    shown[0].click(1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(ctx().alerts.nalerts().count("networkerror"), 0u);
    EXPECT_EQ(ctx().alerts.showAlert("Network Error", "No connection", {"OK"}), "networkerror");  // shown again
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(UiHelpers, IndentStringGroupsFromTheRight) {
    const std::map<double, std::string> cases = {
        {0, "0"}, {100, "100"}, {800, "800"}, {1000, "1.000"}, {123456, "123.456"}, {1234567, "1.234.567"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(creator::indentString(value), text) << value;
    // Separator and group size can be chosen. Pairs are cut from the right, 67, 45, 23, and the
    // odd digit 1 is left in front.
    EXPECT_EQ(creator::indentString("1234567", ",", 2), "1,23,45,67");
}

TEST_F(UiHelpers, ShuffleIsAUniformPermutationFromTheSeed) {
    // A fixed seed makes the counts the same on each run, so the tolerance below can't fail now
    // and then.
    std::mt19937_64 rng(42);
    std::vector<int> counts(4, 0);  // how often 0 lands in each place
    for (int i = 0; i < 40000; ++i) {
        std::vector<int> v = {0, 1, 2, 3};
        creator::shuffle(v, rng);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        // Sorting must give back 0 to 3: nothing lost, nothing doubled.
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
        ++counts[static_cast<std::size_t>(std::find(v.begin(), v.end(), 0) - v.begin())];
    }
    // 40000 shuffles over 4 places give 10000 for each. The standard deviation is about 87, so 500
    // leaves room for chance but not for a biased shuffle.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    std::mt19937_64 a(7), b(7);
    std::vector<int> x = {1, 2, 3, 4, 5}, y = x;
    // Two generators with the same seed must give the same order, so the result depends on nothing
    // but the input and the generator.
    EXPECT_EQ(creator::shuffle(x, a), creator::shuffle(y, b));
    EXPECT_EQ(creator::reverseTable(std::vector<int>{1, 2, 3}), (std::vector<int>{3, 2, 1}));
}

TEST_F(UiHelpers, ShakeAgainReturnsToTheStartAndDropsTheFirstCompletion) {
    qe::Rect* scene = qe::newRect(stage, 100, 100, 10, 10);
    const float x0 = scene->x, y0 = scene->y;
    bool firstDone = false, secondDone = false;
    ctx().shakes.shake(scene, [&] { firstDone = true; });
    advance(15);
    EXPECT_NEAR(scene->x, x0 + 1, 1e-4);  // halfway to +2
    // Started while the scene is 1 off its place. The scene must first go back to x0, or the
    // displaced position would become the new resting place.
    ctx().shakes.shake(scene, [&] { secondDone = true; });
    EXPECT_FLOAT_EQ(scene->x, x0);
    EXPECT_FLOAT_EQ(scene->y, y0);
    // A shake takes up to 17 * 150 = 2550 ms. This stops 2534 ms after the restart, one short of
    // 2550 counted from the first shake; the 20 ms that follow make 2554 from the restart, past
    // the end of both.
    advance(17 * 150 - 15 - 1);
    EXPECT_FALSE(secondDone);
    advance(20);
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(firstDone);
    EXPECT_FLOAT_EQ(scene->x, x0);
    EXPECT_FLOAT_EQ(scene->y, y0);
    EXPECT_FALSE(ctx().shakes.isShaking(scene));
}

TEST_F(UiHelpers, LevelBarShowsTheLevelShareAndBlocksAtTheEnd) {
    globals().nextLevel.prevRubies = 200;
    globals().nextLevel.nextRubies = 600;
    qe::Image* frame = qe::newImageAt(stage, "levelbar.png", 10, 5, 150, 50);
    int completions = 0, blocks = 0;
    auto bar = creator::makeFillBar(ctx(), frame, [&](qe::Rect*) { ++completions; });
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->rect()->x, 38);
    EXPECT_FLOAT_EQ(bar->rect()->y, 27);
    EXPECT_FLOAT_EQ(bar->rect()->height, 26);
    EXPECT_FLOAT_EQ(bar->rect()->xScale, creator::FillBar::kMinScale);
    ctx().bus.addRuntimeListener("greenLayer_makePreventTouch", [&](creator::Event&) { ++blocks; });

    globals().appdata.rubys = 200;
    bar->update(200);
    // The level spans 200 to 600 rubies. 401 is 600 - 200 + 1 and the 1 above it is 200 - 200 + 1,
    // so the scale is above zero even at the very start of a level.
    EXPECT_FLOAT_EQ(bar->rect()->xScale, 1.0f / 401);
    // Without "animate" the completion is called inside `update` itself.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(blocks, 0);

    globals().appdata.rubys = 650;
    // 650 is beyond the 600 of the level: the scale ends at 1, not above. The touch block is sent
    // at once, the completion only when the bar has arrived.
    bar->update(650, "animate");
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(completions, 1);  // after the tween
    advance(175);
    EXPECT_GT(bar->rect()->xScale, 0.3f);
    advance(175);
    EXPECT_FLOAT_EQ(bar->rect()->xScale, 1);
    EXPECT_EQ(completions, 2);
    bar->resetScale();
    EXPECT_FLOAT_EQ(bar->rect()->xScale, creator::FillBar::kMinScale);
}

TEST_F(UiHelpers, StrokeTextHasItsCopiesAroundTheFill) {
    // 5 and 9 are taken as given; 7 is not an offered number and falls back to 5.
    for (int copies : {5, 9, 7}) {
        auto* t = creator::newStrokeText(stage, "1.000", 50, 60, "CenturyGothic-Bold", 14,
                                         qe::Color{255, 255, 0, 255}, qe::Color{0, 0, 0, 255}, 0.5f, copies);
        const std::size_t n = copies == 9 ? 9 : 5;
        ASSERT_EQ(t->texts.size(), n);
        EXPECT_EQ(t->child(t->numChildren() - 1), t->texts[0]);  // fill in front
        EXPECT_FLOAT_EQ(t->texts[0]->x, 50);
        // The stroke copies lie a whole unit away from the fill, at 49 and 61 around (50, 60),
        // although the width passed is 0.5.
        EXPECT_FLOAT_EQ(t->texts[1]->x, 49);
        EXPECT_FLOAT_EQ(t->texts[4]->y, 61);
        t->setText("2.000");
        for (auto* copy : t->texts) EXPECT_EQ(copy->text(), "2.000");
        // The text goes to all the copies, the fill colour to the first alone; the stroke must
        // stay black.
        t->setFillColor(qe::Color{1, 2, 3, 255});
        EXPECT_EQ(t->texts[0]->fill().color, (qe::Color{1, 2, 3, 255}));
        EXPECT_EQ(t->texts[1]->fill().color, (qe::Color{0, 0, 0, 255}));
    }
    EXPECT_EQ(creator::fontPath("NoSuchFace"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

TEST_F(UiHelpers, RubyValueIsKeptWithinItsWidth) {
    globals().rubysWorth = 7;
    auto* ruby = creator::makeRubyPic(stage, (folder / "ruby.png").string(), 60, 60, "7");
    EXPECT_FLOAT_EQ(ruby->value->xScale, 1);
    // The worth of one ruby times the count: 7 * 3 = 21.
    ruby->updateValue(globals().rubysWorth, 3);
    EXPECT_EQ(ruby->value->text, "21");
    // Fifteen digits are wider than the limit, so the text is scaled down rather than cut.
    ruby->setValue("123456789012345");
    EXPECT_LT(ruby->value->xScale, 1);
    // The widest copy, once scaled, must just fill the allowed width; a smaller result would mean
    // the text was shrunk too far.
    float widest = 0;
    for (auto* t : ruby->value->texts) widest = std::max(widest, t->width());
    EXPECT_NEAR(widest * ruby->value->xScale, creator::RubyPic::kMaxTextWidth, 0.01);
}

TEST_F(UiHelpers, DeleteClearsTheReferenceAndBlockerCoversTheScreen) {
    qe::Rect* r = qe::newRect(stage, 0, 0, 5, 5);
    // Takes the pointer by reference and sets it to null, so no dangling pointer stays with the
    // caller.
    creator::deleteObject(r);
    EXPECT_EQ(r, nullptr);
    creator::deleteObject(r);  // nothing: no crash
    qe::Rect* blocker = creator::makePreventTouch(ctx().screen);
    ASSERT_NE(blocker, nullptr);
    // The blocker is wider than the 480 of the content by the margin `px` on both sides.
    EXPECT_FLOAT_EQ(blocker->width, 480 + 2 * globals().px);
    EXPECT_EQ(stage.child(stage.numChildren() - 1), blocker);
    // One unit inside the left margin, left of x = 0: touches there must meet the blocker first
    // too.
    EXPECT_EQ(input.hitTest(-globals().px + 1, 1).front(), blocker);
    qe::Sprite* spinner = creator::makeSprite(stage, 240, 160);
    EXPECT_EQ(spinner->sequence(), "loading");
    EXPECT_TRUE(spinner->isPlaying());
}

}  // namespace
