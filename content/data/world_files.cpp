/*
 * Derives the list of files a package must hold from its JSON entry. Both list builders read names
 * through str() and pass them to add(), so an absent name drops out, a repeated one is listed
 * once, and the order of first mention is kept. Optional files depend on a flag in the entry, and
 * the fixed names are added regardless.
 */
#include "content/data/world_files.h"

#include <algorithm>

namespace content::data {
namespace {

using nlohmann::json;

std::string str(const json& obj, const char* key) {
    if (obj.is_object() && obj.contains(key) && obj[key].is_string()) return obj[key].get<std::string>();
    return {};
}

void add(std::vector<std::string>& out, const std::string& name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

// A missing key counts as false, but a key holding something other than a boolean makes
// json::value() throw.
bool truthy(const json& obj, const char* key) { return obj.is_object() && obj.value(key, false); }

}  // namespace

// Splits at the last dot and compares the ending case-sensitively, so "a.PNG" gives "" just like a
// sound or a name without a dot.
std::string highResName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    const auto ext = name.substr(dot);
    if (ext != ".png" && ext != ".jpg") return {};
    return name.substr(0, dot) + "@2x" + ext;
}

std::vector<std::string> worldPackageFiles(const json& w) {
    std::vector<std::string> out;
    // Keys are case-sensitive and the record uses two spellings: "filename" for the background,
    // fireflies, signs and arrows, "fileName" for music and the card layers.
    add(out, str(w.value("bg", json::object()), "filename"));
    const auto& ff = w.value("fireflies", json::object());
    if (truthy(ff, "active")) add(out, str(ff, "filename"));
    for (const char* signKey : {"previous_world", "next_world"}) {
        // A world may lack either neighbour, and then neither the sign nor its arrow is listed.
        if (!w.contains(signKey)) continue;
        add(out, str(w[signKey], "filename"));
        add(out, str(w[signKey].value("arrow", json::object()), "filename"));
    }
    const auto& music = w.value("bgMusic", json::object());
    if (truthy(music, "hasBgMusic")) add(out, str(music, "fileName"));
    add(out, "frame.png");
    add(out, "frame_color.png");
    add(out, "frame_reflection.png");
    for (const auto& level : w.value("levels", json::array())) {
        const auto folder = "slots/" + level.value("city", "") + "/";
        const auto& img = level.value("slot_image", json::object());
        const auto& top = img.value("topLayer", json::object());
        add(out, folder + str(img.value("bottomLayer", json::object()), "fileName"));
        add(out, folder + str(top.value("locked", json::object()), "fileName"));
        add(out, folder + str(top.value("unlocked", json::object()), "fileName"));
        add(out, folder + "slot_image.png");
    }
    return out;
}

std::vector<std::string> machinePackageFiles(const json& e) {
    std::vector<std::string> out;
    add(out, "background.jpg");
    const auto& bonus = e.value("modes", json::object()).value("bonus", json::object());
    if (truthy(bonus, "alternate_background")) add(out, "background_bonus.jpg");
    if (e.value("hasNumbers", false)) add(out, "numbers.png");
    // Picture names come without folder or extension: "cherry" becomes "pics/cherry.png".
    for (const auto& p : e.value("pics", json::array())) add(out, "pics/" + p.value("filename", "") + ".png");
    for (const char* f : {"scatterSquare-closed.png", "bonusSquare-closed.png", "gamble_button.png", "topmenu.png",
                          "topmenu_bling.png", "topmenu_header.png", "bling.png"})
        add(out, f);
    const auto& music = e.value("bgMusic", json::object());
    if (truthy(music, "hasBgMusic")) add(out, str(music, "fileName"));
    return out;
}

}  // namespace content::data
