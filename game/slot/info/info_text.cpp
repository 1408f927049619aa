/*
 * Builds the text and rows of the info screen from a slot definition and a level entry's JSON,
 * without keeping state between calls. symbolPays walks the symbols, works out their coins at the
 * bet and orders them, taking the wording for special symbols from noteOf. featureText picks a
 * paragraph by the bonus type and adds one for the scatter pick when such a symbol exists. The
 * measured figures take two steps: measuredFigures checks the JSON and yields either a complete
 * record or nothing, and figuresText words both outcomes. Amounts and value ranges in the symbol
 * and feature texts go through coins, so they share one format.
 */
#include "game/slot/info/info_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "game/slot_rules/feature_rules.h"

namespace game::slot::info {

using slot_rules::SymbolKind;

std::string coins(double amount) {
    char buf[48];
    // The tolerance absorbs floating-point noise from multiplying a pay by the bet: 0.1 x 30 may
    // come out as 3.0000000000000004 and still prints "3". A real fraction such as 12.34 falls to
    // the other branch and prints "12.3".
    if (std::abs(amount - std::round(amount)) < 1e-9) std::snprintf(buf, sizeof buf, "%.0f", amount);
    else std::snprintf(buf, sizeof buf, "%.1f", amount);
    return buf;
}

namespace {

// Words the note by symbol kind. Only the ruby's note depends on rubyWorth, and only the bonus
// note on the machine's bonus type.
std::string noteOf(const slot_rules::SlotDefinition& d, SymbolKind kind, double rubyWorth) {
    const std::string& type = d.modes.bonus.type;
    switch (kind) {
        case SymbolKind::Wild: return "WILD stands in for every paying symbol on a payline.";
        case SymbolKind::Bonus:
            // The two wild types play as free spins; any other type string is called a bonus game.
            return "BONUS: three or more anywhere start the " +
                   std::string(type == "sticking wilds" || type == "moving wilds" ? "free spins" : "bonus game") + ".";
        case SymbolKind::Scatter: return "SCATTER: three or more anywhere start the scatter pick.";
        case SymbolKind::Ruby:
            return "RUBY: each one collects a ruby worth " + coins(rubyWorth) + " coins towards the next level.";
        case SymbolKind::Ordinary: break;
    }
    return "";
}

// Gives the smallest and largest value whatever their order, so {5, 1, 3} becomes "1 to 5" and {2,
// 2} just "2". The empty case must return first, because minmax_element would give end iterators
// that cannot be dereferenced.
std::string range(const std::vector<double>& v) {
    if (v.empty()) return "";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *lo == *hi ? coins(*lo) : coins(*lo) + " to " + coins(*hi);
}

}  // namespace

std::vector<SymbolPays> symbolPays(const slot_rules::SlotDefinition& d, double bet, double rubyWorth) {
    std::vector<SymbolPays> out;
    std::set<std::string> seen;
    // Positions count from 1, as d.symbol expects them and as SymbolPays::position reports them.
    for (int p = 1; p <= static_cast<int>(d.pics.size()); ++p) {
        const auto& s = d.symbol(p);
        // A picture may stand at several positions; the first one claims the filename and later
        // ones are skipped, so their own index and kind play no part.
        if (!seen.insert(s.filename).second) continue;
        SymbolPays sp;
        sp.position = p;
        sp.kind = s.kind;
        // Counting down puts the longest run first, which the sort below relies on when it reads
        // the front entry. Runs without a pay, or with a pay of zero, are left out, so the list
        // can hold fewer than three entries.
        for (int count = 5; count >= 3; --count) {
            const auto it = d.pays.find(slot_rules::payKey(s.index, count));
            if (it != d.pays.end() && it->second > 0) sp.pays.emplace_back(count, it->second * bet);
        }
        sp.note = noteOf(d, s.kind, rubyWorth);
        // Wild and special symbols stay even without pays, since their note is still worth
        // showing.
        if (sp.pays.empty() && s.kind == SymbolKind::Ordinary) continue;  // a symbol that never pays
        out.push_back(std::move(sp));
    }
    // The sort key is the pay of the longest paying run: a symbol that pays only for 3 and 4 is
    // ranked by its 4-run. A symbol without pays gets -1 and so comes after the paying ones of its
    // group.
    auto top = [](const SymbolPays& s) { return s.pays.empty() ? -1.0 : s.pays.front().second; };
    // The group is compared before the pay, so a scatter paying 50 still comes after an ordinary
    // symbol paying 10, while the wild is ranked among the ordinary ones. Being stable, the sort
    // keeps equal pays in the order of their positions.
    std::stable_sort(out.begin(), out.end(), [&](const SymbolPays& a, const SymbolPays& b) {
        const bool sa = a.kind != SymbolKind::Ordinary && a.kind != SymbolKind::Wild;
        const bool sb = b.kind != SymbolKind::Ordinary && b.kind != SymbolKind::Wild;
        if (sa != sb) return !sa;
        return top(a) > top(b);
    });
    return out;
}

// The type strings are matched exactly, and an unknown type adds no paragraph. The scatter
// paragraph is decided separately, so the result can hold none, one or two entries.
std::vector<std::string> featureText(const slot_rules::SlotDefinition& d, double bet) {
    std::vector<std::string> out;
    const auto& mode = d.modes.bonus;
    const auto& t = d.modes.table;
    const std::string& type = mode.type;
    if (type == "sticking wilds") {
        // The spin counts come from the same rule function that FeatureModes uses when the bonus
        // is won, so text and play agree.
        out.push_back("Free spins with sticking wilds: three or more BONUS symbols win " +
                      std::to_string(slot_rules::stickingWildsSpinsWon(d, 3)) + " free spins (" +
                      std::to_string(slot_rules::stickingWildsSpinsWon(d, 4)) + " for four, " +
                      std::to_string(slot_rules::stickingWildsSpinsWon(d, 5)) +
                      " for five). Every wild that lands during the free spins stays in place until they end, and"
                      " three more BONUS symbols add spins.");
    } else if (type == "moving wilds") {
        out.push_back("Free spins with moving wilds: three or more BONUS symbols turn into wilds. After each free"
                      " spin every wild steps one row down; the free spins go on while a wild is left on the reels.");
    } else if (type == "highlow") {
        out.push_back("High-low bonus game: three or more BONUS symbols open it. Guess whether the next number is"
                      " higher or lower; each right guess climbs a ladder of " + std::to_string(t.values.size()) +
                      " prizes (" + range(t.values) + " x bet x symbols); a wrong guess keeps what was reached.");
    } else if (type == "pariswheel") {
        out.push_back("Prize wheel: three or more BONUS symbols spin the wheel, which pays the segment it stops"
                      " at; more symbols mean bigger segments.");
    } else if (type == "pickone") {
        out.push_back("Pick-one bonus game: three or more BONUS symbols open it. Pick one of the ships; each hides"
                      " a prize that grows with the bet.");
    } else if (type == "valuexmultiplier") {
        out.push_back("Value x multiplier bonus game: three or more BONUS symbols open it. Pick a value (" +
                      range(t.values) + " x bet) and a multiplier (" + range(t.multipliers) +
                      " x bet level); the prize is the two multiplied, so higher bet levels win more.");
    } else if (type == "lasvegas") {
        out.push_back("Ball bonus game: three or more BONUS symbols open it. Open balls to collect their values (" +
                      range(t.values) + " x bet) until a bust ball ends it.");
    }
    const bool scatter = std::any_of(d.pics.begin(), d.pics.end(), [](const auto& s) { return s.kind == SymbolKind::Scatter; });
    if (scatter) {
        out.push_back("Scatter pick: three or more SCATTER symbols open up to " + std::to_string(slot_rules::kScatterStages) +
                      " stages of boxes; a right box pays its number x bet x stage (" + coins(bet) +
                      " coins a step at this bet), a wrong box ends it.");
    }
    return out;
}

std::optional<MeasuredFigures> measuredFigures(const nlohmann::json& entry) {
    // The order of these tests matters: indexing a const JSON object by a key it lacks is
    // undefined in nlohmann::json, so contains must come before each lookup.
    if (!entry.is_object() || !entry.contains("measuredMath") || !entry["measuredMath"].is_object()) return std::nullopt;
    const auto& m = entry["measuredMath"];
    // Treats a missing key, a value that is not a number and a number that is not finite alike, as
    // nothing.
    auto number = [&](const char* key) -> std::optional<double> {
        if (!m.contains(key) || !m[key].is_number()) return std::nullopt;
        const double v = m[key].get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    const auto lo = number("returnLow"), hi = number("returnHigh"), hits = number("hitFrequency");
    // These three figures are required, and one bad value rejects the whole record. Returns are
    // fractions, so 0.95 passes while 95, a percentage by mistake, exceeds the limit of 10. Equal
    // low and high returns are allowed.
    if (!lo || !hi || !hits || *lo <= 0 || *hi < *lo || *hi > 10 || *hits < 0 || *hits > 1) return std::nullopt;
    MeasuredFigures f;
    f.returnLow = *lo;
    f.returnHigh = *hi;
    f.hitFrequency = *hits;
    // The remaining figures are optional: levels fall back to 1 and lose any decimals, and the
    // other two fall back to 0 and are never negative.
    f.lowLevel = static_cast<int>(number("lowLevel").value_or(1));
    f.highLevel = static_cast<int>(number("highLevel").value_or(1));
    f.halfWidth = std::max(0.0, number("halfWidth").value_or(0));
    f.featureEvery = std::max(0.0, number("featureEvery").value_or(0));
    return f;
}

std::vector<std::string> figuresText(const std::optional<MeasuredFigures>& f) {
    if (!f) return {"The figures of this machine were not measured."};
    char buf[200];
    std::vector<std::string> out;
    const double lo = 100 * f->returnLow, hi = 100 * f->returnHigh;
    // Two returns less than 0.05 points apart are shown as one figure, without bet levels: 0.9452
    // and 0.9455 differ by 0.03 points and give "94.5 %".
    if (std::abs(hi - lo) < 0.05) std::snprintf(buf, sizeof buf, "Return to player: %.1f %% of the bets", lo);
    else std::snprintf(buf, sizeof buf, "Return to player: %.1f %% (bet level %d) to %.1f %% (bet level %d)", lo,
                       f->lowLevel, hi, f->highLevel);
    out.push_back(buf);
    std::snprintf(buf, sizeof buf, "A spin wins something %.1f %% of the time", 100 * f->hitFrequency);
    // Copied out because buf is written again for the feature part.
    std::string hits = buf;
    // A value below 1 cannot mean "once in N spins"; this also leaves the phrase out when the
    // figure was missing and defaulted to 0.
    if (f->featureEvery >= 1) {
        std::snprintf(buf, sizeof buf, "; a feature comes about once in %.0f spins", f->featureEvery);
        hits += buf;
    }
    out.push_back(hits + ".");
    // The half width is a fraction too, so 0.003 is written as 0.3 points.
    std::snprintf(buf, sizeof buf, "(measured over millions of spins, to within %.1f points)", 100 * f->halfWidth);
    out.push_back(buf);
    return out;
}

}  // namespace game::slot::info
