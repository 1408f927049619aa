/*
 * Writes the game server's content folder from a seed, with the math gate as a barrier in front.
 * The record is built and judged first; only when nothing is refused is it saved and turned into a
 * list of independent jobs, which run in parallel and share the record, the catalog and a staging
 * folder. The staging folder is cleared before the jobs start and removed after they end.
 */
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
    // Tested after close(), since buffered text may reach the disk only then. A failed open shows
    // up here as well, because the stream keeps its error state.
    if (!out) {
        std::fprintf(stderr, "quellaro-content: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// Returns, hit frequency and half-width are stored as fractions and printed times 100, while
// gate.precision is already in points.
void printReturns(const AppInfo& info, const MathGate& gate) {
    std::fprintf(stderr, "quellaro-content: machine returns at 99 %% confidence (math gate: inside %.0f-%.0f %%, measured to ±%.2f points)\n",
                 100 * kLowestReturn, 100 * kHighestReturn, gate.precision);
    for (const auto& m : info.machines)
        std::fprintf(stderr, "  %-16s scale %6.4f x %6.4f  %6.2f %% (level %2d) to %6.2f %% (level %2d) ±%.2f   hits %4.1f %%  feature 1 in %.0f  (%llu spins)\n",
                     m.city.c_str(), m.payScale, m.longRunScale, 100 * m.lowReturn, m.lowLevel, 100 * m.highReturn, m.highLevel,
                     100 * m.halfWidth, 100 * m.hitFrequency, m.featureEvery, static_cast<unsigned long long>(m.spins));
}

}  // namespace

bool buildServerContent(const std::filesystem::path& outDir, std::uint64_t seed, const MathGate& gate) {
    std::error_code ec;
    for (const char* sub : {"worlds", "slots", "alert"}) std::filesystem::create_directories(outDir / sub, ec);
    if (ec) {
        std::fprintf(stderr, "quellaro-content: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return false;
    }

    const AppInfo info = buildAppInfo(seed, gate);
    printReturns(info, gate);
    // Unsure machines only cause warnings; a single refused line stops the build.
    for (const auto& line : info.unsure) std::fprintf(stderr, "quellaro-content: warning: %s\n", line.c_str());
    if (!info.refused.empty()) {
        for (const auto& line : info.refused) std::fprintf(stderr, "quellaro-content: %s\n", line.c_str());
        std::fprintf(stderr, "quellaro-content: the math gate refused the record; no content was written to %s\n", outDir.c_str());
        return false;
    }
    writeText(outDir / "app_info.json", info.record.dump(2) + "\n");

    const auto& cat = catalog();
    const auto staging = outDir / ".staging";
    std::filesystem::remove_all(staging, ec);
    std::vector<std::function<void()>> jobs;
    // Worlds and levels are matched to the catalog by index, so the record must list both in the
    // catalog's order.
    const auto& worlds = info.record["worlds"];
    for (std::size_t w = 0; w < cat.worlds.size(); ++w) {
        // w and c are captured by value because they change before the job runs. The rest is
        // captured by reference and must outlive runParallel().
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
    return true;
}

}  // namespace content::data
