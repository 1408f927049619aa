/*
 * Checks how parseDefinition turns a JSON machine record into a SlotDefinition, and the small
 * helpers built on that type. Each test starts from the valid Paris fixture, read as is or with
 * single fields replaced or removed, and looks either at the typed definition or at the list of
 * error texts. Good input may mix numbers with numeric text, and optional records may be left out.
 * Bad input has to come back as a failed result with messages, so the tests ask ok() before they
 * touch the definition. The run-time test also changes one definition step by step, so its
 * expectations depend on the order of the calls.
 */
#include "game/slot_rules/slot_definition.h"

#include <gtest/gtest.h>

#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

using test::paris;
using test::parisJson;
using test::with;
using test::without;
using test::joined;

// Matches by substring, so an expected text may leave out the tail of a message, such as the value
// that was refused. An empty list gives false, which makes a missing error fail the check as well.
bool anyErrorContains(const std::vector<std::string>& errors, const std::string& part) {
    for (const auto& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(SlotDefinition, ReadsEveryFieldOfTheFixture) {
    const SlotDefinition d = paris();
    EXPECT_EQ(d.city, "Paris");
    EXPECT_EQ(d.slot_path, "worlds/Europe/slots/Paris/");
    EXPECT_TRUE(d.activated);
    EXPECT_FALSE(d.updateSlot);  // "no"
    EXPECT_EQ(d.levelInfo.required, 1);
    EXPECT_EQ(d.levelInfo.amount, 3);
    EXPECT_TRUE(d.bgMusic.hasBgMusic);  // "yes"
    EXPECT_EQ(d.bgMusic.fileName, "theme.mp3");
    EXPECT_FALSE(d.hasNumbers);
    EXPECT_TRUE(d.reel_shade.set);
    EXPECT_DOUBLE_EQ(d.reel_shade.alpha, 0.5);  // decimal text
    EXPECT_TRUE(d.topMenu.animate);
    EXPECT_EQ(d.gambleKind, "oneOutOfFour");

    const MachineOptions& m = d.machineOptions;
    EXPECT_EQ(m.rowsAmount, 3);
    EXPECT_EQ(m.columnsAmount, 5);  // "5"
    EXPECT_DOUBLE_EQ(m.spinSpeed, 20);  // "20"
    EXPECT_DOUBLE_EQ(m.rowStep(), 80);
    EXPECT_DOUBLE_EQ(m.gambleDelayBetweenPlays, 1000);
    EXPECT_EQ(m.digitsUpdateSpeed, 20);

    // Asserted rather than expected, because the lookups below need all nine symbols to be there.
    ASSERT_EQ(d.pics.size(), 9u);
    EXPECT_EQ(d.symbol(test::Lemon).index, "2");  // text index
    EXPECT_EQ(d.symbol(test::Seven).index, "7");  // number index
    EXPECT_TRUE(d.symbol(test::Seven).animation);
    EXPECT_EQ(d.symbol(test::Seven).numFrames, 8);
    // Size 2 marks the tall symbol, which in a column covers its own cell and the one below.
    EXPECT_EQ(d.symbol(test::Tower).size, 2);
    EXPECT_EQ(d.symbol(test::Wild).kind, SymbolKind::Wild);
    EXPECT_EQ(d.symbol(test::Scatter).kind, SymbolKind::Scatter);
    EXPECT_EQ(d.symbol(test::Bonus).kind, SymbolKind::Bonus);
    EXPECT_EQ(d.symbol(test::Ruby).kind, SymbolKind::Ruby);
    EXPECT_EQ(d.symbol(test::Cherry).kind, SymbolKind::Ordinary);

    // The references keep the order of the record here; sorting is a separate step, checked in the
    // run-time test.
    EXPECT_EQ(d.odds.references, (std::vector<int>{0, 80, 30}));
    // A bucket lists symbol positions, not symbol indexes. Bucket 30 is reached by rolls 31 to 80,
    // half of all rolls, so each of its five entries gets 10 % of the draws from it.
    EXPECT_EQ(d.odds.values.at(30), (std::vector<int>{1, 2, 4, 5, 9}));
    ASSERT_EQ(d.lines.size(), 5u);
    // The subscript counts from zero, so this is the fourth line; error messages would call it
    // lines[4].
    EXPECT_EQ(d.lines[3], (Payline{1, 2, 3, 2, 1}));
    EXPECT_DOUBLE_EQ(d.pays.at("7.7.7."), 25);  // "25"
    EXPECT_EQ(d.bets.min_betLevel, 1);
    EXPECT_FALSE(d.bets.max_betLevel.has_value());  // "none"
    EXPECT_EQ(d.modes.bonus.feature(), Feature::StickingWilds);
    EXPECT_TRUE(d.modes.bonus.alternate_background);
    // The pair is the range of a uniform draw in which only a 1 keeps a wild, so 1 to 3 keeps one
    // wild in three.
    EXPECT_EQ(d.modes.bonus.oddsForWildsRange, (std::pair{1, 3}));
    EXPECT_TRUE(d.modes.table.held.empty());  // wildsRefByY and wildsRefByN start empty
    EXPECT_EQ(d.raw.at("futureField").at("kept"), true);  // unknown fields travel on
}

TEST(SlotDefinition, TheBonusTableIsTyped) {
    // The calls nest because with() hands back a changed copy; the innermost change is made first.
    // Numbers and numeric text are mixed on purpose: "2.5" has to arrive as 2.5 in a list of
    // doubles and "1" as 1 in a pair of ints.
    const auto r = parseDefinition(with(with(with(parisJson(), "/modes/bonusTable/values", nlohmann::json::array({1, "2.5", 4})),
                                             "/modes/bonusTable/bustAmount", nlohmann::json::array({"1", 2})),
                                        "/modes/bonusTable/spins", 3));
    // The message guards against a failed result that carries no errors, where front() on an empty
    // vector would be undefined.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    const BonusTable& t = r.definition->modes.table;
    EXPECT_EQ(t.values, (std::vector<double>{1, 2.5, 4}));
    EXPECT_TRUE(t.multipliers.empty());
    EXPECT_EQ(t.bustAmount, (std::pair{1, 2}));
    EXPECT_EQ(t.spins, 3);
    EXPECT_TRUE(t.held.empty());  // the held wilds start empty whatever the record holds
}

TEST(SlotDefinition, RunTimeWritesOfTheScene) {
    SlotDefinition d = paris();
    // The fixture gives no maximum, so 22 is worked out and not read. Asking for it is separate
    // from storing it: the optional field is filled by resolveMaxBetLevel().
    EXPECT_EQ(d.maxBetLevel(), 22);
    d.resolveMaxBetLevel();
    EXPECT_EQ(d.bets.max_betLevel, 22);

    d.sortReferencesDescending();
    EXPECT_EQ(d.odds.references, (std::vector<int>{80, 30, 0}));

    // The path is returned and also stored in the symbol, which the next line confirms. It is
    // slot_path, which already ends in a slash, followed by the picture's place under pics.
    EXPECT_EQ(d.assignPath(test::Bell), "worlds/Europe/slots/Paris/pics/bell.png");
    EXPECT_EQ(d.symbol(test::Bell).path, "worlds/Europe/slots/Paris/pics/bell.png");

    // Both calls act on the same definition, so the 400 is the delay left after the raise to 600,
    // not the result of lowering a fresh one.
    d.raiseDelayForFlash();
    EXPECT_DOUBLE_EQ(d.machineOptions.delayBetweenPlays, 600);
    d.lowerDelayAfterFlash();
    EXPECT_DOUBLE_EQ(d.machineOptions.delayBetweenPlays, 400);

    // A maximum given in the record, here as text, must survive resolving: the answer stays 9 and
    // isn't replaced by a computed level such as the 22 above.
    auto withMax = parseDefinition(with(parisJson(), "/bets/max_betLevel", "9"));
    ASSERT_TRUE(withMax.ok()) << joined(withMax.errors);
    withMax.definition->resolveMaxBetLevel();
    EXPECT_EQ(withMax.definition->maxBetLevel(), 9);
}

TEST(SlotDefinition, PayKeysAndLinePictures) {
    // The index is repeated once per matching symbol with a dot after each, the last included. The
    // dots keep indexes of two digits apart, and the result has the form of the keys in pays, such
    // as "7.7.7.".
    EXPECT_EQ(payKey("7", 3), "7.7.7.");
    EXPECT_EQ(payKey("7", 5), "7.7.7.7.7.");
    EXPECT_EQ(payKey("12", 4), "12.12.12.12.");
    // The file name is the five row numbers of the line from left to right, without separators.
    EXPECT_EQ(linePicture({2, 2, 2, 2, 2}), "lines/22222.png");
    EXPECT_EQ(linePicture({1, 2, 3, 2, 1}), "lines/12321.png");
}

TEST(SlotDefinition, OptionalRecordsMayBeAbsent) {
    nlohmann::json j = parisJson();
    for (const char* key : {"activated", "updateSlot", "levelInfo", "bgMusic", "hasNumbers", "reel_shade", "topMenu"})
        j.erase(key);
    // bonusTable sits inside modes, so only the inner record goes; modes itself stays, with its
    // bonus entry.
    j["modes"].erase("bonusTable");
    const auto r = parseDefinition(j);
    ASSERT_TRUE(r.ok()) << joined(r.errors);
    // The defaults differ: a machine that says nothing about activated is on, while music and reel
    // shade are off.
    EXPECT_TRUE(r.definition->activated);
    EXPECT_FALSE(r.definition->bgMusic.hasBgMusic);
    EXPECT_FALSE(r.definition->reel_shade.set);
    EXPECT_TRUE(r.definition->modes.table.values.empty());
}

// Wrong types, missing fields and values beyond any count: refused with a message naming the
// machine and the field, never a crash.
TEST(SlotDefinition, HostileEntriesAreRefusedWithMessages) {
    // The name only labels a failure; the message is the part of an error text that has to turn
    // up.
    struct Case {
        const char* name;
        nlohmann::json entry;
        const char* message;
    };
    // Kept const, since with() and without() work on copies. Each case therefore carries one fault
    // on top of an otherwise valid record.
    const nlohmann::json j = parisJson();
    // The JSON pointers count list entries from zero and the messages from one: "/pics/2" is
    // reported as pics[3], and "/lines/0/4" as lines[1][5]. Messages begin with the city, or with
    // "(unnamed machine)" when the city can't be read.
    const Case cases[] = {
        {"not a record", nlohmann::json::array({1, 2}), "(unnamed machine): definition must be a record"},
        {"city is a number", with(j, "/city", 5), "(unnamed machine): city must be a text"},
        {"missing machineOptions", without(j, "/machineOptions"), "Paris: machineOptions is missing"},
        {"machineOptions is a list", with(j, "/machineOptions", nlohmann::json::array()),
         "Paris: machineOptions must be a record"},
        {"rows as words", with(j, "/machineOptions/rowsAmount", "three"),
         "Paris: machineOptions.rowsAmount must be a whole number, not \"three\""},
        {"rows fractional", with(j, "/machineOptions/rowsAmount", 2.5),
         "Paris: machineOptions.rowsAmount must be a whole number, not 2.5"},
        {"rows huge", with(j, "/machineOptions/rowsAmount", 1e300),
         "Paris: machineOptions.rowsAmount 1e+300 is out of range"},
        {"rows as infinity text", with(j, "/machineOptions/rowsAmount", "inf"),
         "Paris: machineOptions.rowsAmount must be a whole number"},
        {"missing spinSpeed", without(j, "/machineOptions/spinSpeed"), "Paris: machineOptions.spinSpeed is missing"},
        {"picsSize is a record", with(j, "/machineOptions/picsSize", nlohmann::json::object()),
         "Paris: machineOptions.picsSize must be a number"},
        {"pics is a record", with(j, "/pics", nlohmann::json::object()), "Paris: pics must be a list"},
        {"symbol is a number", with(j, "/pics/2", 4), "Paris: pics[3] must be a record"},
        {"symbol without filename", without(j, "/pics/0/filename"), "Paris: pics[1].filename is missing"},
        {"symbol index is a list", with(j, "/pics/0/index", nlohmann::json::array()),
         "Paris: pics[1].index must be a number or a text"},
        {"animation word", with(j, "/pics/0/animation", "maybe"), "Paris: pics[1].animation must be yes or no"},
        {"animated without frames", without(j, "/pics/3/numFrames"), "Paris: pics[4].numFrames is missing"},
        {"references not a list", with(j, "/odds/references", 0), "Paris: odds.references must be a list"},
        {"reference is text", with(j, "/odds/references/1", "eighty"), "Paris: odds.references[2] must be a whole number"},
        {"bucket name not a number", with(j, "/odds/values/x", nlohmann::json::array({1})),
         "Paris: odds.values.x (its name) must be a whole number"},
        {"bucket is a number", with(j, "/odds/values/0", 3), "Paris: odds.values.0 must be a list"},
        {"line is a number", with(j, "/lines/1", 3), "Paris: lines[2] must be a list of five rows"},
        {"line of four", with(j, "/lines/0", nlohmann::json::array({2, 2, 2, 2})), "Paris: lines[1] has 4 rows, not five"},
        {"line row is text", with(j, "/lines/0/4", "two"), "Paris: lines[1][5] must be a whole number"},
        {"pay is a word", with(j, "/pays/1.1.1.", "lots"), "Paris: pays.1.1.1. must be a number"},
        {"missing bets", without(j, "/bets"), "Paris: bets is missing"},
        {"max bet is a word", with(j, "/bets/max_betLevel", "all"), "Paris: bets.max_betLevel must be a whole number"},
        {"missing bonus type", without(j, "/modes/bonus/type"), "Paris: modes.bonus.type is missing"},
        {"odds pair of three", with(j, "/modes/bonus/oddsForWilds", nlohmann::json::array({1, 2, 3})),
         "Paris: modes.bonus.oddsForWilds must be a pair [low, high]"},
        {"sticking wilds without odds", without(j, "/modes/bonus/oddsForWilds"),
         "Paris: modes.bonus.oddsForWilds is missing"},
        {"bonusTable is text", with(j, "/modes/bonusTable", "none"), "Paris: modes.bonusTable must be a record"},
        {"bgMusic flag is a list", with(j, "/bgMusic/hasBgMusic", nlohmann::json::array()),
         "Paris: bgMusic.hasBgMusic must be yes or no"},
    };
    for (const Case& c : cases) {
        const auto r = parseDefinition(c.entry);
        EXPECT_FALSE(r.ok()) << c.name;
        // The expected text only has to be among the errors, so a case doesn't fail if its fault
        // brings up further messages. The whole list is printed to show what came instead.
        EXPECT_TRUE(anyErrorContains(r.errors, c.message)) << c.name << ": got\n" << joined(r.errors);
    }
}

TEST(SlotDefinition, EveryBrokenFieldIsReportedAtOnce) {
    // Three faults of different sorts: a wrong type inside a record, a wrong type at the top level
    // and a missing record.
    nlohmann::json j = with(parisJson(), "/machineOptions/picsSize", "big");
    j = with(j, "/gambleKind", 3);
    j = without(j, "/pays");
    const auto r = parseDefinition(j);
    EXPECT_FALSE(r.ok());
    // The exact count works both ways: fewer than three would mean parsing stopped early, more
    // would mean one fault was reported twice or caused others.
    EXPECT_EQ(r.errors.size(), 3u) << joined(r.errors);
}

}  // namespace
}  // namespace game::slot_rules
