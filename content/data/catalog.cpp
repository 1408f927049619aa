/*
 * Builds the fixed table of worlds and machines once and hands out a read-only reference to it.
 * For each machine, makeCatalog has symbolSet lay out twelve symbols in a set order and city
 * combine them with the theme, the rules and the pay scales looked up by name. The block around
 * each machine then changes the few fields that differ from the CitySpec defaults and moves the
 * result into its world. Las Vegas is held apart from the worlds. Symbol order matters beyond this
 * code, because the odds and pay tables refer to symbols by position.
 */
#include "content/data/catalog.h"

#include <tuple>

namespace content::data {
namespace {

using common::Color;

// Emoji symbols start one row tall and still; a machine that wants one animated changes it
// afterwards through symbolNamed.
SymbolSpec emoji(std::string name, std::string glyph, int tier) {
    return {std::move(name), SymbolArt::Emoji, std::move(glyph), tier, 1, false};
}

// Eight paying symbols (three low, two mid, BAR, seven, one top) and the four special ones.
// The caller may make the top symbol tall or animate any of them.
std::vector<SymbolSpec> symbolSet(SymbolSpec low1, SymbolSpec low2, SymbolSpec low3, SymbolSpec mid1,
                                  SymbolSpec mid2, SymbolSpec top) {
    // The positions are a contract, counted from 1: 1 to 3 low, 4 and 5 mid, 6 BAR, 7 seven, 8
    // top, 9 wild, 10 scatter, 11 bonus, 12 ruby. The odds buckets and specialBucket name these
    // numbers, so inserting or swapping a symbol means changing them too.
    return {std::move(low1), std::move(low2), std::move(low3), std::move(mid1), std::move(mid2),
            {"bar", SymbolArt::Bar, "", 2, 1, false}, {"seven", SymbolArt::Seven, "", 2, 1, false},
            std::move(top),
            {"wild", SymbolArt::Wild, "", 3, 1, false}, {"scatter", SymbolArt::Scatter, "", 0, 1, false},
            {"bonus", SymbolArt::Bonus, "", 0, 1, false}, {"ruby", SymbolArt::Ruby, "", 0, 1, false}};
}

// Fixed at tier 3, so it pays on the top scale and belongs in the top slot of symbolSet. A size
// above 1 also makes odds() choose a different bucket for that slot.
SymbolSpec landmark(std::string name, int size) {
    return {std::move(name), SymbolArt::Landmark, "", 3, size, false};
}

// Returns a reference into the vector, for editing in place; it is valid only while the vector
// isn't resized or moved from. A name that isn't found gives the first symbol, not an error, so
// the spelling must match a filename in the set. The set must not be empty.
SymbolSpec& symbolNamed(std::vector<SymbolSpec>& set, const std::string& name) {
    for (auto& s : set)
        if (s.filename == name) return s;
    return set.front();
}

// Pay scales found by the return tuning for the seed the build uses (the whole table, and the
// runs of four and five); tuning starts from them, so the build measures each machine once.
std::pair<double, double> knownScale(const std::string& name) {
    // Keyed by the exact city name, so renaming a city in makeCatalog means renaming it here. The
    // second number applies on top of the first for runs of four and five: Amsterdam pays threes
    // at 2.5440 times the base and longer runs at 2.5440 * 0.9827, about 2.5 times.
    static const std::tuple<const char*, double, double> scales[] = {
        {"Paris", 2.5116, 1.0},        {"London", 5.6605, 1.0},   {"Rome", 3.3940, 1.0},
        {"Amsterdam", 2.5440, 0.9827}, {"Prague", 1.9345, 1.0},   {"Vienna", 5.2839, 1.0},
        {"New York", 2.6313, 1.0},     {"Chicago", 2.1701, 0.9829}, {"New Orleans", 3.3067, 0.9357},
        {"San Francisco", 2.5425, 0.9714}, {"Rio de Janeiro", 5.4908, 1.0031}, {"Las Vegas", 1.9683, 1.0}};
    for (const auto& [city, scale, longRuns] : scales)
        if (name == city) return {scale, longRuns};
    // A city without an entry starts from the unscaled base pays, the same as the CitySpec
    // defaults.
    return {1, 1};
}

CitySpec city(std::string name, int required, int amount, std::string feature, std::string gamble,
              int lines, CityTheme theme, std::vector<SymbolSpec> symbols) {
    CitySpec c;
    // The lookup has to come before the name is moved into the spec on the next line, since the
    // moved-from string can no longer be relied on. Fields not set in this function keep their
    // CitySpec defaults.
    std::tie(c.payScale, c.longRunScale) = knownScale(name);
    c.city = std::move(name);
    c.required = required;
    c.amount = amount;
    c.feature = std::move(feature);
    c.gambleKind = std::move(gamble);
    c.lines = lines;
    c.theme = theme;
    c.symbols = std::move(symbols);
    return c;
}

// Each machine is built in its own block, so the name c can be reused. Its changes must come
// before the push_back, which moves c away.
Catalog makeCatalog() {
    Catalog cat;

    WorldSpec europe;
    europe.world = "Europe";
    europe.sky = Color::hex(0x1b2a6b);
    europe.ground = Color::hex(0x3f7d3a);
    europe.accent = Color::hex(0xf2c14e);

    {
        // The braces fill CityTheme in declaration order: sky, horizon, accent, silhouette,
        // landmark. Four of the five are plain colours, so a swapped pair would still compile.
        auto c = city("Paris", 1, 1, "pariswheel", "oneOutOfFour", 20,
                      {Color::hex(0x2b1d5c), Color::hex(0xf08a5d), Color::hex(0xf7c548), Color::hex(0x1a1233),
                       Landmark::EiffelTower},
                      symbolSet(emoji("croissant", "🥐", 0), emoji("wine", "🍷", 0), emoji("cheese", "🧀", 0),
                                emoji("bell", "🔔", 1), emoji("grapes", "🍇", 1), landmark("eiffel", 3)));
        c.alternateBackground = true;
        c.hasNumbers = true;
        europe.cities.push_back(std::move(c));
    }
    {
        auto c = city("London", 2, 2, "sticking wilds", "cards", 9,
                      {Color::hex(0x3d4b5c), Color::hex(0xa7b8c8), Color::hex(0xd62839), Color::hex(0x1f2630),
                       Landmark::BigBen},
                      symbolSet(emoji("cherry", "🍒", 0), emoji("tea", "☕", 0), emoji("lemon", "🍋", 0),
                                emoji("bell", "🔔", 1), emoji("crown", "👑", 1), emoji("diamond", "💎", 3)));
        c.reelShade = true;
        // The speed has to divide the row pitch. With 16, 20 and 40 all in use across the
        // machines, the pitch must stay a multiple of 80.
        c.spinSpeed = 16;
        europe.cities.push_back(std::move(c));
    }
    {
        auto c = city("Rome", 4, 2, "highlow", "highLow", 15,
                      {Color::hex(0xe9a23b), Color::hex(0xfbe3b0), Color::hex(0xb22d1b), Color::hex(0x7a3b1c),
                       Landmark::Colosseum},
                      symbolSet(emoji("pizza", "🍕", 0), emoji("pasta", "🍝", 0), emoji("cherry", "🍒", 0),
                                emoji("bell", "🔔", 1), emoji("grapes", "🍇", 1), emoji("crown", "👑", 3)));
        // The flag makes symbolRecords describe the picture as a sprite sheet with several frames
        // instead of a single image.
        symbolNamed(c.symbols, "wild").animated = true;
        europe.cities.push_back(std::move(c));
    }
    {
        auto c = city("Amsterdam", 6, 3, "moving wilds", "oneOutOfFour", 20,
                      {Color::hex(0x0e5e8a), Color::hex(0x9fd6e8), Color::hex(0xff7f11), Color::hex(0x3a2418),
                       Landmark::CanalHouses},
                      symbolSet(emoji("tulip", "🌷", 0), emoji("cheese", "🧀", 0), emoji("bicycle", "🚲", 0),
                                emoji("bell", "🔔", 1), emoji("cherry", "🍒", 1), landmark("canalhouse", 2)));
        c.spinSpeed = 40;
        europe.cities.push_back(std::move(c));
    }
    {
        auto c = city("Prague", 9, 4, "pickone", "cards", 25,
                      {Color::hex(0x1d1b3a), Color::hex(0x6b5b95), Color::hex(0xe0b04a), Color::hex(0x0f0d1f),
                       Landmark::PragueCastle},
                      symbolSet(emoji("beer", "🍺", 0), emoji("cherry", "🍒", 0), emoji("lemon", "🍋", 0),
                                emoji("bell", "🔔", 1), emoji("grapes", "🍇", 1), emoji("diamond", "💎", 3)));
        c.hasNumbers = true;
        europe.cities.push_back(std::move(c));
    }
    {
        auto c = city("Vienna", 13, 4, "valuexmultiplier", "oneOutOfFour", 10,
                      {Color::hex(0x5c1f3d), Color::hex(0xe8b4c8), Color::hex(0xf5d76e), Color::hex(0x2e0f1f),
                       Landmark::FerrisWheel},
                      symbolSet(emoji("violin", "🎻", 0), emoji("cake", "🍰", 0), emoji("coffee", "☕", 0),
                                emoji("bell", "🔔", 1), emoji("cherry", "🍒", 1), emoji("crown", "👑", 3)));
        symbolNamed(c.symbols, "crown").animated = true;
        // Lifts the default ceiling of 22: makeLevelEntry turns 0 into the text "none" instead of
        // a number.
        c.maxBetLevel = 0;
        europe.cities.push_back(std::move(c));
    }

    WorldSpec america;
    america.world = "America";
    america.hasBgMusic = true;
    america.frameBehind = true;
    america.sky = Color::hex(0x0b3954);
    america.ground = Color::hex(0xbfa36f);
    america.accent = Color::hex(0xff5a5f);
    {
        auto c = city("New York", 17, 5, "sticking wilds", "highLow", 20,
                      {Color::hex(0x0d1b2a), Color::hex(0x415a77), Color::hex(0xffd166), Color::hex(0x05080d),
                       Landmark::LibertySkyline},
                      symbolSet(emoji("apple", "🍎", 0), emoji("hotdog", "🌭", 0), emoji("cherry", "🍒", 0),
                                emoji("bell", "🔔", 1), emoji("lemon", "🍋", 1), landmark("skyscraper", 3)));
        c.alternateBackground = true;
        america.cities.push_back(std::move(c));
    }
    {
        // Chicago changes nothing after city(), so it shows the plain defaults: speed 20, bet
        // levels 1 to 22, no animated symbols.
        auto c = city("Chicago", 22, 6, "valuexmultiplier", "oneOutOfFour", 25,
                      {Color::hex(0x14213d), Color::hex(0x4f6d7a), Color::hex(0xfca311), Color::hex(0x0a0f1c),
                       Landmark::Skyscrapers},
                      symbolSet(emoji("pizza", "🍕", 0), emoji("sax", "🎷", 0), emoji("cherry", "🍒", 0),
                                emoji("bell", "🔔", 1), emoji("lemon", "🍋", 1), emoji("diamond", "💎", 3)));
        america.cities.push_back(std::move(c));
    }
    {
        auto c = city("New Orleans", 28, 7, "pickone", "cards", 15,
                      {Color::hex(0x3c096c), Color::hex(0xc77dff), Color::hex(0x80ed99), Color::hex(0x10002b),
                       Landmark::Riverboat},
                      symbolSet(emoji("trumpet", "🎺", 0), emoji("shrimp", "🦐", 0), emoji("cherry", "🍒", 0),
                                emoji("bell", "🔔", 1), emoji("masks", "🎭", 1), emoji("crown", "👑", 3)));
        symbolNamed(c.symbols, "wild").animated = true;
        america.cities.push_back(std::move(c));
    }
    {
        auto c = city("San Francisco", 35, 8, "moving wilds", "oneOutOfFour", 20,
                      {Color::hex(0xff9a76), Color::hex(0xffd3b6), Color::hex(0xc0392b), Color::hex(0x7b241c),
                       Landmark::GoldenGate},
                      symbolSet(emoji("orange", "🍊", 0), emoji("crab", "🦀", 0), emoji("cherry", "🍒", 0),
                                emoji("bell", "🔔", 1), emoji("grapes", "🍇", 1), landmark("bridge", 2)));
        c.reelShade = true;
        c.spinSpeed = 16;
        america.cities.push_back(std::move(c));
    }
    {
        auto c = city("Rio de Janeiro", 43, 8, "pariswheel", "cards", 9,
                      {Color::hex(0x006d77), Color::hex(0x83c5be), Color::hex(0xffb703), Color::hex(0x023e3a),
                       Landmark::Redeemer},
                      symbolSet(emoji("pineapple", "🍍", 0), emoji("coconut", "🥥", 0), emoji("melon", "🍉", 0),
                                emoji("bell", "🔔", 1), emoji("parrot", "🦜", 1), emoji("diamond", "💎", 3)));
        c.alternateBackground = true;
        c.hasNumbers = true;
        america.cities.push_back(std::move(c));
    }

    // America goes in last, and the announcement picture shows whichever world is last. Both
    // locals are moved from here and must not be read afterwards.
    cat.worlds.push_back(std::move(europe));
    cat.worlds.push_back(std::move(america));

    // Stored beside the worlds, so a loop over cat.worlds doesn't reach it and code that handles
    // every machine must visit it separately.
    cat.lasVegas = city("Las Vegas", 12, 0, "lasvegas", "cards", 25,
                        {Color::hex(0x10002b), Color::hex(0xe0aaff), Color::hex(0xffd700), Color::hex(0x05000f),
                         Landmark::VegasStrip},
                        symbolSet(emoji("cherry", "🍒", 0), emoji("lemon", "🍋", 0), emoji("melon", "🍉", 0),
                                  emoji("bell", "🔔", 1), emoji("dice", "🎲", 1), emoji("diamond", "💎", 3)));
    // The lowest bet level rises from 1 to 9, and the 0 below removes the upper limit, so the
    // range is open from 9 upwards.
    cat.lasVegas.minBetLevel = 9;
    cat.lasVegas.maxBetLevel = 0;
    cat.lasVegas.alternateBackground = true;
    cat.lasVegas.reelShade = true;
    cat.lasVegas.spinSpeed = 40;
    symbolNamed(cat.lasVegas.symbols, "seven").animated = true;
    symbolNamed(cat.lasVegas.symbols, "wild").animated = true;
    return cat;
}

}  // namespace

const Catalog& catalog() {
    // Built on the first call; C++ guarantees that this happens once even if several threads
    // arrive together. Later calls return the same object, so references into it stay good while
    // the program runs.
    static const Catalog cat = makeCatalog();
    return cat;
}

}  // namespace content::data
