#include "tools/check-content/check_content.h"

#include <fstream>
#include <sstream>

#include "game/core/appinfo/app_info.h"
#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/slot_definition.h"

namespace tools::check_content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The machine checker names the machine by its city; the place in the record says more.
void addMachineProblems(const json& entry, const std::string& place, std::vector<std::string>& out) {
    const std::string ownPrefix = game::slot_rules::machineName(entry) + ": ";
    for (const std::string& problem : game::slot_rules::checkDefinition(entry)) {
        const bool prefixed = problem.compare(0, ownPrefix.size(), ownPrefix) == 0;
        out.push_back(place + ": " + (prefixed ? problem.substr(ownPrefix.size()) : problem));
    }
}

std::string quotedName(const json& j, const char* key) {
    if (j.is_object() && j.contains(key) && j[key].is_string()) return " (\"" + j[key].get<std::string>() + "\")";
    return "";
}

}  // namespace

fs::path recordFile(const fs::path& given) {
    std::error_code ec;
    if (fs::is_directory(given, ec)) return given / "app_info.json";
    return given;
}

LoadedRecord loadRecord(const fs::path& file) {
    LoadedRecord result;
    std::error_code ec;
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
    try {
        result.record = json::parse(text.str());
    } catch (const json::parse_error& e) {
        result.error = file.string() + ": is not JSON: " + e.what();
    }
    return result;
}

std::vector<std::string> checkRecord(const json& record) {
    std::vector<std::string> problems;
    const auto parsed = game::appinfo::parseAppInfo(record);
    if (!parsed.info) problems.push_back(parsed.error);
    if (!record.is_object()) return problems;

    if (const auto worlds = record.find("worlds"); worlds != record.end() && worlds->is_array()) {
        for (std::size_t w = 0; w < worlds->size(); ++w) {
            const json& world = (*worlds)[w];
            const std::string worldPlace = "world " + std::to_string(w + 1) + quotedName(world, "world");
            if (!world.is_object()) continue;  // the record's reader has named it
            const auto levels = world.find("levels");
            if (levels == world.end() || !levels->is_array()) continue;
            for (std::size_t c = 0; c < levels->size(); ++c) {
                const json& entry = (*levels)[c];
                addMachineProblems(entry, worldPlace + ", city " + std::to_string(c + 1) + quotedName(entry, "city"),
                                   problems);
            }
        }
    }
    if (const auto vegas = record.find("Las Vegas"); vegas != record.end() && !vegas->is_null())
        addMachineProblems(*vegas, "\"Las Vegas\"", problems);
    return problems;
}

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
