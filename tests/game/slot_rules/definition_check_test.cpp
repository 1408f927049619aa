/*
 * Pins down which machine entries checkDefinition and loadDefinition refuse, and how the refusals
 * are worded. The tests start from the parsed Paris fixture, edit a copy of it and pass that on:
 * checkDefinition returns the list of messages, loadDefinition either those errors or a usable
 * definition. One test goes a step further and draws symbols from the accepted definitions and
 * evaluates the window, so a bad value that slips through shows up in the code that consumes it.
 * No state is shared between tests, and the file name rule is tested on its own at the end.
 */
#include "game/slot_rules/definition_check.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "game/slot_rules/line_evaluator.h"
#include "game/slot_rules/symbol_draw.h"
#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

using nlohmann::json;
using test::parisJson;
using test::with;
using test::without;
using test::joined;

// The tests that edit the fixture rely on this one: if the unedited entry already gave errors, a
// refusal further down would prove nothing about the edited field.
TEST(DefinitionCheck, TheFixtureIsValid) {
    const auto errors = checkDefinition(parisJson());
    EXPECT_TRUE(errors.empty()) << joined(errors);
    EXPECT_TRUE(loadDefinition(parisJson()).ok());
}

// One broken copy of the fixture per constraint, with the message it must give.
TEST(DefinitionCheck, EachBrokenConstraintIsNamed) {
    // The message is searched for inside each error, so a row may stop early. "must be between 0
    // and" leaves the upper limit out and stays valid when that limit changes.
    struct Case {
        const char* name;
        json entry;
        const char* message;
    };
    const json j = parisJson();
    // For moving wilds, oddsForWilds is a single percentage from 0 to 100, while the fixture's own
    // feature takes a pair [low, high]. Rows that test the percentage therefore start from this
    // entry, and the rows for pairs start from j.
    json movingWilds = with(j, "/modes/bonus", json{{"type", "moving wilds"}, {"spins", 5},
                                                    {"oddsForWilds", 20}, {"spinDelay", 500}});
    const json highlow = with(with(j, "/modes/bonus", json{{"type", "highlow"}}), "/modes/bonusTable/values",
                              json::array({2, 3, 5}));
    // Nested calls apply from the inside out: the type first, then values, then multipliers. Both
    // lists belong to this game, and the rows below remove or spoil one at a time.
    const json valueTimes = with(with(with(j, "/modes/bonus", json{{"type", "valuexmultiplier"}}),
                                      "/modes/bonusTable/values", json::array({1, 2})),
                                 "/modes/bonusTable/multipliers", json::array({1, 3}));
    // bustAmount is a [min, max] pair bounded by the length of values. With four balls [1, 2]
    // fits, while the rows below try [0, 2], which could draw no bust, and [1, 5], which asks for
    // more busts than balls.
    const json balls = with(with(with(j, "/modes/bonus", json{{"type", "lasvegas"}}), "/modes/bonusTable/values",
                                 json::array({1, 2, 3, 4})),
                            "/modes/bonusTable/bustAmount", json::array({1, 2}));
    // These three bases must be valid before they are broken, or a row built on them could be
    // refused for a reason other than its own change. The list holds pointers because a braced
    // list of json values would copy each entry.
    for (const json* game : {&highlow, &valueTimes, &balls})
        EXPECT_TRUE(checkDefinition(*game).empty()) << joined(checkDefinition(*game));
    // Pointers count from 0 but messages from 1, so "/lines/0/2" is reported as lines[1], column
    // 3. The layout rows rest on a row step of picsSize + spaceY = 80: limits 0 to 160 hold the
    // positions 0, 80 and 160, which matches rowsAmount 3, and 240 would add a fourth. A
    // bottomLimitDeleteImage of 250 is no multiple of 80, 160 is still inside the window, and 960
    // is a multiple but too far down. Some rows change several fields, because the rule only
    // breaks when, for instance, all three buckets lack an ordinary symbol.
    const Case cases[] = {
        {"no reference 0", with(j, "/odds/references", json::array({80, 30})), "Paris: odds.references has no 0"},
        {"reference above 99", with(j, "/odds/references/1", 100),
         "Paris: odds.references holds 100, not between 0 and 99"},
        {"reference twice", with(j, "/odds/references", json::array({0, 30, 30, 80})),
         "Paris: odds.references holds 30 twice"},
        {"reference without bucket", with(j, "/odds/references", json::array({0, 30, 80, 90})),
         "Paris: odds.values has no bucket for reference 90"},
        {"empty bucket", with(j, "/odds/values/30", json::array()), "Paris: odds.values.30 is empty"},
        {"bucket symbol outside pics", with(j, "/odds/values/0/1", 10),
         "Paris: odds.values.0 names symbol 10, outside pics 1 to 9"},
        {"bucket symbol zero", with(j, "/odds/values/80/0", 0), "Paris: odds.values.80 names symbol 0"},
        {"only special symbols drawn",
         with(with(with(j, "/odds/values/0", json::array({6})), "/odds/values/30", json::array({7, 9})),
              "/odds/values/80", json::array({8, 5})),
         "Paris: odds.values draws no ordinary one-row symbol"},
        {"forced wild in no bucket",
         with(with(movingWilds, "/odds/values/30", json::array({1, 2, 4, 9})), "/odds/values/80",
              json::array({6, 7, 8})),
         "Paris: odds.values holds no \"wild\""},
        {"missing pay key", without(j, "/pays/7.7.7.7."), "Paris: pays is missing 7.7.7.7."},
        {"missing wild's own key", without(j, "/pays/9.9.9.9.9."), "Paris: pays is missing 9.9.9.9.9."},
        {"negative pay", with(j, "/pays/1.1.1.", -5), "Paris: pays.1.1.1. -5 must be between 0 and"},
        {"spin speed does not divide a row", with(j, "/machineOptions/spinSpeed", 7),
         "Paris: machineOptions.spinSpeed 7 does not divide picsSize + spaceY = 80"},
        {"spin speed zero", with(j, "/machineOptions/spinSpeed", 0),
         "Paris: machineOptions.spinSpeed 0 does not divide"},
        {"delete limit off the rows", with(j, "/machineOptions/bottomLimitDeleteImage", 250),
         "Paris: machineOptions.bottomLimitDeleteImage 250 is not on a row position"},
        {"delete limit inside the window", with(j, "/machineOptions/bottomLimitDeleteImage", 160),
         "Paris: machineOptions.bottomLimitDeleteImage 160 must lie below the window"},
        {"delete limit too low", with(j, "/machineOptions/bottomLimitDeleteImage", 960),
         "Paris: machineOptions.bottomLimitDeleteImage 960 is too far below the window"},
        {"four columns", with(j, "/machineOptions/columnsAmount", 4), "Paris: machineOptions.columnsAmount must be 5"},
        {"zero rows", with(j, "/machineOptions/rowsAmount", 0),
         "Paris: machineOptions.rowsAmount 0 must be between 1 and 9"},
        {"huge rows", with(j, "/machineOptions/rowsAmount", 100000),
         "Paris: machineOptions.rowsAmount 100000 must be between 1 and 9"},
        {"window holds other rows", with(j, "/machineOptions/bottomYLimit", 240),
         "Paris: machineOptions.topYLimit 0 to bottomYLimit 240 holds 4 row positions, not rowsAmount 3"},
        {"limits upside down", with(j, "/machineOptions/topYLimit", 200),
         "Paris: machineOptions.topYLimit 200 lies below bottomYLimit 160"},
        {"negative cell size", with(j, "/machineOptions/picsSize", -76),
         "Paris: machineOptions.picsSize -76 must be between 1 and 320"},
        {"spin speed beyond a row", with(j, "/machineOptions/spinSpeed", "1e51"),
         "Paris: machineOptions.spinSpeed 1e+51 does not divide picsSize + spaceY = 80"},
        {"negative gap", with(j, "/machineOptions/spaceX", -1), "Paris: machineOptions.spaceX -1 must be between 0"},
        {"negative delay", with(j, "/machineOptions/stopDelay", -10),
         "Paris: machineOptions.stopDelay -10 must be between 0"},
        {"endless delay", with(j, "/machineOptions/autoSpinWinDelay", 1e12),
         "Paris: machineOptions.autoSpinWinDelay 1000000000000 must be between 0"},
        {"zero win-line period", with(j, "/machineOptions/winLinesDelay", 0),
         "Paris: machineOptions.winLinesDelay 0 must be above 0"},
        {"zero counter steps", with(j, "/machineOptions/digitsUpdateSpeed", 0),
         "Paris: machineOptions.digitsUpdateSpeed 0 must be between 1"},
        {"colour step above 255", with(j, "/machineOptions/squaresMaxIncrement", 300),
         "Paris: machineOptions.squaresMaxIncrement 300 must be between 0 and 255"},
        {"payline row below the window", with(j, "/lines/0/2", 4),
         "Paris: lines[1] has row 4 in column 3, outside 1 to rowsAmount 3"},
        {"payline row zero", with(j, "/lines/4/0", 0), "Paris: lines[5] has row 0 in column 1"},
        {"no paylines", with(j, "/lines", json::array()), "Paris: lines has 0 paylines, must have 1 to 100"},
        {"no symbols", with(with(j, "/pics", json::array()), "/odds/values", json::object()),
         "Paris: pics has 0 symbols"},
        {"symbol taller than the window", with(j, "/pics/8/size", 4),
         "Paris: pics[9].size 4 must be between 1 and rowsAmount 3"},
        {"symbol size zero", with(j, "/pics/0/size", 0), "Paris: pics[1].size 0 must be between 1"},
        {"filename with a folder", with(j, "/pics/0/filename", "../../secret"),
         "Paris: pics[1].filename \"../../secret\" is not a file name in the package"},
        {"empty filename", with(j, "/pics/1/filename", ""), "Paris: pics[2].filename \"\" is not a file name"},
        {"more frames than the sheet", with(j, "/pics/3/numFrames", 9), "Paris: pics[4].numFrames 9 must be between 1"},
        {"min bet above the ladder", with(j, "/bets/min_betLevel", 23), "Paris: bets.min_betLevel 23 must be between 1 and 22"},
        {"max below min", with(with(j, "/bets/min_betLevel", 5), "/bets/max_betLevel", 4),
         "Paris: bets.max_betLevel 4 is below min_betLevel 5"},
        {"unknown feature", with(j, "/modes/bonus/type", "free spins"),
         "Paris: modes.bonus.type \"free spins\" is not a feature of this game"},
        {"odds pair reversed", with(j, "/modes/bonus/oddsForWilds", json::array({5, 1})),
         "Paris: modes.bonus.oddsForWilds [5, 1] has its low end above its high end"},
        {"sticking wilds with a percentage", with(j, "/modes/bonus/oddsForWilds", 30),
         "Paris: modes.bonus.oddsForWilds must be a pair [low, high]"},
        {"percentage above 100", with(movingWilds, "/modes/bonus/oddsForWilds", 150),
         "Paris: modes.bonus.oddsForWilds 150 must be between 0 and 100"},
        {"huge spin count", with(j, "/modes/bonus/spins", 1000000), "Paris: modes.bonus.spins 1000000 must be between 0"},
        {"no spins", without(j, "/modes/bonus/spins"), "Paris: modes.bonus.spins is missing"},
        {"moving wilds without spins", without(movingWilds, "/modes/bonus/spins"), "Paris: modes.bonus.spins is missing"},
        {"negative odds pair", with(j, "/modes/bonus/oddsForWilds", json::array({-2, 3})),
         "Paris: modes.bonus.oddsForWilds [-2, 3] must not be negative"},
        {"odds pair that never sticks", with(j, "/modes/bonus/oddsForWilds", json::array({2, 5})),
         "Paris: modes.bonus.oddsForWilds [2, 5] never draws 1"},
        {"negative percentage", with(movingWilds, "/modes/bonus/oddsForWilds", -5),
         "Paris: modes.bonus.oddsForWilds -5 must be between 0 and 100"},
        {"moving wilds without a delay", without(movingWilds, "/modes/bonus/spinDelay"),
         "Paris: modes.bonus.spinDelay is missing"},
        {"no feature type", without(j, "/modes/bonus/type"), "Paris: modes.bonus.type is missing"},
        {"high-low ladder of one step", with(highlow, "/modes/bonusTable/values", json::array({5})),
         "Paris: modes.bonusTable.values has 1 entries, the game needs at least 2 (\"highlow\")"},
        {"high-low without values", without(highlow, "/modes/bonusTable/values"),
         "Paris: modes.bonusTable.values has 0 entries"},
        {"prize that is text", with(highlow, "/modes/bonusTable/values/1", "lots"),
         "Paris: modes.bonusTable.values[2] must be a number"},
        {"value of 0", with(valueTimes, "/modes/bonusTable/values/0", 0),
         "Paris: modes.bonusTable.values[1] 0 must be above 0"},
        {"no multipliers", without(valueTimes, "/modes/bonusTable/multipliers"),
         "Paris: modes.bonusTable.multipliers has 0 entries"},
        {"ball game without busts", without(balls, "/modes/bonusTable/bustAmount"),
         "Paris: modes.bonusTable.bustAmount is missing"},
        {"ball game that can draw no bust", with(balls, "/modes/bonusTable/bustAmount", json::array({0, 2})),
         "Paris: modes.bonusTable.bustAmount minimum 0 must be at least 1"},
        {"more busts than balls", with(balls, "/modes/bonusTable/bustAmount", json::array({1, 5})),
         "Paris: modes.bonusTable.bustAmount maximum 5 is above the 4 balls of values"},
        {"busts that are not a pair", with(balls, "/modes/bonusTable/bustAmount", 3),
         "Paris: modes.bonusTable.bustAmount must be a pair [min, max]"},
        {"unknown gamble", with(j, "/gambleKind", "dice"), "Paris: gambleKind \"dice\" must be"},
        {"absolute package folder", with(j, "/slot_path", "/etc/"), "Paris: slot_path \"/etc/\" must be a relative folder"},
        {"package folder climbing out", with(j, "/slot_path", "worlds/../../x/"), "Paris: slot_path"},
        {"package folder without slash", with(j, "/slot_path", "worlds/Paris"), "Paris: slot_path"},
        {"theme outside the package", with(j, "/bgMusic/fileName", "../theme.mp3"), "Paris: bgMusic.fileName"},
        {"city with a folder", with(j, "/city", "Pa/ris"), "Pa/ris: city \"Pa/ris\" can't be part of a file name"},
        {"shade alpha above 1", with(j, "/reel_shade/alpha", 2), "Paris: reel_shade.alpha 2 must be between 0 and 1"},
    };
    for (const Case& c : cases) {
        const auto errors = checkDefinition(c.entry);
        bool found = false;
        // One matching error is enough. A single edit may break further rules too, and their
        // messages are tolerated here and printed only if the expected one is absent.
        for (const auto& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": got\n" << joined(errors);
        EXPECT_FALSE(loadDefinition(c.entry).ok()) << c.name;
    }
}

TEST(DefinitionCheck, AValidMovingWildsMachinePasses) {
    // oddsForWilds is given as the text "20" here, which must pass like the number 20. Numbers
    // written as text are accepted input, so the range checks have to cover them as well.
    const json j = with(parisJson(), "/modes/bonus",
                        json{{"type", "moving wilds"}, {"spins", 5}, {"oddsForWilds", "20"}, {"spinDelay", 500}});
    const auto errors = checkDefinition(j);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    // The whole bonus record is replaced by a type alone, so this also shows that spins,
    // oddsForWilds and spinDelay are not demanded of a wheel game, although moving wilds is
    // refused without spins or spinDelay.
    const auto bonusGame = with(parisJson(), "/modes/bonus", json{{"type", "pariswheel"}});
    EXPECT_TRUE(checkDefinition(bonusGame).empty()) << joined(checkDefinition(bonusGame));
}

// Every field of the fixture replaced in turn by hostile values: each entry is either refused
// with messages or, when accepted, can be drawn from and evaluated without harm.
TEST(DefinitionCheck, HostileValuesInEveryFieldNeverCrash) {
    const json base = parisJson();
    std::vector<std::string> pointers;
    // flatten() gives one JSON pointer per leaf value. The result needs a name of its own because
    // items() only refers to it, and a temporary could be gone before the loop reads it.
    const json flat = base.flatten();
    for (const auto& [pointer, value] : flat.items()) {
        // The field itself and every record or list that holds it.
        for (size_t slash = pointer.find('/', 1); slash != std::string::npos; slash = pointer.find('/', slash + 1))
            pointers.push_back(pointer.substr(0, slash));
        pointers.push_back(pointer);
    }
    // A parent such as "/bets" is collected once for each field below it. unique() drops only
    // neighbouring duplicates, hence the sort first.
    std::sort(pointers.begin(), pointers.end());
    pointers.erase(std::unique(pointers.begin(), pointers.end()), pointers.end());
    // The mix covers wrong types, empty containers, fractions, numbers far beyond the range of
    // int, and text that reads as a number, such as "1e51" and "nan".
    const json hostile[] = {nullptr, "x", "", -1, 0, 1e300, -1e300, "1e51", "nan", json::array(),
                            json::object(), true, 4.5, 1000000000};
    int refused = 0, accepted = 0;
    for (const auto& pointer : pointers) {
        for (const json& value : hostile) {
            const json entry = with(base, pointer, value);
            const DefinitionResult r = loadDefinition(entry);
            if (!r.ok()) {
                ++refused;
                EXPECT_FALSE(r.errors.empty()) << pointer;
                // Messages open with the machine's city. When /city itself is the refused value
                // they must fall back to the placeholder name; for other pointers the city is
                // still Paris.
                const std::string name = pointer == "/city" ? "(unnamed machine): " : "Paris: ";
                for (const auto& e : r.errors) EXPECT_EQ(e.rfind(name, 0), 0u) << e;
                continue;
            }
            ++accepted;
            // A fresh generator with a fixed seed for each entry makes a failure repeatable,
            // whatever was drawn for earlier entries.
            Rng rng(1);
            const LineEvaluator ev(*r.definition);
            std::vector<int> column;
            Window w;
            // Must be set before the loop, which divides by it. A definition that loaded has 1 to
            // 9 rows, so it can't be 0 here.
            w.rows = r.definition->machineOptions.rowsAmount;
            // Fills the five columns from top to bottom, counting from 1. With 3 rows, i = 7 gives
            // column 7 / 3 + 1 = 3 and row 7 % 3 + 1 = 2.
            for (int i = 0; i < 5 * w.rows; ++i) {
                column.push_back(chooseCellSymbol(*r.definition, column, {.mode = Mode::Bonus}, rng));
                w.set(i / w.rows + 1, i % w.rows + 1, column.back());
            }
            (void)ev.evaluate(w, 10);
        }
    }
    // Guards against a loop that tests next to nothing. With 14 hostile values per pointer, more
    // than 1000 refusals need at least 72 pointers, so a fixture that shrinks a lot fails here.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 10);  // e.g. decorative fields that take any number
}

TEST(DefinitionCheck, HugeListsAreRefused) {
    json j = parisJson();
    // Adding the full limit on top of the fixture's own symbols exceeds it, however many the
    // fixture has.
    for (int i = 0; i < kMaxSymbols; ++i) j["pics"].push_back(j["pics"][0]);
    EXPECT_FALSE(checkDefinition(j).empty());
    json lines = parisJson();
    for (int i = 0; i < kMaxLines; ++i) lines["lines"].push_back(json::array({1, 1, 1, 1, 1}));
    const auto errors = checkDefinition(lines);
    // The added paylines use row 1 throughout and are valid in themselves, so the count must be
    // the only complaint: 5 from the fixture plus 100 added gives 105. ASSERT stops the test
    // before errors[0] could read an empty list.
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_EQ(errors[0], "Paris: lines has 105 paylines, must have 1 to 100");
}

TEST(DefinitionCheck, FileNamesStayInsideThePackage) {
    // Besides both kinds of slash, the rule refuses control characters such as a newline, and
    // "..x", although that names no parent folder. A single dot inside a name and spaces stay
    // allowed.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "..x", "x\ny"}) EXPECT_FALSE(isSafeFileName(bad)) << bad;
    for (const char* good : {"cherry", "seven_2", "theme.mp3", "Las Vegas"}) EXPECT_TRUE(isSafeFileName(good)) << good;
}

}  // namespace
}  // namespace game::slot_rules
