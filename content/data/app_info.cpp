#include "content/data/app_info.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "content/common/rng.h"
#include "content/data/catalog.h"
#include "content/data/machine_definition.h"
#include "content/data/world_files.h"
#include "game/slot_rules/slot_definition.h"
#include "tools/math/engine/runner.h"

namespace content::data {
namespace {

using nlohmann::json;

struct Tuned {
    json entry;
    MachineReport report;
    std::vector<std::string> refused;
    std::vector<std::string> unsure;
};

std::optional<game::slot_rules::SlotDefinition> definitionOf(const json& entry, std::vector<std::string>& errors) {
    auto loaded = game::slot_rules::loadDefinition(entry);
    if (!loaded.ok()) {
        for (auto& e : loaded.errors) errors.push_back("math gate: " + e);
        return std::nullopt;
    }
    return std::move(*loaded.definition);
}

// The gate's measurement of one definition: the figures of every bet level at the gate's
// precision, and the messages of the levels outside the band.
struct Measured {
    MachineReport report;
    std::vector<std::string> refused;
    std::vector<std::string> unsure;  // intervals over an edge of the band
    double scalable = 0;  // line and wild-feature wins per stake: they grow with the pays
    double middle = 0;    // halfway between the lowest and the highest return over the levels
};

std::optional<Measured> measure(const json& entry, std::uint64_t seed, const MathGate& gate, std::vector<std::string>& errors) {
    auto d = definitionOf(entry, errors);
    if (!d) return std::nullopt;
    const machine_math::Machine m(std::move(*d));
    machine_math::RunOptions o;
    o.seed = seed;
    o.precision = gate.precision;
    o.threads = gate.threads;
    std::uint64_t spins = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto tally = machine_math::runTally(m, o, &spins);
    const auto r = machine_math::figures(m, tally, spins, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    Measured out;
    MachineReport& rep = out.report;
    rep.city = m.city();
    rep.spins = spins;
    rep.lowReturn = 1e9;
    rep.highReturn = -1e9;
    for (const auto& f : r.levels) {
        if (f.rtp.value < rep.lowReturn) {
            rep.lowReturn = f.rtp.value;
            rep.lowLevel = f.level;
        }
        if (f.rtp.value > rep.highReturn) {
            rep.highReturn = f.rtp.value;
            rep.highLevel = f.level;
        }
        rep.halfWidth = std::max(rep.halfWidth, (f.rtp.high - f.rtp.low) / 2);
        // Refused when the interval lies wholly outside the band: the return is then outside
        // it at 99 % confidence. An interval reaching over an edge is only too coarse to tell.
        const bool outside = f.rtp.high < kLowestReturn || f.rtp.low > kHighestReturn;
        const bool straddles = !outside && (f.rtp.low < kLowestReturn || f.rtp.high > kHighestReturn);
        if (outside || straddles) {
            char line[256];
            std::snprintf(line, sizeof line, "math gate: %s at bet level %d returns %.2f %% [%.2f, %.2f] at 99 %% confidence, %s %.0f-%.0f %%",
                          m.city().c_str(), f.level, 100 * f.rtp.value, 100 * f.rtp.low, 100 * f.rtp.high,
                          outside ? "outside" : "not surely inside", 100 * kLowestReturn, 100 * kHighestReturn);
            (outside ? out.refused : out.unsure).push_back(line);
        }
    }
    if (!r.levels.empty()) {
        rep.hitFrequency = r.levels.front().hitFrequency.value;
        rep.featureEvery = r.levels.front().featureEvery.value;
        rep.bonusEvery = r.levels.front().bonusEvery.value;
        out.scalable = r.levels.front().lines.value + r.levels.front().freeSpins.value;
    }
    out.middle = (rep.lowReturn + rep.highReturn) / 2;
    return out;
}

// Scales the pay table until the middle of the returns over the bet levels lands near the
// target and every level passes the gate; the last measurement is the gate's verdict. Line wins
// and the wild features' wins grow with the pays; the bonus games and the scatter pick don't.
// Pays are whole tenths, so the whole table moves the return in steps of a few points: the
// runs of four and five, a smaller share, then take the fine steps.
Tuned tune(const CitySpec& city, const std::string& slotPath, std::uint64_t seed, const MathGate& gate) {
    const auto gateSeed = estimateSeed(seed, city.city);
    double scale = city.payScale, longRuns = city.longRunScale;
    Tuned result, best;
    double bestMiss = 1e9;
    bool found = false;
    auto attempt = [&](double s, double l, Measured* into) -> bool {
        json entry = makeLevelEntry(city, slotPath, s, l);
        std::vector<std::string> errors;
        auto m = measure(entry, gateSeed, gate, errors);
        if (!m) {
            result = {entry, {city.city, s}, errors};
            return false;
        }
        result = {entry, m->report, m->refused, m->unsure};
        result.report.payScale = s;
        result.report.longRunScale = l;
        const double miss = std::abs(m->middle - kTargetReturn);
        if (m->refused.empty() && miss < bestMiss) {
            bestMiss = miss;
            best = result;
            found = true;
        }
        *into = *m;
        return true;
    };
    // Near enough the target, as far as the measurement can tell, and inside the band.
    auto accepted = [](const Measured& x) {
        return x.refused.empty() && std::abs(x.middle - kTargetReturn) <= std::max(kTuneTolerance, x.report.halfWidth);
    };
    Measured m;
    // Coarse: the whole table.
    for (int round = 0; round < 4; ++round) {
        if (!attempt(scale, longRuns, &m)) return result;
        if (accepted(m)) return result;
        if (m.scalable <= 0) break;
        const double next = scale * std::max(0.05, (kTargetReturn - (m.middle - m.scalable)) / m.scalable);
        if (std::abs(next - scale) < 1e-4) break;
        scale = next;
    }
    // Fine: the long runs, by secant steps from the last coarse measurement.
    double l0 = longRuns, r0 = m.middle;
    double l1 = longRuns * 1.1;
    for (int round = 0; round < 5; ++round) {
        if (!attempt(scale, l1, &m)) return result;
        if (accepted(m)) return result;
        const double slope = (m.middle - r0) / (l1 - l0);
        l0 = l1;
        r0 = m.middle;
        if (std::abs(slope) < 1e-6) l1 = l1 * (m.middle < kTargetReturn ? 1.2 : 0.8);
        else l1 = std::clamp(l1 + (kTargetReturn - m.middle) / slope, 0.2, 5.0);
    }
    return found ? best : result;
}

json sign(const std::string& picture, const std::string& arrow) {
    return {{"filename", picture},
            {"fileWidth", geometry::kSignWidth},
            {"fileHeight", geometry::kSignHeight},
            {"arrow", {{"filename", arrow}, {"fileWidth", 44}, {"fileHeight", 32}, {"x", -75}, {"y", 52}}}};
}

json worldEntry(const WorldSpec& w, bool first, json levels) {
    json e = {{"world", w.world},
              {"updateWorld", false},
              {"levels", std::move(levels)},
              {"bgMusic", {{"fileName", kWorldMusic}, {"hasBgMusic", w.hasBgMusic}}},
              {"bg", {{"filename", kWorldBackground}, {"fileWidth", kWorldBackgroundWidth}, {"fileHeight", 320}}},
              {"fireflies", {{"active", w.fireflies}, {"filename", kFirefly}, {"fileWidth", 24}, {"fileHeight", 24}}},
              {"frame", {{"active", true}, {"hierarky", w.frameBehind ? "back" : "front"}}},
              {"next_world", sign(kNextSign, kNextArrow)}};
    if (!first) e["previous_world"] = sign(kPreviousSign, kPreviousArrow);
    return e;
}

}  // namespace

std::uint64_t estimateSeed(std::uint64_t seed, const std::string& city) {
    return common::Rng::forName(seed, "estimate/" + city).next();
}

std::vector<std::string> gateMachine(const json& entry, std::uint64_t seed, const MathGate& gate, MachineReport* report) {
    std::vector<std::string> errors;
    auto m = measure(entry, seed, gate, errors);
    if (!m) return errors;
    if (report) *report = m->report;
    return m->refused;
}

json measuredFigures(const MachineReport& r) {
    return {{"returnLow", r.lowReturn},     {"returnHigh", r.highReturn},     {"lowLevel", r.lowLevel},
            {"highLevel", r.highLevel},     {"halfWidth", r.halfWidth},       {"hitFrequency", r.hitFrequency},
            {"featureEvery", r.featureEvery}, {"spins", r.spins}};
}

std::vector<int> rubiesRequired() {
    std::vector<int> r;
    for (int i = 1; i <= kRubyLevels; ++i) {
        const double k = i - 1;
        r.push_back(static_cast<int>(std::lround(5 + 5 * k + k * k / 30.0)));
    }
    return r;
}

AppInfo buildAppInfo(std::uint64_t seed, const MathGate& gate) {
    const auto& cat = catalog();
    struct Job {
        const CitySpec* city;
        std::string slotPath;
    };
    std::vector<Job> jobs;
    for (const auto& w : cat.worlds)
        for (const auto& c : w.cities) jobs.push_back({&c, citySlotPath(w.world, c.city)});
    jobs.push_back({&cat.lasVegas, highRollerSlotPath(cat.lasVegas.city)});

    // One machine after the other, each on every core, so the chunks are spread evenly.
    std::vector<Tuned> tuned(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        tuned[i] = tune(*jobs[i].city, jobs[i].slotPath, seed, gate);
        if (tuned[i].refused.empty() && tuned[i].report.spins > 0) tuned[i].entry[kMeasuredField] = measuredFigures(tuned[i].report);
    }

    AppInfo out;
    json worlds = json::array();
    std::size_t next = 0;
    for (std::size_t wi = 0; wi < cat.worlds.size(); ++wi) {
        json levels = json::array();
        for (std::size_t k = 0; k < cat.worlds[wi].cities.size(); ++k, ++next) {
            levels.push_back(tuned[next].entry);
            out.machines.push_back(tuned[next].report);
        }
        worlds.push_back(worldEntry(cat.worlds[wi], wi == 0, std::move(levels)));
    }
    out.machines.push_back(tuned[next].report);
    for (const auto& t : tuned) {
        out.refused.insert(out.refused.end(), t.refused.begin(), t.refused.end());
        out.unsure.insert(out.unsure.end(), t.unsure.begin(), t.unsure.end());
    }

    out.record = {
        {"version", 1},
        {"worlds", std::move(worlds)},
        {"Las Vegas", tuned[next].entry},
        {"bonusCollectTime", 3 * 3600},
        {"inAppCoins", {5000, 12000, 30000, 75000, 180000, 500000}},
        {"inAppDiscounts", {0, 10, 20, 30, 40, 60}},
        {"rubies_required", rubiesRequired()},
        {"alert",
         {{"id", 1},
          {"alwaysVisible", false},
          {"link", ""},
          {"alert_image", {{"fileName", kAlertImage}, {"fileWidth", kAlertWidth}, {"fileHeight", kAlertHeight}}}}},
        {"isAlert", true},
    };
    return out;
}

}  // namespace content::data
