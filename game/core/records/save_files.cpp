#include "game/core/records/save_files.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "codec/json_read.h"
#include "codec/save_scramble.h"
#include "engine/core/log.h"
#include "game/core/globals.h"
#include "game/core/records/atomic_file.h"

namespace game::records {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct State {
    fs::path folder = ".";
    std::mt19937_64 ownRng{std::random_device{}()};
    std::mt19937_64* rng = nullptr;
    // Text last written or read successfully per file: the player file's previous generation.
    std::map<std::string, std::string, std::less<>> lastGood;
};

State& state() {
    static State s;
    return s;
}

std::mt19937_64& rng() {
    State& s = state();
    return s.rng ? *s.rng : s.ownRng;
}

std::optional<std::string> readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool isPlayer(std::string_view name) { return name == "appdata"; }

// A free name beside the file for keeping an undecodable copy.
fs::path asideName(std::string_view name) {
    for (int i = 1;; ++i) {
        fs::path p = documentsFolder() / (std::string(name) + ".broken-" + std::to_string(i) + ".bin");
        std::error_code ec;
        if (!fs::exists(p, ec)) return p;
    }
}

// Sets absent or false default fields; true when anything was set.
bool complete(json& record, const json& defaults) {
    bool changed = false;
    for (auto& [k, v] : defaults.items()) {
        auto it = record.find(k);
        if (it == record.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) {
            record[k] = v;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

void setDocumentsFolder(fs::path folder) {
    state().folder = std::move(folder);
    state().lastGood.clear();
}
const fs::path& documentsFolder() { return state().folder; }
void setRandom(std::mt19937_64* r) { state().rng = r; }

fs::path fileOf(std::string_view name) { return documentsFolder() / (std::string(name) + ".bin"); }
fs::path previousOf(std::string_view name) {
    return documentsFolder() / (std::string(name) + ".prev.bin");
}

std::string encodeRecord(const json& record, std::mt19937_64& r) {
    return codec::encodeSaveText(record.dump(), r);
}

std::optional<json> decodeRecord(std::string_view fileText) {
    const std::string text = codec::decodeSaveText(fileText);
    json j = codec::parseJson(text);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace game::records

namespace game::creator {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace game::records;

bool writeAppData(const json& record, std::string_view name) {
    auto& st = state();
    const std::string text = encodeRecord(record, rng());
    if (isPlayer(name)) {
        // Keep the generation before this save, so a later unreadable file can fall back on it.
        auto it = st.lastGood.find(name);
        if (it != st.lastGood.end() && !it->second.empty())
            (void)writeFileAtomic(previousOf(name), it->second);
    }
    if (!writeFileAtomic(fileOf(name), text)) return false;
    st.lastGood[std::string(name)] = text;
    return true;
}

std::optional<json> readAppData(std::string_view name) {
    auto text = readWhole(fileOf(name));
    if (!text) return std::nullopt;
    auto j = decodeRecord(*text);
    if (j) state().lastGood[std::string(name)] = *text;
    return j;
}

MakeResult makeAppData(std::string_view name) {
    MakeResult result;
    const json& defaults = isPlayer(name) ? playerDefaults() : installDefaults();
    const fs::path file = fileOf(name);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        writeAppData(defaults, name);
        result.outcome = MakeOutcome::Created;
        return result;
    }
    std::optional<json> stored = readAppData(name);
    if (!stored) {
        if (!isPlayer(name)) {
            qe::log::warn(file.string() + ": install record does not decode; recreated with the defaults");
            fs::remove(file, ec);
            writeAppData(defaults, name);
            result.outcome = MakeOutcome::Recreated;
            return result;
        }
        // The player's progress is not thrown away: the file goes aside for inspection and the
        // previous generation, if it reads, takes its place.
        result.keptAside = asideName(name);
        fs::rename(file, result.keptAside, ec);
        if (ec) result.keptAside.clear();
        qe::log::error(file.string() + ": player record does not decode; kept aside as " +
                       (result.keptAside.empty() ? std::string("(could not move)") : result.keptAside.string()));
        state().lastGood.erase(std::string(name));
        std::optional<json> previous;
        if (auto prevText = readWhole(previousOf(name))) previous = decodeRecord(*prevText);
        if (previous) {
            complete(*previous, defaults);
            writeAppData(*previous, name);
            result.outcome = MakeOutcome::Restored;
        } else {
            writeAppData(defaults, name);
            result.outcome = MakeOutcome::Reset;
        }
        return result;
    }
    if (complete(*stored, defaults)) {
        writeAppData(*stored, name);
        result.outcome = MakeOutcome::Completed;
    }
    return result;
}

bool updateAppData(const PlayerRecord& record) {
    if (&record != &globals().appdata) globals().appdata = record;
    return writeAppData(playerToJson(globals().appdata), "appdata");
}

bool updateAppData(const InstallRecord& record) {
    if (&record != &globals().appinfo) globals().appinfo = record;
    return writeAppData(installToJson(globals().appinfo), "appinfo");
}

}  // namespace game::creator
