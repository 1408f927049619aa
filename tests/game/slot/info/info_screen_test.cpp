// The machine info screen: the "i" button and the key I open it over the slot scene, it takes
// every key and touch while open (a space spins nothing), the pages change by tab and arrow
// keys, Escape, I, the close button and a touch beside the panel close it; and its words and
// numbers come from the definition and the build's figures, which a record may lack.
#include "game/slot/info/info_screen.h"
#include "game/slot/info/info_text.h"
#include "game/slot_rules/slot_definition.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

using InfoScreenTest = ControlsFixture;

// Finds the screen by its dynamic type among the direct children of the content group and returns
// the first match. The result is null when there is none, so callers assert on it before use.
info::InfoScreen* infoOf(SlotScene& scene) {
    for (int k = 0; k < scene.layers().contentGroup->numChildren(); ++k)
        if (auto* s = dynamic_cast<info::InfoScreen*>(scene.layers().contentGroup->child(k))) return s;
    return nullptr;
}

TEST_F(InfoScreenTest, KeysOpenPageAndCloseItAndNothingBelowTakesThem) {
    ASSERT_TRUE(open());
    info::InfoScreen* info = infoOf(*scene);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isOpen());
    keyTap("i");
    ASSERT_TRUE(info->isOpen());
    EXPECT_EQ(info->page(), 0);
    keyTap("space");
    advance(500);
    EXPECT_TRUE(spinsAt.empty()) << "a space under the info screen spun the reels";
    EXPECT_FALSE(scene->spin().spinInProgress);
    keyTap("right");
    EXPECT_EQ(info->page(), 1);
    keyTap("right");
    keyTap("right");
    // There are three pages, 0 to 2: two more steps right from page 1 pass 2 and come back to 0,
    // and a step left from 0 lands on 2.
    EXPECT_EQ(info->page(), 0) << "the pages go round";
    keyTap("left");
    EXPECT_EQ(info->page(), 2);
    keyTap("escape");
    EXPECT_FALSE(info->isOpen());
    EXPECT_EQ(app->scenes().currentName(), "slot") << "Escape closed the screen, not the machine";
    keyTap("i");
    ASSERT_TRUE(info->isOpen());
    keyTap("i");
    EXPECT_FALSE(info->isOpen());
    keyTap("space");
    advance(300);
    // Exactly one spin in the whole test also shows that the earlier space was dropped, not kept
    // until the screen closed.
    EXPECT_EQ(spinsAt.size(), 1u) << "with the screen closed the space spins again";
}

