#include "tools/check-content/check_content.h"

#include <fstream>
#include <sstream>

#include "codec/json_read.h"
#include "game/core/appinfo/app_info.h"
#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/slot_definition.h"

namespace tools::check_content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The record's reader stops at its first fault. To report every one, each world and each city is
// also read on its own, at its own place, with valid stand-ins around it; the same message
// found twice is kept once.
class Collector {
public:
    explicit Collector(std::vector<std::string>& out) : out_(out) {}
    // The linear search keeps the lines in the order they were found, so the reading of the whole
    // record comes first in the output.
    void add(std::string line) {
        for (const auto& seen : out_)
            if (seen == line) return;
        out_.push_back(std::move(line));
    }
    void read(const json& record) {
        const auto parsed = game::appinfo::parseAppInfo(record);
        if (!parsed.info) add(parsed.error);
    }

private:
    // Belongs to the caller and must outlive the Collector.
    std::vector<std::string>& out_;
};

json standInMachine(const std::string& slotPath) {
    return {{"city", "stand-in"}, {"slot_path", slotPath}, {"levelInfo", {{"required", 1}}}};
}

json standInWorld() { return {{"world", "stand-in"}, {"levels", json::array()}, {"next_world", json::object()}}; }

// A record that reads cleanly apart from the worlds it is given.
json recordAround(json worlds) {
    // These values have to satisfy parseAppInfo. If it came to refuse one of them or to require
    // another field, that message would be reported for records that do not have the fault.
    return {{"version", 1},
            {"worlds", std::move(worlds)},
            {"Las Vegas", standInMachine("stand-in/")},
            {"bonusCollectTime", 0},
            {"inAppCoins", json::array({0, 0, 0, 0, 0, 0})},
            {"inAppDiscounts", json::array({0, 0, 0, 0, 0, 0})}};
}

// `world` read as the index-th world: first without its cities, then with each city alone.
void readWorld(const json& world, std::size_t index, Collector& found) {
    json before = json::array();
    for (std::size_t i = 0; i < index; ++i) before.push_back(standInWorld());
    auto readAs = [&](const json& w) {
        json worlds = before;
        worlds.push_back(w);
        found.read(recordAround(std::move(worlds)));
    };
    const auto levels = world.is_object() ? world.find("levels") : world.end();
    // Without cities to separate, one reading of the world as it stands is enough, and the reader
    // judges the odd "levels" value itself.
    if (!world.is_object() || levels == world.end() || !levels->is_array() || levels->empty()) {
        readAs(world);
        return;
    }
    json bare = world;
    // With no cities left, a fault in a city cannot stop the reader before it has seen the world's
    // other fields.
    bare["levels"] = json::array();
    readAs(bare);
    // contains comes first because operator[] on a const json must not be given a missing key.
    const std::string name = world.contains("world") && world["world"].is_string() ? world["world"].get<std::string>() : "";
    for (std::size_t c = 0; c < levels->size(); ++c) {
        json one = world;
        one["levels"] = json::array();
        for (std::size_t k = 0; k < c; ++k) one["levels"].push_back(standInMachine("worlds/" + name + "/slots/stand-in/"));
        one["levels"].push_back((*levels)[c]);
        readAs(one);
    }
}

// The machine checker names the machine by its city; the place in the record says more. An
// entry that is not a record at all has been named by the record's reader.
void addMachineProblems(const json& entry, const std::string& place, Collector& found) {
    if (!entry.is_object()) return;
    // If the name is "London", the problem "London: odds.references has no 0" loses its first
    // eight characters and gets the place in front instead. A problem without that prefix is kept
    // whole.
    const std::string ownPrefix = game::slot_rules::machineName(entry) + ": ";
    for (const std::string& problem : game::slot_rules::checkDefinition(entry)) {
        const bool prefixed = problem.compare(0, ownPrefix.size(), ownPrefix) == 0;
        found.add(place + ": " + (prefixed ? problem.substr(ownPrefix.size()) : problem));
    }
}

