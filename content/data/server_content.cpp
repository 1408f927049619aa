#include "content/data/server_content.h"

#include <cstdio>
#include <fstream>
#include <functional>

#include "content/common/parallel.h"
#include "content/data/app_info.h"
#include "content/data/catalog.h"
#include "content/data/packages.h"

namespace content::data {
namespace {

bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "quellaro-content: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

void printReturns(const AppInfo& info) {
    std::fprintf(stderr, "quellaro-content: machine returns (lines + features = total; bonus and scatter rates)\n");
    for (const auto& m : info.machines)
        std::fprintf(stderr, "  %-16s scale %5.2f  %5.1f%% + %5.1f%% = %5.1f%%   bonus 1/%.0f  scatter 1/%.0f\n",
                     m.city.c_str(), m.payScale, 100 * m.estimate.lines, 100 * m.estimate.features,
                     100 * m.estimate.total, m.estimate.bonusRate > 0 ? 1 / m.estimate.bonusRate : 0.0,
                     m.estimate.scatterRate > 0 ? 1 / m.estimate.scatterRate : 0.0);
}

}  // namespace

void buildServerContent(const std::filesystem::path& outDir, std::uint64_t seed) {
    std::error_code ec;
    for (const char* sub : {"worlds", "slots", "alert"}) std::filesystem::create_directories(outDir / sub, ec);
    if (ec) {
        std::fprintf(stderr, "quellaro-content: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return;
    }

    const AppInfo info = buildAppInfo(seed);
    printReturns(info);
    writeText(outDir / "app_info.json", info.record.dump(2) + "\n");

    const auto& cat = catalog();
    const auto staging = outDir / ".staging";
    std::filesystem::remove_all(staging, ec);
    std::vector<std::function<void()>> jobs;
    const auto& worlds = info.record["worlds"];
    for (std::size_t w = 0; w < cat.worlds.size(); ++w) {
        jobs.push_back([&, w] { writeWorldPackage(cat.worlds[w], worlds[w], staging, outDir, seed); });
        for (std::size_t c = 0; c < cat.worlds[w].cities.size(); ++c)
            jobs.push_back([&, w, c] {
                writeMachinePackage(cat.worlds[w].cities[c], worlds[w]["levels"][c], staging, outDir, seed);
            });
    }
    jobs.push_back([&] { writeMachinePackage(cat.lasVegas, info.record["Las Vegas"], staging, outDir, seed); });
    jobs.push_back([&] { writeAnnouncement(outDir, seed); });
    jobs.push_back([&] { writeIcon(outDir, seed); });
    common::runParallel(jobs);
    std::filesystem::remove_all(staging, ec);
}

}  // namespace content::data
