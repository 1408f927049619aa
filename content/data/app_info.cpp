#include "content/data/app_info.h"

#include <cmath>
#include <functional>

#include "content/common/parallel.h"
#include "content/common/rng.h"
#include "content/data/catalog.h"
#include "content/data/machine_definition.h"
#include "content/data/world_files.h"

namespace content::data {
namespace {

using nlohmann::json;

struct Tuned {
    json entry;
    MachineReport report;
};

bool isWildFeature(const std::string& type) { return type == "sticking wilds" || type == "moving wilds"; }

// Scales the pay table until the estimate lands near the target. Wins of the wild features grow
// with the pays, bonus games and the scatter pick don't.
Tuned tune(const CitySpec& city, const std::string& slotPath, std::uint64_t seed) {
    const auto estSeed = estimateSeed(seed, city.city);
    double scale = city.payScale;
    Tuned best;
    double bestMiss = 1e9;
    for (int round = 0; round < 6; ++round) {
        json entry = makeLevelEntry(city, slotPath, scale);
        const auto est = estimateReturn(entry, estSeed, kEstimateSpins);
        const double miss = std::abs(est.total - kTargetReturn);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = {entry, {city.city, scale, est}};
        }
        if (miss <= 0.015) break;
        const double scalable = est.lines + (isWildFeature(city.feature) ? est.features : 0);
        const double fixed = est.total - scalable;
        if (scalable <= 0) break;
        scale *= std::max(0.05, (kTargetReturn - fixed) / scalable);
    }
    return best;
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

std::vector<int> rubiesRequired() {
    std::vector<int> r;
    for (int i = 1; i <= kRubyLevels; ++i) {
        const double k = i - 1;
        r.push_back(static_cast<int>(std::lround(5 + 5 * k + k * k / 30.0)));
    }
    return r;
}

AppInfo buildAppInfo(std::uint64_t seed) {
    const auto& cat = catalog();
    struct Job {
        const CitySpec* city;
        std::string slotPath;
    };
    std::vector<Job> jobs;
    for (const auto& w : cat.worlds)
        for (const auto& c : w.cities) jobs.push_back({&c, citySlotPath(w.world, c.city)});
    jobs.push_back({&cat.lasVegas, highRollerSlotPath(cat.lasVegas.city)});

    std::vector<Tuned> tuned(jobs.size());
    std::vector<std::function<void()>> work;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        work.push_back([&, i] { tuned[i] = tune(*jobs[i].city, jobs[i].slotPath, seed); });
    common::runParallel(work);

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