// Gives an empty string when the name is missing or is not text, so the place then reads just
// "city 2".
std::string quotedName(const json& j, const char* key) {
    if (j.is_object() && j.contains(key) && j[key].is_string()) return " (\"" + j[key].get<std::string>() + "\")";
    return "";
}

}  // namespace

fs::path recordFile(const fs::path& given) {
    std::error_code ec;
    // With an error code the test gives false instead of throwing, so a path that does not exist
    // is returned as given and fails later in loadRecord.
    if (fs::is_directory(given, ec)) return given / "app_info.json";
    return given;
}

LoadedRecord loadRecord(const fs::path& file) {
    LoadedRecord result;
    std::error_code ec;
    // Reached when app_info.json is itself a folder. Some platforms open a folder as a stream and
    // fail only on reading, so it is ruled out before the open.
    if (fs::is_directory(file, ec)) {
        result.unreadable = true;
        result.error = file.string() + ": is a folder, not a record file";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.unreadable = true;
        result.error = file.string() + ": cannot be read";
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        result.unreadable = true;
        result.error = file.string() + ": cannot be read";
        return result;
    }
    json parsed = codec::parseJson(text.str());
    if (!parsed.is_discarded()) {
        result.record = std::move(parsed);
        return result;
    }
    // Parsed again only for the parser's own words on where the text goes wrong.
    try {
        // If the plain parser accepts the text, it is valid JSON, and the depth limit is taken as
        // the reason for the refusal. In both outcomes unreadable stays false, which main turns
        // into status 1 instead of 2.
        const json deep = json::parse(text.str());
        result.error = file.string() + ": nests deeper than " + std::to_string(codec::kMaxJsonDepth) + " levels";
    } catch (const json::parse_error& e) {
        result.error = file.string() + ": is not JSON: " + e.what();
    }
    return result;
}

std::vector<std::string> checkRecord(const json& record) {
    std::vector<std::string> problems;
    Collector found(problems);
    found.read(record);
    if (!record.is_object()) return problems;

    const auto worlds = record.find("worlds");
    const bool hasWorlds = worlds != record.end() && worlds->is_array() && !worlds->empty();
    if (hasWorlds) {  // everything but the worlds
        json top = record;
        // A fault inside the worlds can hide one in the other top-level fields, so these are read
        // again beside a world without faults. When "worlds" is missing or empty, the first
        // reading has already covered them.
        top["worlds"] = json::array({standInWorld()});
        found.read(top);
    }
    // hasWorlds is tested before size() because the iterator may be the end of the record.
    for (std::size_t w = 0; hasWorlds && w < worlds->size(); ++w) {
        const json& world = (*worlds)[w];
        readWorld(world, w, found);
        if (!world.is_object()) continue;
        const auto levels = world.find("levels");
        if (levels == world.end() || !levels->is_array()) continue;
        const std::string worldPlace = "world " + std::to_string(w + 1) + quotedName(world, "world");
        for (std::size_t c = 0; c < levels->size(); ++c) {
            const json& entry = (*levels)[c];
            addMachineProblems(entry, worldPlace + ", city " + std::to_string(c + 1) + quotedName(entry, "city"), found);
        }
    }
    // A null "Las Vegas" counts as absent, here and in machineCount.
    if (const auto vegas = record.find("Las Vegas"); vegas != record.end() && !vegas->is_null())
        addMachineProblems(*vegas, "\"Las Vegas\"", found);
    return problems;
}

// Counts the entries of each "levels" array whatever their type, so broken cities are included.
// Worlds of 3 and 4 cities plus "Las Vegas" give 8.
int machineCount(const json& record) {
    if (!record.is_object()) return 0;
    int n = 0;
    if (const auto worlds = record.find("worlds"); worlds != record.end() && worlds->is_array())
        for (const json& world : *worlds)
            if (world.is_object())
                if (const auto levels = world.find("levels"); levels != world.end() && levels->is_array())
                    n += static_cast<int>(levels->size());
    if (const auto vegas = record.find("Las Vegas"); vegas != record.end() && !vegas->is_null()) ++n;
    return n;
}

}  // namespace tools::check_content
