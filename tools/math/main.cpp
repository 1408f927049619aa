// quellaro-math: the PAR sheet of every machine of an app-info record (a file or a server
// content folder), measured by simulating spins with the game's own rule code.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "game/slot_rules/slot_definition.h"
#include "tools/check-content/check_content.h"
#include "tools/math/engine/draw_check.h"
#include "tools/math/engine/runner.h"
#include "tools/math/replay.h"
#include "tools/math/report.h"

namespace {

namespace mm = machine_math;

// Goes to standard output for --help and to standard error after a wrong command line.
void usage(std::FILE* to) {
    std::fputs(
        "usage: quellaro-math [--all | --machine CITY] [--spins N | --precision PP] [--bet-level L]\n"
        "                     [--threads N] [--seed S] [--json] [--plot FILE.png] [--check-draws [--draws N]]\n"
        "                     FILE|FOLDER\n"
        "       quellaro-math --replay --machine CITY [--seed S] [--spins K] [--by-key] [--bet-level L] [--json] FILE|FOLDER\n"
        "       quellaro-math --find WHAT --machine CITY [--at K] [--seed S] [--tries N] [--by-key] FILE|FOLDER\n"
        "  Reads an app-info record (or app_info.json of a server content folder) and prints, per\n"
        "  machine and bet level, the return to player split into line wins, the feature and the\n"
        "  gamble, the hit and feature frequencies, the standard deviation and volatility index,\n"
        "  and how often wins reach 10x, 50x, 100x and the top award, each with its 99 % interval.\n"
        "  --spins N         spins per machine (default 10000000)\n"
        "  --precision PP    run until the 99 % half-width of every return is at most PP points\n"
        "  --threads N       threads (default: all cores); the results don't depend on it\n"
        "  --seed S          seed of the simulation (default 1)\n"
        "  --machine CITY    only that machine; --all: every machine (the default)\n"
        "  --bet-level L     only that bet level\n"
        "  --json            the figures as JSON on standard output\n"
        "  --plot FILE.png   the win distribution of each machine, log-scaled\n"
        "  --check-draws     compare the game's drawn symbol frequencies with the weights and rules\n"
        "  --draws N         draws per machine for --check-draws (default 2000000)\n"
        "  --replay          print the windows and wins `quellaro --slot CITY --seed S` shows on its\n"
        "                    first K spins (default 10) spun uninterrupted by autoplay, up to the\n"
        "                    first feature; --by-key: each spin started by a key after the settle\n"
        "  --find WHAT       the first seed from S on whose spin K (--at, default 1) shows WHAT:\n"
        "                    bonus, scatter, feature, win, nowin, five or NX (lines pay >= N x bet)\n"
        "  --tries N         seeds --find tries (default 1000000)\n",
        to);
}

// The whole text must be used up, so "10k" and an empty string fail. The type of out sets the
// range: an unsigned option refuses "-5", and a value too large for the type fails instead of
// wrapping.
bool parseNumber(const std::string& text, auto& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// Reads the options, loads the record, then handles each chosen machine in one of four ways: find
// a seed, replay, check the draws or simulate. Returns 2 for a wrong command line, 1 when
// something failed while working and 0 otherwise.
int main(int argc, char** argv) {
    std::string input, machine, plot;
    bool json = false, checkDraws = false, replay = false, seedGiven = false, spinsGiven = false;
    std::string find;
    int at = 1;
    std::uint64_t tries = 1'000'000;
    tools::math::ReplayOptions replayOptions;
    // 0 means no choice of level; the level checks and the filter below act only on values above
    // 0.
    int betLevel = 0;
    std::uint64_t draws = 2'000'000;
    mm::RunOptions options;
    options.spins = 10'000'000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop doesn't read it as an option of
        // its own. This holds even if it begins with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quellaro-math: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](auto& out) {
            const std::string v = value();
            if (!parseNumber(v, out)) {
                std::fprintf(stderr, "quellaro-math: %s wants a number, got \"%s\"\n", a.c_str(), v.c_str());
                std::exit(2);
            }
        };
        if (a == "--spins") {
            number(options.spins);
            spinsGiven = true;
            // Of --spins and --precision the later one decides: this goes back to a fixed length,
            // while a later --precision sets a positive value, which runTally looks at first.
            options.precision = 0;
        } else if (a == "--precision") {
            number(options.precision);
            // Written as a negation so that "nan", which from_chars accepts for a double, is
            // refused as well.
            if (!(options.precision > 0)) {
                std::fprintf(stderr, "quellaro-math: --precision wants a positive number of points\n");
                return 2;
            }
        } else if (a == "--threads") number(options.threads);
        else if (a == "--seed") {
            number(options.seed);
            seedGiven = true;
        }
        else if (a == "--machine") machine = value();
        else if (a == "--all") machine.clear();
        else if (a == "--bet-level") number(betLevel);
        else if (a == "--json") json = true;
        else if (a == "--plot") plot = value();
        else if (a == "--check-draws") checkDraws = true;
        else if (a == "--draws") number(draws);
        else if (a == "--replay") replay = true;
        else if (a == "--find") find = value();
        else if (a == "--at") number(at);
        else if (a == "--tries") number(tries);
        else if (a == "--by-key") replayOptions.byKey = true;
        else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "quellaro-math: unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        } else input = a;
    }
    if (input.empty()) {
        std::fprintf(stderr, "quellaro-math: name an app-info record or a server content folder\n");
        usage(stderr);
        return 2;
    }
    // Stays empty without --find; from here on its presence is what selects the seed search.
    std::optional<tools::math::Wanted> wanted;
    if (!find.empty()) {
        wanted = tools::math::parseWanted(find);
        if (!wanted) {
            std::fprintf(stderr, "quellaro-math: --find wants bonus, scatter, feature, win, nowin, five or NX, got \"%s\"\n",
                         find.c_str());
            return 2;
        }
    }
    // Both modes return after the first machine they handle, so the machine has to be named.
    if ((replay || wanted) && machine.empty()) {
        std::fprintf(stderr, "quellaro-math: --replay and --find need --machine CITY\n");
        return 2;
    }
    if (wanted && at < 1) {
        std::fprintf(stderr, "quellaro-math: --at wants a spin number from 1\n");
        return 2;
    }
    replayOptions.seed = seedGiven ? options.seed : 1;
    replayOptions.betLevel = betLevel;
    // One field serves two modes: the number of spins to replay, or for --find alone the spin to
    // look at. The cap is applied in 64 bits before the cast, so --spins 5000000000 becomes
    // 1000000 instead of overflowing an int.
    replayOptions.spins = replay ? (spinsGiven ? static_cast<int>(std::min<std::uint64_t>(options.spins, 1'000'000)) : 10) : at;
    const auto file = tools::check_content::recordFile(input);
    const auto loaded = tools::check_content::loadRecord(file);
    if (!loaded.record) {
        std::fprintf(stderr, "quellaro-math: %s\n", loaded.error.c_str());
        return 1;
    }
    const nlohmann::json& record = *loaded.record;
    // Points into the loaded record, which therefore has to stay alive and unchanged until the
    // loop is done.
    std::vector<const nlohmann::json*> entries;
    // The record is const, and operator[] on a const json must not be given a missing key, so
    // every access is preceded by contains. Parts of another shape are passed over.
    if (record.contains("worlds") && record["worlds"].is_array())
        for (const auto& w : record["worlds"])
            if (w.is_object() && w.contains("levels") && w["levels"].is_array())
                for (const auto& e : w["levels"]) entries.push_back(&e);
    // This machine stands at the top level of the record and not in a world, so it is added by
    // hand and comes last.
    if (record.contains("Las Vegas") && record["Las Vegas"].is_object()) entries.push_back(&record["Las Vegas"]);

