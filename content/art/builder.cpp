// Builds assets/: every picture of the list (1x and @2x), the payline pictures, the sounds,
// the fonts and manifest.json, with pictures and sounds made on several threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/art/asset_list.h"
#include "content/art/assets.h"
#include "content/art/sounds.h"
#include "content/art/style.h"
#include "content/common/parallel.h"
#include "content/common/picture.h"

namespace content::art {

using namespace common;
namespace fs = std::filesystem;

namespace {

// Turns a hue from 0 to 1 into a fully saturated colour by clamping three ramps. Hue 0 gives red
// (1, 0, 0), 1/3 gives green (0, 1, 0) and 0.5 gives cyan (0, 1, 1).
Color hueColor(double h) {
    const double r = std::clamp(std::abs(h * 6 - 3) - 1, 0.0, 1.0);
    const double g = std::clamp(2 - std::abs(h * 6 - 2), 0.0, 1.0);
    const double b = std::clamp(2 - std::abs(h * 6 - 4), 0.0, 1.0);
    return {r, g, b, 1};
}

// A bright polyline through the row centres of a 5 x 3 window, with a glow; transparent elsewhere.
void drawPayline(Canvas& c, const std::string& digits) {
    // digits must hold five characters from '1' to '3', the row of the line in each column from
    // left to right. Nothing here checks that, and the indexing below relies on it.
    cairo_t* cr = c.cr();
    const double colW = 402.5 / 5, rowH = kLineHeight / 3;
    int code = 0;
    // Reads the digits as a base 3 number, so each line has its own code from 0 to 242: "11111"
    // gives 0 and "22222" gives 121.
    for (char d : digits) code = code * 3 + (d - '1');
    // Stepping the hue by the golden ratio's fraction keeps consecutive codes far apart in colour:
    // codes 0, 1 and 2 get hues 0, 0.618 and about 0.236. The colour depends on the digits alone,
    // so a line keeps it in every build.
    const Color color = hueColor(std::fmod(code * 0.618033988749895, 1.0));
    // cairo_stroke uses up the path, so each pass below has to build it again.
    auto path = [&] {
        cairo_new_path(cr);
        // The digit picks the row's centre: '1' gives 0.5 rows, '2' gives 1.5 and '3' gives 2.5.
        // Starting at the first column's height makes the line leave the edge horizontally, and it
        // ends the same way on the right.
        cairo_move_to(cr, 2, (digits[0] - '0' - 0.5) * rowH);
        for (int i = 0; i < 5; ++i) cairo_line_to(cr, (i + 0.5) * colW, (digits[static_cast<std::size_t>(i)] - '0' - 0.5) * rowH);
        cairo_line_to(cr, 402.5 - 2, (digits[4] - '0' - 0.5) * rowH);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The strokes go from wide and faint to narrow and stronger. They overlap in the middle, so
    // their opacity adds up there and fades outwards as a glow.
    for (auto [width, alpha] : {std::pair{16.0, 0.12}, {11.0, 0.22}, {7.0, 0.5}}) {
        path();
        setColor(cr, color.withAlpha(alpha));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    // Three passes of width 5, 3 and 1 leave a dark rim, a light body and a white core, so this
    // order must stay.
    path();
    setColor(cr, color.shade(-0.35));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    path();
    setColor(cr, color.shade(0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    path();
    setColor(cr, Color::hex(0xFFFFFF, 0.85));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double x : {5.0, 402.5 - 5}) {  // end caps
        const double y = (digits[x < 100 ? 0 : 4] - '0' - 0.5) * rowH;
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        setColor(cr, color.shade(0.2));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0xFFFFFF));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// Twelve frames of 25 by 25 in one row, 300 wide in all. Each frame shows the same twelve spokes
// with the brightness moved on by one, so frame 11 leads back into frame 0.
void drawSpinnerSheet(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.4);
    for (int f = 0; f < 12; ++f) {
        const double cx = f * 25 + 12.5, cy = 12.5;
        for (int s = 0; s < 12; ++s) {
            const double a = s * M_PI / 6 - M_PI / 2;
            // Adding 12 keeps the remainder from going negative. In frame 0 spoke 11 has age 1 and
            // opacity 0.875; from age 7 on the floor of 0.15 applies.
            const int age = (f - s + 12) % 12;  // spoke s is brightest in frame s
            cairo_set_source_rgba(cr, 1, 1, 1, std::max(0.15, 1.0 - age / 8.0));
            cairo_move_to(cr, cx + 5 * std::cos(a), cy + 5 * std::sin(a));
            cairo_line_to(cr, cx + 10 * std::cos(a), cy + 10 * std::sin(a));
            cairo_stroke(cr);
        }
    }
}

// A failed copy is reported and the remaining fonts are still tried. An error from creating the
// folder is not reported by itself, but it shows up as failing copies.
bool copyFonts(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool ok = true;
    const std::pair<Font, const char*> fonts[] = {{Font::Title, "CenturyGothic-Bold.ttf"},
                                                  {Font::Script, "abeatbyOrvo.ttf"},
                                                  {Font::Bold, "DejaVuSans-Bold.ttf"}};
    for (const auto& [font, name] : fonts) {
        fs::copy_file(fontFile(font), dir / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "quellaro-content: cannot copy %s: %s\n", fontFile(font).c_str(), ec.message().c_str());
            ok = false;
        }
    }
    std::ofstream readme(dir / "README");
    readme << "Free faces from Debian font packages, under the names the game asks for:\n"
              "  CenturyGothic-Bold.ttf  League Spartan Bold (fonts-league-spartan, SIL OFL)\n"
              "  abeatbyOrvo.ttf         Lobster (fonts-lobster, SIL OFL)\n"
              "  DejaVuSans-Bold.ttf     DejaVu Sans Bold (fonts-dejavu-core), the system bold font\n"
              "The first two are OpenType (CFF) files kept under the .ttf names; FreeType and\n"
              "SDL_ttf read them by content, not by extension.\n";
    return ok;
}

// Lists what is on disk under dir, not what this run produced, so it has to come after all other
// writing. The manifest leaves itself out, since one from an earlier build may already be there.
bool writeManifest(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), dir).generic_string();
        if (rel != "manifest.json") files.push_back(rel);
    }
    // The directory walk has no defined order; sorting makes the manifest independent of it.
    std::sort(files.begin(), files.end());
    nlohmann::json j;
    j["files"] = files;
    std::ofstream out(dir / "manifest.json");
    out << j.dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

// Collects the drawings, queues one job per picture, runs the queue, then adds the fonts and the
// manifest. A failure does not stop the build: it only clears ok, so one run reports as many
// problems as it can and returns false at the end.
bool buildAssets(const fs::path& assetsDir, std::uint64_t seed) {
    Registry registry;
    addControls(registry);
    addLobby(registry);
    addSettingsPanel(registry);
    addHistoryArt(registry);
    addAutoplayMenu(registry);
    addCelebrations(registry);
    addStore(registry);
    addDialogs(registry);
    addGamble(registry);
    addGambleCards(registry);
    addBonusGames(registry);
    addBackgrounds(registry);
    registry["activity_white.png"] = [](Canvas& c, Rng&) { drawSpinnerSheet(c); };

    // Jobs on different threads may clear this at the same time, hence the atomic. It is never set
    // back to true.
    std::atomic<bool> ok{true};
    std::vector<std::function<void()>> jobs;
    // The list decides what gets built. An entry without a drawing counts as an error, while a
    // drawing whose path is not listed is simply not used.
    for (const PictureEntry& p : kPictures) {
        auto it = registry.find(p.path);
        if (it == registry.end()) {
            std::fprintf(stderr, "quellaro-content: no drawing for %s\n", p.path);
            ok = false;
            continue;
        }
        // The entry and its drawing are copied because the loop variables are gone by the time the
        // job runs. ok, assetsDir and seed are held by reference and stay alive through
        // runParallel below.
        jobs.emplace_back([&, p, draw = it->second] {
            if (!writePicture(assetsDir, p.path, p.width, p.height, seed, draw)) ok = false;
        });
    }
    for (const std::string& name : paylineNames(3)) {
        jobs.emplace_back([&, name] {
            // The five digits are taken from positions 6 to 10 of the file name.
            const std::string digits = name.substr(6, 5);
            if (!writePicture(assetsDir, name, kLineWidth, kLineHeight, seed, [digits](Canvas& c, Rng&) { drawPayline(c, digits); }))
                ok = false;
        });
    }
    // espeak-ng carries state from one utterance to the next, so the voices are spoken one after
    // another in list order by a single job: the same seed then gives the same bytes.
    jobs.emplace_back([&] {
        for (const char* s : kSounds)
            if (!voiceWords(s).empty() && !writeSound(makeSound(s, seed), assetsDir / "sfx" / s)) ok = false;
    });
    // Takes exactly the sounds that the voice job skips, so each listed sound is written by one
    // job only.
    for (const char* s : kSounds) {
        if (!voiceWords(s).empty()) continue;
        jobs.emplace_back([&, s] {
            if (!writeSound(makeSound(s, seed), assetsDir / "sfx" / s)) ok = false;
        });
    }
    // The slowest jobs (music, big pictures) are listed early enough that threads stay busy.
    runParallel(jobs);
    // Fonts are copied before the manifest is written so that it lists them.
    if (!copyFonts(assetsDir / "fonts")) ok = false;
    if (!writeManifest(assetsDir)) ok = false;
    return ok;
}

}  // namespace content::art
