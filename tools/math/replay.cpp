/*
 * Plays a machine's regular spins from a seed, renders them as text, and searches for a seed whose
 * spin shows a chosen outcome. One internal loop turns each window into an evaluated JSON record
 * and hands it to a callback: one caller gathers the records, the other tests a single spin and
 * moves on to the next seed. The text output and the outcome test read the records by key, so
 * renamed keys must be followed here.
 */
#include "tools/math/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/spin_record.h"

namespace tools::math {

namespace rules = game::slot_rules;

namespace {

// A positive request is used as it stands, without a check against the machine's levels; otherwise
// the first listed level is taken, or 1 when none is listed.
int levelOf(const machine_math::Machine& m, int wanted) {
    if (wanted > 0) return wanted;
    return m.levels.empty() ? 1 : m.levels.front();
}

// Replays spins 1..last, handing each record to `each` until it returns false.
template <class Fn>
void replay(const machine_math::Machine& m, const ReplayOptions& options, int last, Fn&& each) {
    const int level = levelOf(m, options.betLevel);
    const double bet = rules::betForLevel(level);
    int spin = 0;
    rules::Evaluation ev;
    machine_math::replayWindows(m, options.seed, options.byKey, [&](const rules::Window& w) {
        ++spin;
        m.evaluator.evaluate(w, bet, ev);
        nlohmann::json record = rules::spinRecord(m.definition, w, ev, level, bet, "regular");
        record["spin"] = spin;
        const bool feature = ev.featureWon != rules::FeatureWon::None;
        // The record is handed over before the two stop tests, so a spin that wins a feature still
        // reaches the callback. The limit is also tested after the play: a limit of 0 would still
        // run one spin, so both callers pass at least 1.
        return each(std::move(record)) && !feature && spin < last;
    });
}

}  // namespace

nlohmann::json replayRecords(const machine_math::Machine& m, const ReplayOptions& options) {
    nlohmann::json out = nlohmann::json::array();
    if (options.spins < 1) return out;
    replay(m, options, options.spins, [&](nlohmann::json r) {
        out.push_back(std::move(r));
        return true;
    });
    return out;
}

std::string textReplay(const nlohmann::json& records) {
    std::string out;
    char buf[160];
    for (const auto& r : records) {
        std::snprintf(buf, sizeof buf, "%s spin %d (bet %g):", r.value("city", "").c_str(), r.value("spin", 0),
                      r.value("bet", 0.0));
        out += buf;
        // The records are const here, so [] can't create a missing key: each must hold window and
        // lineWins, while fields read through value() have a default.
        for (const auto& column : r["window"]) {
            out += " |";
            for (const auto& cell : column) out += " " + (cell.get<std::string>().empty() ? std::string("-") : cell.get<std::string>());
        }
        out += " |\n";
        for (const auto& w : r["lineWins"]) {
            std::snprintf(buf, sizeof buf, "    line %d: %d x %s pays %g\n", w.value("line", 0), w.value("count", 0),
                          w.value("symbol", "").c_str(), w.value("pay", 0.0));
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "    lines pay %g; feature %s", r.value("lineTotal", 0.0), r.value("feature", "").c_str());
        out += buf;
        if (r.value("feature", "") != "none") {
            std::snprintf(buf, sizeof buf, " (%d symbols; the replay ends here, the feature's play follows)",
                          r.value("featureAmount", 0));
            out += buf;
        }
        out += "\n";
    }
    return out;
}

std::optional<Wanted> parseWanted(const std::string& text) {
    static const std::pair<const char*, Wanted::Kind> kNames[] = {
        {"bonus", Wanted::Kind::Bonus}, {"scatter", Wanted::Kind::Scatter}, {"feature", Wanted::Kind::Feature},
        {"win", Wanted::Kind::Win},     {"nowin", Wanted::Kind::NoWin},     {"five", Wanted::Kind::Five}};
    for (const auto& [name, kind] : kNames)
        if (text == name) return Wanted{kind, 0};
    if (text.size() >= 2 && (text.back() == 'x' || text.back() == 'X')) {
        double times = 0;
        // The number must fill everything before the final x: "2.5x" gives 2.5, but "2.5ax" stops
        // at the a and is refused. "0x" and "-1x" fail the test for more than zero.
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size() - 1, times);
        if (ec == std::errc() && p == text.data() + text.size() - 1 && times > 0) return Wanted{Wanted::Kind::Times, times};
    }
    return std::nullopt;
}

bool matches(const Wanted& wanted, const nlohmann::json& r) {
    const std::string feature = r.value("feature", "none");
    const double total = r.value("lineTotal", 0.0), bet = r.value("bet", 1.0);
    switch (wanted.kind) {
        case Wanted::Kind::Bonus: return feature == "bonus";
        case Wanted::Kind::Scatter: return feature == "scatter";
        case Wanted::Kind::Feature: return feature != "none";
        case Wanted::Kind::Win: return total > 0;
        case Wanted::Kind::NoWin: return !(total > 0) && feature == "none";
        case Wanted::Kind::Five:
            return std::any_of(r["lineWins"].begin(), r["lineWins"].end(),
                               [](const nlohmann::json& w) { return w.value("count", 0) == 5; });
        // At 2.5 times a bet of 20 the lines must pay 50; the small allowance keeps rounding from
        // refusing an exact hit.
        case Wanted::Kind::Times: return total >= wanted.times * bet - 1e-9;
    }
    return false;
}

std::optional<std::uint64_t> findSeed(const machine_math::Machine& m, const Wanted& wanted,
                                      const ReplayOptions& options, std::uint64_t tries) {
    const int at = std::max(1, options.spins);
    for (std::uint64_t k = 0; k < tries; ++k) {
        ReplayOptions o = options;
        o.seed = options.seed + k;
        bool found = false;
        replay(m, o, at, [&](const nlohmann::json& r) {
            // With spins at 4 and a feature won on spin 2, the replay ends at 2, found stays false
            // and the next seed is tried.
            if (r.value("spin", 0) == at) found = matches(wanted, r);
            return true;
        });
        if (found) return o.seed;
    }
    return std::nullopt;
}

}  // namespace tools::math
