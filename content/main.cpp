// quellaro-content: builds the app's own resources and the game server's content folder,
// deterministically from a seed.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/art/assets.h"
#include "content/common/voice.h"
#include "content/data/desktop_icons.h"
#include "content/data/server_content.h"

namespace {

void usage() {
    std::puts(
        "usage: quellaro-content --out DIR [--seed N] [--only assets|server|desktop] [--gate-precision PP]\n"
        "                        [--contact-sheet FILE.png [--machine CITY]]\n"
        "  writes DIR/assets (the app's own pictures, sounds and fonts) and DIR/server (the\n"
        "  game server's content folder) and DIR/desktop (the desktop icons); the same seed gives\n"
        "  the same bytes.\n"
        "  --gate-precision PP: the math gate measures every return to a 99 %% half-width of PP\n"
        "  points (default 0.5) and fails when one is not inside 90-96 %%.\n"
        "  --contact-sheet renders every app picture and one machine's pictures on one PNG.");
}

}  // namespace

// Reads the options, then runs the chosen builders in the fixed order assets, server, desktop, and
// the contact sheet last. Exits with 0 on success or after --help, 1 when a builder reports
// failure, and 2 for a bad command line, in which case nothing has been built yet.
int main(int argc, char** argv) {
    std::filesystem::path out, sheet;
    std::uint64_t seed = 102;
    std::string only, machine;
    content::data::MathGate gate;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the argument after the current option and moves i onto it, so the loop doesn't
        // take the value for an option. It ends the program itself when none follows.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quellaro-content: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") out = value();
        else if (a == "--seed") {
            const std::string v = value();
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            // from_chars() stops at the first character that doesn't fit, so the end pointer must
            // be checked too: "12x" parses as 12 but is refused. A minus sign and a number beyond
            // 64 bits are refused through ec.
            if (ec != std::errc() || p != v.data() + v.size()) {
                std::fprintf(stderr, "quellaro-content: --seed wants a whole number, got \"%s\"\n", v.c_str());
                return 2;
            }
        } else if (a == "--only") {
            only = value();
            if (only != "assets" && only != "server" && only != "desktop") {
                std::fprintf(stderr, "quellaro-content: --only takes assets, server or desktop, got \"%s\"\n", only.c_str());
                return 2;
            }
        } else if (a == "--gate-precision") {
            const std::string v = value();
            char* end = nullptr;
            gate.precision = std::strtod(v.c_str(), &end);
            // Written as !(x > 0) so that NaN is refused as well. An empty value parses as 0 and
            // fails the same test.
            if (end != v.c_str() + v.size() || !(gate.precision > 0)) {
                std::fprintf(stderr, "quellaro-content: --gate-precision wants a positive number of points, got \"%s\"\n", v.c_str());
                return 2;
            }
        } else if (a == "--contact-sheet") sheet = value();
        else if (a == "--machine") machine = value();
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "quellaro-content: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Checked after the loop, so --help works without --out.
    if (out.empty()) {
        std::fprintf(stderr, "quellaro-content: --out DIR is required\n");
        usage();
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    bool ok = true;
    // The builder stands left of && so that it runs even when an earlier one failed; ok still
    // remembers the failure.
    if (only.empty() || only == "assets") ok = content::art::buildAssets(out / "assets", seed) && ok;
    if (only.empty() || only == "server") ok = content::data::buildServerContent(out / "server", seed, gate) && ok;
    if (only.empty() || only == "desktop") ok = content::data::writeDesktopIcons(out / "desktop") && ok;
    content::common::shutdownVoices();
    // Takes both output folders as input, so it has to come after the builders. With --only, a
    // folder that wasn't built holds whatever an earlier run left there.
    if (!sheet.empty()) ok = content::art::makeContactSheet(out / "assets", out / "server", machine, sheet) && ok;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "quellaro-content: %s in %lld ms\n", ok ? "done" : "finished with errors", static_cast<long long>(ms));
    return ok ? 0 : 1;
}
