/*
 * Draws the pictures and theme music of worlds and machines and packs them into zip archives. A
 * package function fills its own staging folder through a local helper that seeds and writes one
 * picture at a time, adds the music, hands the folder to zipFolder and then deletes it. A failed
 * picture does not stop the work: it is remembered in a flag, the rest is still written, and the
 * function returns false with a message. The announcement and the icon skip the zip step and are
 * copied from .staging straight to their final place.
 */
#include "content/data/packages.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "content/common/picture.h"
#include "content/common/sound.h"
#include "content/common/zip_writer.h"
#include "content/data/app_info.h"
#include "content/data/art.h"
#include "content/data/machine_definition.h"
#include "content/data/world_files.h"

namespace content::data {
namespace {

namespace fs = std::filesystem;
using common::Canvas;
using common::Rng;
namespace g = geometry;

// Hashes the name to one of the four moods of themeMusic. Unsigned arithmetic wraps on overflow,
// so a long name is fine. "Paris" hashes to 76884331, which leaves 3 when divided by 4, so its
// theme runs at 96 beats per minute.
int mood(const std::string& name) {
    unsigned h = 0;
    for (unsigned char ch : name) h = h * 31 + ch;
    return static_cast<int>(h % 4);
}

// The mood depends on the name alone, so a different seed keeps tempo and chords and changes only
// the arpeggio and the hat noise.
bool writeMusic(const fs::path& root, const std::string& rel, std::uint64_t seed, const std::string& name) {
    const auto sound = art::themeMusic(seed, name, mood(name));
    return common::writeSound(sound, root / rel);
}

}  // namespace

bool zipFolder(const fs::path& folder, const fs::path& zipFile) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads report a failed listing through ec instead of throwing. A failed
    // increment also ends the loop, so ec has to be checked again afterwards to tell an error from
    // a normal end.
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end && !ec; it.increment(ec))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).generic_string());
    if (ec) {
        std::fprintf(stderr, "quellaro-content: cannot list %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    // Directory iteration has no defined order; sorting makes the archive order the same on each
    // run.
    std::sort(files.begin(), files.end());
    common::ZipWriter zip(zipFile);
    std::set<std::string> folders;
    for (const auto& f : files) {
        // Every folder level gets its own entry, outermost first.
        for (auto slash = f.find('/'); slash != std::string::npos; slash = f.find('/', slash + 1)) {
            // For "slots/Paris/slot_image.png" this yields "slots/" and then "slots/Paris/". The
            // set lets only the first file of a folder add its entry. Folders are derived from
            // file paths, so an empty folder gets none.
            const auto dir = f.substr(0, slash + 1);
            if (folders.insert(dir).second) zip.addDirectory(dir);
        }
        zip.addFile(f, folder / f);
    }
    return zip.close();
}

// Builds one machine's zip. The entry must contain "bgMusic", because the const operator[] used on
// it below cannot insert a missing key.
bool writeMachinePackage(const CitySpec& city, const nlohmann::json& entry, const fs::path& staging,
                         const fs::path& outDir, std::uint64_t seed) {
    const fs::path root = staging / ("slot-" + city.city);
    std::error_code ec;
    fs::create_directories(root / "pics", ec);
    // Each picture gets its own random stream from the seed and its path, so adding or reordering
    // pictures leaves the others unchanged.
    const std::string tag = "slot/" + city.city + "/";
    bool ok = true;
    auto pic = [&](const std::string& rel, double w, double h, const common::DrawFn& draw) {
        // The write stands before "&& ok" on purpose: the other way round, one failure would
        // short-circuit and skip the pictures after it.
        ok = common::writePicture(root, rel, w, h, Rng::forName(seed, tag + rel).next(), draw) && ok;
    };

    pic("background.jpg", 568, 320, [&](Canvas& c, Rng& r) { art::cityBackground(c, r, city, false); });
    if (city.alternateBackground)
        pic("background_bonus.jpg", 568, 320, [&](Canvas& c, Rng& r) { art::cityBackground(c, r, city, true); });
    if (city.hasNumbers) pic("numbers.png", 568, 320, [&](Canvas& c, Rng&) { art::numbersOverlay(c, city); });

    for (const auto& s : city.symbols) {
        // A tall symbol also spans the gaps between the rows it covers: size 1 gives 76, size 3
        // gives 76 * 3 + 4 * 2 = 236, the full window height.
        const double cellH = g::kPicsSize * s.size + g::kSpaceY * (s.size - 1);
        const std::string rel = "pics/" + s.filename + ".png";
        if (s.animated) {
            pic(rel, g::kPicsSize * g::kSpriteAcross, cellH * g::kSpriteDown, [&](Canvas& c, Rng&) {
                for (int f = 0; f < g::kSpriteFrames; ++f) {
                    // Frames run left to right, then down. Frame 5 lands at x = 76, y = cellH,
                    // with phase 5 / 8 = 0.625. The phase never reaches 1, so the last frame does
                    // not repeat the first.
                    const double x = (f % g::kSpriteAcross) * g::kPicsSize;
                    const double y = (f / g::kSpriteAcross) * cellH;
                    art::symbol(c, city, s, x, y, g::kPicsSize, cellH, static_cast<double>(f) / g::kSpriteFrames);
                }
            });
        } else {
            pic(rel, g::kPicsSize, cellH, [&](Canvas& c, Rng&) { art::symbol(c, city, s, 0, 0, g::kPicsSize, cellH, 0); });
        }
    }
    pic("scatterSquare-closed.png", g::kPicsSize, g::kPicsSize, [&](Canvas& c, Rng&) { art::closedBox(c, city, true); });
    pic("bonusSquare-closed.png", 40, 40, [&](Canvas& c, Rng&) { art::closedBox(c, city, false); });
    pic("gamble_button.png", 92, 92, [&](Canvas& c, Rng&) { art::gambleCardBack(c, city); });
    pic("topmenu.png", 568, 26, [&](Canvas& c, Rng&) { art::topMenu(c, city); });
    pic("topmenu_bling.png", 568, 26, [&](Canvas& c, Rng&) { art::topMenuBling(c, city); });
    pic("topmenu_header.png", g::kHeaderWidth, g::kHeaderHeight, [&](Canvas& c, Rng&) { art::topMenuHeader(c, city); });
    pic("bling.png", 61, 51, [&](Canvas& c, Rng&) { art::bling(c); });
    ok = writeMusic(root, entry["bgMusic"].value("fileName", kThemeFile), seed, city.city) && ok;

    // The zip is written even if a picture failed, so a file in the output folder does not prove
    // success; the return value does.
    ok = zipFolder(root, outDir / "slots" / (city.city + ".zip")) && ok;
    fs::remove_all(root, ec);
    if (!ok) std::fprintf(stderr, "quellaro-content: machine package %s is incomplete\n", city.city.c_str());
    return ok;
}

// Builds one world's zip, with the lobby card art of its cities inside. The flag, the seeding and
// the cleanup work as in writeMachinePackage.
bool writeWorldPackage(const WorldSpec& world, const nlohmann::json& entry, const fs::path& staging,
                       const fs::path& outDir, std::uint64_t seed) {
    const fs::path root = staging / ("world-" + world.world);
    std::error_code ec;
    fs::create_directories(root / "slots", ec);
    const std::string tag = "world/" + world.world + "/";
    bool ok = true;
    auto pic = [&](const std::string& rel, double w, double h, const common::DrawFn& draw) {
        ok = common::writePicture(root, rel, w, h, Rng::forName(seed, tag + rel).next(), draw) && ok;
    };

    pic(kWorldBackground, kWorldBackgroundWidth, 320, [&](Canvas& c, Rng& r) { art::worldMap(c, r, world); });
    pic(kFirefly, 24, 24, [&](Canvas& c, Rng&) { art::firefly(c); });
    pic("frame.png", 400, 400, [&](Canvas& c, Rng&) { art::frameMask(c); });
    pic("frame_color.png", 200, 200, [&](Canvas& c, Rng&) { art::frameColor(c, world); });
    pic("frame_reflection.png", 107, 39, [&](Canvas& c, Rng&) { art::frameReflection(c); });
    pic(kNextSign, g::kSignWidth, g::kSignHeight, [&](Canvas& c, Rng&) { art::worldSign(c, world, true); });
    pic(kNextArrow, 44, 32, [&](Canvas& c, Rng&) { art::signArrow(c, true); });
    // The way back is drawn only when the level entry names a previous world, while the sign and
    // arrow to the next one are drawn in either case.
    if (entry.contains("previous_world")) {
        pic(kPreviousSign, g::kSignWidth, g::kSignHeight, [&](Canvas& c, Rng&) { art::worldSign(c, world, false); });
        pic(kPreviousArrow, 44, 32, [&](Canvas& c, Rng&) { art::signArrow(c, false); });
    }
    for (const auto& city : world.cities) {
        // The folder name is part of the relative path and so of the seed, which gives equally
        // named card files of two cities different random streams.
        const std::string folder = "slots/" + city.city + "/";
        fs::create_directories(root / folder, ec);
        pic(folder + kCardBottom, g::kCardWidth, g::kCardHeight, [&](Canvas& c, Rng& r) { art::cardBottom(c, r, city); });
        pic(folder + kCardLocked, g::kLockWidth, g::kLockHeight, [&](Canvas& c, Rng&) { art::cardBanner(c, city, true); });
        pic(folder + kCardUnlocked, g::kLockWidth, g::kLockHeight, [&](Canvas& c, Rng&) { art::cardBanner(c, city, false); });
        pic(folder + "slot_image.png", 245, 200, [&](Canvas& c, Rng&) { art::cardGlow(c, city); });
    }
    if (world.hasBgMusic) ok = writeMusic(root, kWorldMusic, seed, world.world) && ok;

    ok = zipFolder(root, outDir / "worlds" / (world.world + ".zip")) && ok;
    fs::remove_all(root, ec);
    if (!ok) std::fprintf(stderr, "quellaro-content: world package %s is incomplete\n", world.world.c_str());
    return ok;
}

// outDir/alert must exist beforehand, since copy_file creates no folders.
bool writeAnnouncement(const fs::path& outDir, std::uint64_t seed) {
    // Only the plain picture goes to alert/: the game downloads exactly the named file.
    const fs::path tmp = outDir / ".staging" / "alert";
    std::error_code ec;
    fs::create_directories(tmp, ec);
    const bool ok = common::writePicture(tmp, kAlertImage, kAlertWidth, kAlertHeight, seed,
                                         [](Canvas& c, Rng&) { art::announcement(c); });
    // This call resets ec, so the result reflects the drawing and the copy, not the earlier folder
    // creation. An older picture is replaced.
    fs::copy_file(tmp / kAlertImage, outDir / "alert" / kAlertImage, fs::copy_options::overwrite_existing, ec);
    return ok && !ec;
}

// Works like writeAnnouncement, but needs no prepared target folder: creating .staging/icon below
// outDir also creates outDir.
bool writeIcon(const fs::path& outDir, std::uint64_t seed) {
    const fs::path tmp = outDir / ".staging" / "icon";
    std::error_code ec;
    fs::create_directories(tmp, ec);
    const bool ok = common::writePicture(tmp, "Icon.png", 512, 512, seed, [](Canvas& c, Rng&) { art::icon(c); });
    fs::copy_file(tmp / "Icon.png", outDir / "Icon.png", fs::copy_options::overwrite_existing, ec);
    return ok && !ec;
}

}  // namespace content::data
