// The review sheet: every app picture (1x) and every picture of one machine package, each scaled
// into a cell with its name underneath, on one PNG.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/art/asset_list.h"
#include "content/art/assets.h"
#include "content/art/style.h"
#include "content/common/image_io.h"

namespace content::art {

using namespace common;
namespace fs = std::filesystem;

namespace {

// A picture waiting for its cell. The surface is a raw cairo pointer with no destructor behind it,
// so copies of an Item share it; makeContactSheet destroys it once, straight after drawing.
struct Item {
    std::string name;
    cairo_surface_t* image;
};

// The first "city" named in the record, depth-first in file order.
std::string firstCity(const nlohmann::ordered_json& j) {
    if (j.is_object()) {
        // An object's own "city" is looked at before its members, even when a nested one stands
        // earlier: {"a": {"city": "x"}, "city": "y"} gives "y". A "city" that is not a string does
        // not count, and the search goes on inside the members.
        if (auto it = j.find("city"); it != j.end() && it->is_string()) return it->get<std::string>();
        for (const auto& [k, v] : j.items()) {
            if (auto c = firstCity(v); !c.empty()) return c;
        }
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (auto c = firstCity(v); !c.empty()) return c;
    }
    // Empty means nothing was found here, and the callers above then try the next member.
    return {};
}

fs::path findMachineZip(const fs::path& serverDir, std::string city) {
    if (city.empty()) {
        for (const char* name : {"app_info.json", "appinfo.json", "app_info"}) {
            std::ifstream in(serverDir / name);
            if (!in) continue;
            // The false turns exceptions off, so a broken record comes back as discarded and the
            // next file name is tried. ordered_json keeps the keys in file order, which firstCity
            // relies on.
            auto j = nlohmann::ordered_json::parse(in, nullptr, false);
            // the first city of the first world; the high-roller entry only when no world has one
            if (!j.is_discarded() && j.is_object() && j.contains("worlds")) city = firstCity(j["worlds"]);
            if (!j.is_discarded() && city.empty()) city = firstCity(j);
            if (!city.empty()) break;
        }
    }
    // A city whose package does not exist falls through to the scan, which then accepts only that
    // same stem. The result is an empty path, not another machine's package.
    if (!city.empty() && fs::exists(serverDir / "slots" / (city + ".zip"))) return serverDir / "slots" / (city + ".zip");
    std::vector<fs::path> zips;  // no record: the first package by name
    std::error_code ec;
    // With the error code, a missing slots folder gives an empty range instead of an exception.
    for (const auto& e : fs::directory_iterator(serverDir / "slots", ec))
        if (e.path().extension() == ".zip" && (city.empty() || e.path().stem() == city)) zips.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the choice the same from run to run.
    std::sort(zips.begin(), zips.end());
    return zips.empty() ? fs::path() : zips.front();
}

void addPackagePictures(const fs::path& zipFile, std::vector<Item>& items) {
    int err = 0;
    zip_t* z = zip_open(zipFile.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        std::fprintf(stderr, "quellaro-content: contact sheet: cannot open %s\n", zipFile.c_str());
        return;
    }
    const auto n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        // The size check keeps the subtraction from wrapping below zero and turns away a bare
        // ".png". The comparison is case-sensitive.
        const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
        const bool jpg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
        if ((!png && !jpg) || name.find("@2x") != std::string::npos) continue;
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        // st.size is the uncompressed size, and zip_fread delivers uncompressed bytes, so the two
        // can be compared below.
        std::vector<unsigned char> bytes(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        const auto got = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        // A short read or an error (-1) drops this one picture and the loop goes on.
        if (got != static_cast<zip_int64_t>(st.size)) continue;
        if (cairo_surface_t* s = readImage(bytes, zipFile.filename().string() + ":" + name))
            items.push_back({zipFile.stem().string() + ": " + name, s});
    }
    zip_close(z);
}

}  // namespace

// Cells follow the order of collection: app pictures, paylines, then the package. Unreadable
// pictures take no cell, and a missing package only prints a warning; the result is false when no
// picture was read or when writePng fails.
bool makeContactSheet(const fs::path& assetsDir, const fs::path& serverDir, const std::string& city, const fs::path& outFile) {
    std::vector<Item> items;
    for (const PictureEntry& p : kPictures) {
        if (cairo_surface_t* s = readImage(readFileBytes(assetsDir / p.path), p.path)) items.push_back({p.path, s});
    }
    for (const std::string& name : paylineNames(3)) {
        if (cairo_surface_t* s = readImage(readFileBytes(assetsDir / name), name)) items.push_back({name, s});
    }
    const fs::path zipFile = findMachineZip(serverDir, city);
    if (!zipFile.empty()) addPackagePictures(zipFile, items);
    else std::fprintf(stderr, "quellaro-content: contact sheet: no machine package under %s\n", (serverDir / "slots").c_str());
    if (items.empty()) {
        std::fprintf(stderr, "quellaro-content: contact sheet: no pictures found under %s\n", assetsDir.c_str());
        return false;
    }
    const int cellW = 150, cellH = 120, cols = 16;
    // Rounds up to whole rows: 33 pictures give (33 + 15) / 16 = 3.
    const int rows = static_cast<int>((items.size() + cols - 1) / cols);
    Canvas sheet(cols * cellW, rows * cellH, 1);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Item 17 lands in column 1, row 1, so at (150, 120). i / cols must stay an integer
        // division, done before the cast.
        const double x = static_cast<double>(i % cols) * cellW, y = static_cast<double>(i / cols) * cellH;
        for (int cy = 0; cy < 10; ++cy)  // checkerboard shows transparency
            for (int cx = 0; cx < 14; ++cx) {
                cairo_rectangle(cr, x + 5 + cx * 10, y + 4 + cy * 10, 10, 10);
                const double g = (cx + cy) % 2 ? 0.3 : 0.36;
                cairo_set_source_rgb(cr, g, g, g);
                cairo_fill(cr);
            }
        cairo_surface_t* img = items[i].image;
        const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        // Fits the picture into 140 x 100 and enlarges it at most twice: 280 x 100 gets k = 0.5,
        // while 20 x 20 gets 2 and becomes 40 x 40.
        const double k = std::min({140.0 / iw, 100.0 / ih, 2.0});
        cairo_save(cr);
        // Half of the unused room goes on each side. Translating before scaling keeps these
        // offsets in sheet units.
        cairo_translate(cr, x + 5 + (140 - iw * k) / 2, y + 4 + (100 - ih * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        TextStyle s;
        s.font = Font::Regular;
        s.size = 8;
        s.fill = {{0, Color::hex(0xFFFFFF)}};
        s.maxWidth = cellW - 6;
        std::string shown = items[i].name;
        // Over 34 bytes, only the part from the last slash on is kept, behind an ellipsis.
        if (auto slash = shown.rfind('/'); slash != std::string::npos && shown.size() > 34) shown = "…" + shown.substr(slash);
        drawText(sheet, shown, x + cellW / 2.0, y + 112, s);
        cairo_surface_destroy(img);
    }
    return writePng(sheet.surface(), outFile);
}

}  // namespace content::art
