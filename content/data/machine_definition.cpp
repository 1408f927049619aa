/*
 * Turns one CitySpec into the JSON record that describes a machine to the game. makeLevelEntry
 * assembles it from helpers for the options, symbols, odds, pays and bonus modes, while basePay
 * supplies the unscaled prizes. The parts are tied together by a symbol's position, counted from
 * 1, which appears as the index in the symbol list, in the odds buckets and in the pay keys.
 */
#include "content/data/machine_definition.h"

#include <cmath>

#include "content/data/paylines.h"

namespace content::data {
namespace {

using nlohmann::json;
namespace g = geometry;

json fileRecord(const std::string& name, int w, int h) { return {{"fileName", name}, {"fileWidth", w}, {"fileHeight", h}}; }

// Rounds to one decimal but never below 0.1, so a small scale can't turn a paying run into
// nothing: 0.04 would round to 0 and becomes 0.1.
double roundTenth(double v) { return std::max(0.1, std::round(v * 10.0) / 10.0); }

// Only spinSpeed comes from the city; the other values are shared by all machines, and the limits
// follow from the geometry constants.
json machineOptions(const CitySpec& c) {
    return {
        {"rowsAmount", g::kRows},
        {"columnsAmount", g::kColumns},
        {"picsSize", g::kPicsSize},
        {"spaceX", g::kSpaceX},
        {"spaceY", g::kSpaceY},
        {"placeX", g::kPlaceX},
        {"paddingFromTop", g::kPaddingFromTop},
        // The mask's centre in reel-area coordinates: column 1's left edge lies at x 39 there.
        {"maskX", 39 + g::kMaskWidth / 2},
        {"maskY", g::kWindowHeight / 2},
        {"topYLimit", 0},
        {"bottomYLimit", (g::kRows - 1) * g::kRowPitch},
        {"bottomLimitDeleteImage", g::kRows * g::kRowPitch},
        {"spinSpeed", c.spinSpeed},
        {"stopDelay", 600},
        {"stopSpeed", 260},
        {"bounceAmount", 12},
        {"bounceSpeedUp", 260},
        {"defaultStopButtonDelayTime", 120},
        {"afterStopButtonDelayTime", 10},
        {"pxToSpinBeforeStop", 400},
        {"reelBonusSpinAnticipationTime", 900},
        {"delayBetweenPlays", 400},
        {"autoSpinInitDelay", 1000},
        {"autoSpinWinDelay", 1200},
        {"digitsUpdateSpeed", 30},
        {"winLinesAnimSpeed", 350},
        {"winLinesDelay", 1600},
        {"picsSpriteAnimateTime", 1000},
        {"squaresAnimationTime", 20},
        {"squaresMaxIncrement", 25},
        {"squaresMinIncrement", 5},
        {"gambleDelayBetweenPlays", 1000},
    };
}

json symbolRecords(const CitySpec& c) {
    json pics = json::array();
    for (std::size_t i = 0; i < c.symbols.size(); ++i) {
        const auto& s = c.symbols[i];
        pics.push_back({{"filename", s.filename},
                        {"index", static_cast<int>(i) + 1},
                        {"size", s.size},
                        {"animation", s.animated},
                        {"numFrames", s.animated ? g::kSpriteFrames : 1},
                        {"spriteLengthX", s.animated ? g::kSpriteAcross : 1},
                        {"spriteLengthY", s.animated ? g::kSpriteDown : 1}});
    }
    return pics;
}

// Buckets by position in `pics` (1-based): three low symbols, two mid, BAR and seven, the top
// symbol, the wild, then scatter, bonus (twice as likely) and ruby.
json odds(const CitySpec& c) {
    // Index 7 is position 8, the top symbol. If it covers several rows, its bucket lists 2 and 3
    // twice, so the top symbol is one entry in five instead of one in three. The size test guards
    // sets with fewer than eight symbols.
    const bool tallTop = c.symbols.size() > 7 && c.symbols[7].size > 1;
    // Each number in references needs a key with the same number, as text, in values; change them
    // together.
    return {{"references", {0, 30, 54, 74, 88, 93}},
            {"values",
             {{"0", {1, 2, 3}},
              {"30", {4, 5}},
              {"54", {1, 6, 7}},
              {"74", tallTop ? json{2, 3, 2, 3, 8} : json{2, 3, 8}},
              {"88", {9}},
              {"93", c.specialBucket}}}};
}

json paysFor(const CitySpec& c, double scale, double longRuns) {
    json pays = json::object();
    for (std::size_t i = 0; i < c.symbols.size(); ++i) {
        const auto& s = c.symbols[i];
        // These three have no line pays. Skipping them leaves i untouched, so the keys of the
        // others still match their positions.
        if (s.art == SymbolArt::Scatter || s.art == SymbolArt::Bonus || s.art == SymbolArt::Ruby) continue;
        std::string key;
        for (int run = 1; run <= 5; ++run) {
            // The key grows by one part per step, and runs of one and two only build it up: symbol
            // 7 reaches "7.7.7." at three. With Amsterdam's scales that pays 0.8 * 2.5440 = 2.04,
            // stored as 2.0, and five of them pay 10 * 2.5440 * 0.9827, stored as 25.0.
            key += std::to_string(i + 1) + ".";
            if (run >= 3) pays[key] = roundTenth(basePay(s, run) * scale * (run > 3 ? longRuns : 1));
        }
    }
    return pays;
}

json modes(const CitySpec& c) {
    json bonus = {{"type", c.feature}, {"alternate_background", c.alternateBackground}};
    // The two maps are created as explicit objects so that they are written as {} and not as null.
    // Features without a branch below, such as "pariswheel" and "pickone", get just these shared
    // fields.
    json table = {{"spins", 0}, {"wildsRefByY", json::object()}, {"wildsRefByN", json::object()}};
    if (c.feature == "sticking wilds") {
        bonus["spins"] = 8;
        bonus["oddsForWilds"] = {1, 4};
    } else if (c.feature == "moving wilds") {
        bonus["spins"] = 1;
        bonus["oddsForWilds"] = 70;
        bonus["spinDelay"] = 700;
        table["oddsForWilds"] = 70;
    } else if (c.feature == "highlow") {
        table["values"] = {2, 3, 4, 6, 8, 12, 16, 25, 40, 60};
    } else if (c.feature == "valuexmultiplier") {
        // The multiplier is the bet level times these, so the prize grows along the ladder: the
        // values stay small so the return is in its band at the bottom and the top of the ladder
        // while the feature still comes about once in 200 spins.
        table["values"] = {0.1, 0.1, 0.2, 0.3, 0.3, 0.5};
        table["multipliers"] = {1, 1, 1, 1, 2, 2};
    } else if (c.feature == "lasvegas") {
        table["values"] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 8, 8, 10, 10, 12, 15, 15, 20, 25};
        table["bustAmount"] = {6, 10};
    }
    return {{"bonus", bonus}, {"bonusTable", table}};
}

}  // namespace

