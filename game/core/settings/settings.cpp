/*
 * Builds the settings in layers: the built-in values of a fresh Settings, then the fields of a
 * JSON file, then a server address from the command line. loadSettings passes fields to small
 * readers that leave their target alone when the key is absent and log a warning when the type is
 * wrong, so one bad field doesn't cost the others. settingsFromArgs finds the file first and
 * applies the server last, so the argument wins over the file in whatever order the two were
 * given.
 */
#include "game/core/settings/settings.h"

#include <fstream>
#include <sstream>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "codec/json_read.h"
#include "engine/app/app_options.h"
#include "engine/core/log.h"

namespace game::settings {

std::string Settings::appScriptFile() const {
    // The path brings its own slash, so serverBaseUrl must not end in one; version 102 gives a
    // name ending in slotscript_102.php.
    return serverBaseUrl + "/slots/slotscript_" + std::to_string(appVersion) + ".php";
}

std::string Settings::analyticsKey(const std::string& os) const {
    auto it = analyticsKeys.find(os);
    return it == analyticsKeys.end() ? "" : it->second;
}

namespace {

void readText(const nlohmann::json& j, const char* key, std::string& out, const std::string& where) {
    if (!j.contains(key)) return;
    if (j[key].is_string()) out = j[key].get<std::string>();
    else qe::log::warn(where + ": setting \"" + key + "\" is not text; built-in value kept");
}

template <class Number>
void readPositive(const nlohmann::json& j, const char* key, Number& out, const std::string& where) {
    if (!j.contains(key)) return;
    const auto& v = j[key];
    // An integer target takes only JSON integers: 1.5 or 1e3 is refused for packageMaxBytes, while
    // downloadStallSec accepts both.
    const bool whole = std::is_integral_v<Number> ? v.is_number_integer() : v.is_number();
    // Compared as a double so that one test serves both kinds of number; zero is refused like a
    // negative value.
    if (whole && v.get<double>() > 0) out = v.get<Number>();
    else qe::log::warn(where + ": setting \"" + key + "\" is not a positive number; built-in value kept");
}

void readMap(const nlohmann::json& j, const char* key, std::map<std::string, std::string>& out,
             const std::string& where) {
    if (!j.contains(key)) return;
    if (!j[key].is_object()) {
        qe::log::warn(where + ": setting \"" + key + "\" is not an object; built-in value kept");
        return;
    }
    // Entries are merged over the built-in map: a file that names only "apple" changes that
    // address and keeps "google" and "amazon".
    for (auto& [k, v] : j[key].items()) {
        if (v.is_string()) out[k] = v.get<std::string>();
        else qe::log::warn(where + ": setting \"" + key + "." + k + "\" is not text; skipped");
    }
}

void readTextList(const nlohmann::json& j, const char* key, std::vector<std::string>& out, const std::string& where) {
    if (!j.contains(key)) return;
    if (!j[key].is_array()) {
        qe::log::warn(where + ": setting \"" + key + "\" is not a list; built-in value kept");
        return;
    }
    // Unlike readMap, a list replaces the built-in one whole, so it is gathered apart and moved in
    // at the end. Empty texts are dropped with the same warning as entries of another type.
    std::vector<std::string> list;
    for (const auto& v : j[key]) {
        if (v.is_string() && !v.get<std::string>().empty()) list.push_back(v.get<std::string>());
        else qe::log::warn(where + ": an entry of setting \"" + key + "\" is not text; skipped");
    }
    out = std::move(list);
}

// The server address must be an http(s) address; anything else would send requests elsewhere.
bool plausibleUrl(const std::string& url) {
    return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && url.size() > 8;
}

// Removes every trailing slash, since appScriptFile puts its own between the base and the path.
std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void readSandboxStore(const nlohmann::json& j, const std::filesystem::path& file, Settings::SandboxStore& out,
                      const std::string& where) {
    if (!j.contains("sandboxStore")) return;
    const nlohmann::json& o = j["sandboxStore"];
    if (!o.is_object()) {
        qe::log::warn(where + ": setting \"sandboxStore\" is not an object; built-in value kept");
        return;
    }
    const std::string at = where + ": sandboxStore";
    std::string prices;
    readText(o, "pricesFile", prices, at);
    if (!prices.empty()) {
        std::filesystem::path p(prices);
        // A relative path is taken from the settings file's folder, not the working directory:
        // "prices.json" named in "conf/settings.json" becomes "conf/prices.json".
        out.pricesFile = p.is_relative() ? file.parent_path() / p : p;
    }
    if (o.contains("failPurchases")) {
        if (o["failPurchases"].is_boolean()) out.failPurchases = o["failPurchases"].get<bool>();
        else qe::log::warn(at + ": setting \"failPurchases\" is not true or false; built-in value kept");
    }
    if (o.contains("answerDelayMs")) {
        const nlohmann::json& d = o["answerDelayMs"];
        // Both ends of the range are allowed; zero is valid here, so readPositive would not do.
        if (d.is_number() && d.get<double>() >= 0 && d.get<double>() <= 86400000) out.answerDelayMs = d.get<double>();
        else qe::log::warn(at + ": setting \"answerDelayMs\" is not a number of ms from 0 to 86400000 (a day); built-in value kept");
    }
    if (o.contains("products")) {
        const nlohmann::json& list = o["products"];
        if (!list.is_array()) {
            qe::log::warn(at + ": setting \"products\" is not a list; built-in value kept");
        } else {
            // Cleared only once the value is known to be a list, so a value of the wrong type
            // leaves the products as they were.
            out.products.clear();
            for (const nlohmann::json& id : list)
                if (id.is_string()) out.products.push_back(id.get<std::string>());
                else qe::log::warn(at + ": an entry of \"products\" is not text; skipped");
        }
    }
}

}  // namespace

Settings loadSettings(const std::filesystem::path& file) {
    Settings s;
    std::ifstream in(file, std::ios::binary);
    if (!in) return s;  // no file: the built-in values
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string where = file.string();
    nlohmann::json j = codec::parseJson(buf.str());
    if (j.is_discarded() || !j.is_object()) {
        qe::log::warn(where + ": settings file is not a JSON object (or nests too deep); built-in settings used");
        return s;
    }
    // Read into a copy, so an address that fails the check can't overwrite the built-in one. When
    // the key is absent the copy still holds the built-in address, which passes.
    std::string url = s.serverBaseUrl;
    readText(j, "serverBaseUrl", url, where);
    if (plausibleUrl(url)) s.serverBaseUrl = trimSlash(url);
    else qe::log::warn(where + ": setting \"serverBaseUrl\" is not an http(s) address; built-in value kept");
    readText(j, "facebookID", s.facebookID, where);
    readText(j, "appleAppID", s.appleAppID, where);
    readText(j, "packageId", s.packageId, where);
    // Checked through a copy like the address: a name that rendererChoice rejects never reaches
    // s.renderer.
    std::string renderer = s.renderer;
    readText(j, "renderer", renderer, where);
    if (qe::rendererChoice(renderer)) s.renderer = renderer;
    else qe::log::warn(where + ": setting \"renderer\" is not auto, software or accelerated; built-in value kept");
    // Not read with readPositive: zero and negative versions are accepted, and only the type is
    // checked.
    if (j.contains("appVersion")) {
        if (j["appVersion"].is_number_integer()) s.appVersion = j["appVersion"].get<int>();
        else qe::log::warn(where + ": setting \"appVersion\" is not a whole number; built-in value kept");
    }
    readMap(j, "analyticsKeys", s.analyticsKeys, where);
    readMap(j, "storePageUrl", s.storePageUrl, where);
    readMap(j, "otherAppsUrl", s.otherAppsUrl, where);
    readPositive(j, "packageMaxBytes", s.packageMaxBytes, where);
    readPositive(j, "downloadStallSec", s.downloadStallSec, where);
    readTextList(j, "socialFriends", s.socialFriends, where);
    readSandboxStore(j, file, s.sandboxStore, where);
    return s;
}

Settings settingsFromArgs(const std::vector<std::string>& args, const std::filesystem::path& defaultFile) {
    std::filesystem::path file = defaultFile;
    std::optional<std::string> server;
    // Stops one short of the end so that args[i + 1] exists; a flag standing last has no value and
    // is ignored. When a flag is repeated, the last one counts.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--settings") file = args[i + 1];
        else if (args[i] == "--server") server = args[i + 1];
    }
    Settings s = loadSettings(file);
    if (server) {
        // A rejected address leaves the one from the file or the built-in value in force.
        if (plausibleUrl(*server)) s.serverBaseUrl = trimSlash(*server);
        else qe::log::warn("--server " + *server + ": not an http(s) address; ignored");
    }
    return s;
}

}  // namespace game::settings