TEST_F(InfoScreenTest, TheButtonOpensItAndTheCloseButtonOrATouchBesideThePanelCloseIt) {
    ASSERT_TRUE(open());
    info::InfoScreen* info = infoOf(*scene);
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->numChildren(), 0);
    // The press and the release each get a frame of their own, so the screen sees them one after
    // the other as a real tap.
    auto touchAt = [&](float x, float y) {
        app->input().queueTouch(qe::TouchPhase::Began, x, y);
        frames(1);
        app->input().queueTouch(qe::TouchPhase::Ended, x, y);
        frames(1);
    };
    // Relies on the button being the screen's first child; a child added in front of it would move
    // the taps below elsewhere.
    const qe::DisplayObject* button = info->child(0);
    float x = 0, y = 0;
    centre(button, x, y);
    EXPECT_LT(y, 30) << "the button stands in the top bar";
    touchAt(x, y);
    ASSERT_TRUE(info->isOpen());
    touchAt(240 + 112, 60);  // the third tab
    // One touch goes from page 0 straight to page 2, which arrow keys would reach only step by
    // step.
    EXPECT_EQ(info->page(), 2);
    touchAt(240, 200);  // on the panel: nothing
    EXPECT_TRUE(info->isOpen());
    touchAt(446, 30);  // the close button
    EXPECT_FALSE(info->isOpen());
    touchAt(x, y);
    ASSERT_TRUE(info->isOpen());
    touchAt(4, 300);  // beside the panel
    EXPECT_FALSE(info->isOpen());
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(InfoScreenTest, PaysAreTheTablesAtTheBetAndSpecialSymbolsAreExplained) {
    ASSERT_TRUE(openScene());
    const auto& d = scene->definition();
    const double bet = 30;
    const auto list = info::symbolPays(d, bet, 7);
    ASSERT_FALSE(list.empty());
    bool special = false, paying = false;
    for (const auto& s : list) {
        const auto& sym = d.symbol(s.position);
        for (const auto& [count, coins] : s.pays) {
            // Each listed pay is traced back to the machine's table by symbol and count. The table
            // holds multiples of the bet, so an entry of 2 would be shown as 60 coins at this bet
            // of 30. The lookup must succeed before its value is read.
            const auto it = d.pays.find(slot_rules::payKey(sym.index, count));
            ASSERT_NE(it, d.pays.end());
            EXPECT_DOUBLE_EQ(coins, it->second * bet) << sym.filename << " x" << count;
        }
        if (s.kind == slot_rules::SymbolKind::Ordinary) {
            EXPECT_TRUE(s.note.empty());
            EXPECT_FALSE(s.pays.empty());
            paying = true;
        } else {
            EXPECT_FALSE(s.note.empty()) << sym.filename << " is not explained";
            // A wild needs a note too but doesn't count as special, so the definition must list
            // some other symbol that isn't ordinary.
            special = special || s.kind != slot_rules::SymbolKind::Wild;
        }
    }
    // Without these two flags the loop would also pass on a list lacking one of the kinds, its
    // checks never having run.
    EXPECT_TRUE(paying);
    EXPECT_TRUE(special);
    EXPECT_FALSE(info::featureText(d, bet).empty());
}

TEST(InfoText, FiguresComeFromTheRecordAndTheirAbsenceIsSaidPlainly) {
    struct Case {
        const char* name;
        nlohmann::json entry;
        bool shown;
    };
    const nlohmann::json good = {{"returnLow", 0.912}, {"returnHigh", 0.946}, {"lowLevel", 1}, {"highLevel", 22},
                                 {"halfWidth", 0.005}, {"hitFrequency", 0.4447}, {"featureEvery", 160}};
    // One bad value hides the whole record, not just its own figure. The hit frequency is a
    // fraction, so 44 is refused where 0.44 would do, and a low return of 0.95 above a high one of
    // 0.9 is refused as well.
    const Case cases[] = {
        {"complete", {{"measuredMath", good}}, true},
        {"absent", nlohmann::json::object(), false},
        {"not an object", {{"measuredMath", 3}}, false},
        {"return as text", {{"measuredMath", {{"returnLow", "0.9"}, {"returnHigh", 0.95}, {"hitFrequency", 0.4}}}}, false},
        {"hit frequency over one", {{"measuredMath", {{"returnLow", 0.9}, {"returnHigh", 0.95}, {"hitFrequency", 44}}}}, false},
        {"returns reversed", {{"measuredMath", {{"returnLow", 0.95}, {"returnHigh", 0.9}, {"hitFrequency", 0.4}}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = info::measuredFigures(c.entry);
        EXPECT_EQ(f.has_value(), c.shown);
        const auto lines = info::figuresText(f);
        // Even without figures there must be a line to show, and lines[0] is read in both
        // branches.
        ASSERT_FALSE(lines.empty());
        if (c.shown) {
            EXPECT_NE(lines[0].find("91.2 %"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("94.6 %"), std::string::npos) << lines[0];
            // Fractions are shown as percentages with one decimal: 0.4447 becomes 44.47 and is
            // rounded to 44.5.
            EXPECT_NE(lines[1].find("44.5 %"), std::string::npos) << lines[1];
            EXPECT_NE(lines[1].find("160"), std::string::npos) << lines[1];
        } else {
            EXPECT_NE(lines[0].find("not measured"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace game::slot::test