    // Remembers a failure while the loop goes on, so one bad machine doesn't cost the output of
    // the others.
    int status = 0;
    bool found = false;
    std::vector<mm::MachineResult> results;
    nlohmann::json out = nlohmann::json::array();
    const bool tty = isatty(STDERR_FILENO);
    for (const auto* entry : entries) {
        const std::string city = game::slot_rules::machineName(*entry);
        if (!machine.empty() && city != machine) continue;
        // Set before the definition is loaded, so a machine that is present but broken reports its
        // own errors and not that it is missing.
        found = true;
        auto loadedDef = game::slot_rules::loadDefinition(*entry);
        if (!loadedDef.ok()) {
            for (const auto& e : loadedDef.errors) std::fprintf(stderr, "quellaro-math: %s\n", e.c_str());
            status = 1;
            continue;
        }
        // The definition is moved out of loadedDef, so from here on it must be read through m.
        const mm::Machine m(std::move(*loadedDef.definition));
        std::vector<std::string> names;
        for (const auto& s : m.definition.pics) names.push_back(s.filename);
        // Both modes end the program inside the loop. They print their result themselves and never
        // reach the JSON array or the plot.
        if (replay || wanted) {
            if (betLevel > 0 && std::find(m.levels.begin(), m.levels.end(), betLevel) == m.levels.end()) {
                std::fprintf(stderr, "quellaro-math: %s does not allow bet level %d\n", city.c_str(), betLevel);
                return 1;
            }
            // The search goes first: with both --find and --replay given, only the seed is
            // printed.
            if (wanted) {
                const auto seed = tools::math::findSeed(m, *wanted, replayOptions, tries);
                if (!seed) {
                    std::fprintf(stderr, "quellaro-math: no seed from %llu in %llu tries shows %s at spin %d of %s\n",
                                 static_cast<unsigned long long>(replayOptions.seed), static_cast<unsigned long long>(tries),
                                 find.c_str(), at, city.c_str());
                    return 1;
                }
                // The bare number is all that goes to standard output; messages go to standard
                // error.
                std::printf("%llu\n", static_cast<unsigned long long>(*seed));
                return 0;
            }
            const auto records = tools::math::replayRecords(m, replayOptions);
            if (json) std::cout << records.dump(2) << "\n";
            else std::fputs(tools::math::textReplay(records).c_str(), stdout);
            return 0;
        }
        // Takes the place of the simulation. Nothing is added to results, so --plot draws nothing
        // in this mode.
        if (checkDraws) {
            const auto c = mm::checkDraws(m, draws, options.seed);
            if (!c.passed()) status = 1;
            if (json) out.push_back(tools::math::jsonDrawCheck(c, names));
            else std::fputs(tools::math::textDrawCheck(c, names).c_str(), stdout);
            continue;
        }
        // Restarted for each machine, so one that finishes within 300 ms shows no progress at all.
        auto last = std::chrono::steady_clock::now();
        // Set anew for each machine because it refers to this pass's `last`. runTally calls it
        // from its own thread between batches, so it needs no lock.
        options.progress = [&](const mm::Progress& p) {
            const auto now = std::chrono::steady_clock::now();
            if (!tty || now - last < std::chrono::milliseconds(300)) return;
            last = now;
            std::fprintf(stderr, "\r%s: %.1f M spins, return within ±%.3f points   ", p.city.c_str(), p.spins / 1e6,
                         p.worstHalfWidth);
        };
        auto r = mm::runMachine(m, options);
        // Blanks the progress line and returns to its start, so the sheet doesn't begin in the
        // middle of it.
        if (tty) std::fprintf(stderr, "\r%60s\r", "");
        // The level is picked out only after the run: runTally isn't told of it, so the time taken
        // and the --precision target still cover all levels of the machine.
        if (betLevel > 0) {
            std::erase_if(r.levels, [&](const mm::LevelFigures& f) { return f.level != betLevel; });
            if (r.levels.empty()) {
                std::fprintf(stderr, "quellaro-math: %s does not allow bet level %d\n", city.c_str(), betLevel);
                status = 1;
                continue;
            }
        }
        // JSON is collected and printed once as a single array after the loop, while text sheets
        // appear machine by machine and are flushed at once.
        if (json) out.push_back(tools::math::jsonSheet(r));
        else std::fputs((tools::math::textSheet(r, options.seed) + "\n").c_str(), stdout);
        std::fflush(stdout);
        results.push_back(std::move(r));
    }
    // Also reached without --machine when the record holds no machines at all.
    if (!found) {
        std::fprintf(stderr, "quellaro-math: no machine named \"%s\" in %s\n", machine.c_str(), file.c_str());
        return 1;
    }
    if (json) std::cout << out.dump(2) << "\n";
    // plotDistributions returns false for an empty list too, so that case is kept out here and
    // isn't reported as a file that can't be written.
    if (!plot.empty() && !results.empty() && !tools::math::plotDistributions(results, plot)) {
        std::fprintf(stderr, "quellaro-math: cannot write %s\n", plot.c_str());
        status = 1;
    }
    return status;
}