double basePay(const SymbolSpec& s, int run) {
    // Runs outside 3 to 5 are clamped, so a run of two would be priced like three; callers have to
    // leave out short runs themselves, as paysFor does.
    const int r = std::clamp(run, 3, 5) - 3;
    static constexpr double kTier0[] = {0.2, 0.5, 1.5};
    static constexpr double kTier1[] = {0.3, 1.0, 3.0};
    static constexpr double kBar[] = {0.5, 1.5, 5.0};
    static constexpr double kSeven[] = {0.8, 3.0, 10.0};
    static constexpr double kTop[] = {1.0, 4.0, 15.0};
    static constexpr double kWild[] = {2.0, 8.0, 30.0};
    // The art is checked before the tier because BAR, seven and wild have pay rows of their own.
    // By tier alone, BAR and seven would get the mid row and the wild the top row.
    switch (s.art) {
        case SymbolArt::Bar: return kBar[r];
        case SymbolArt::Seven: return kSeven[r];
        case SymbolArt::Wild: return kWild[r];
        default: break;
    }
    if (s.tier >= 3) return kTop[r];
    if (s.tier >= 1) return kTier1[r];
    return kTier0[r];
}

std::string citySlotPath(const std::string& world, const std::string& city) {
    return "worlds/" + world + "/slots/" + city + "/";
}

// Has no world or "slots" level, unlike citySlotPath: "Las Vegas" gives "worlds/Las Vegas/".
std::string highRollerSlotPath(const std::string& city) { return "worlds/" + city + "/"; }

// The scales are parameters and c.payScale isn't read here, so a caller can try other values
// without changing the spec.
json makeLevelEntry(const CitySpec& c, const std::string& slotPath, double payScale, double longRunScale) {
    json lines = json::array();
    const auto& all = standardPaylines();
    // Takes the first c.lines standard paylines and stops at the end of the list if the city asks
    // for more.
    for (int i = 0; i < c.lines && i < static_cast<int>(all.size()); ++i) lines.push_back(all[i]);

    json maxBet = c.maxBetLevel > 0 ? json(c.maxBetLevel) : json("none");
    json lockedTop = fileRecord(kCardLocked, g::kLockWidth, g::kLockHeight);
    lockedTop["position"] = {{"x", 0}, {"y", 176}};

    return {
        {"city", c.city},
        {"slot_path", slotPath},
        {"activated", c.activated},
        {"updateSlot", false},
        {"bgMusic", {{"fileName", kThemeFile}, {"hasBgMusic", true}}},
        {"levelInfo", {{"required", c.required}, {"amount", c.amount}}},
        {"slot_image",
         {{"bottomLayer", fileRecord(kCardBottom, g::kCardWidth, g::kCardHeight)},
          {"topLayer", {{"locked", lockedTop}, {"unlocked", fileRecord(kCardUnlocked, g::kLockWidth, g::kLockHeight)}}}}},
        {"bets", {{"min_betLevel", c.minBetLevel}, {"max_betLevel", maxBet}}},
        {"gambleKind", c.gambleKind},
        {"hasNumbers", c.hasNumbers},
        {"reel_shade",
         {{"set", c.reelShade},
          {"width", g::kReelWidth + 8},
          {"height", g::kWindowHeight + 8},
          {"x", g::kPlaceX - 4},
          {"y", g::kWindowTop + g::kWindowHeight / 2},
          {"alpha", 0.55}}},
        {"topMenu", {{"headerWidth", g::kHeaderWidth}, {"headerHeight", g::kHeaderHeight}, {"animate", c.animateTopMenu}}},
        {"machineOptions", machineOptions(c)},
        {"pics", symbolRecords(c)},
        {"odds", odds(c)},
        {"lines", lines},
        {"pays", paysFor(c, payScale, longRunScale)},
        {"modes", modes(c)},
    };
}

}  // namespace content::data
