#pragma once
// Checks an app-info record the way the game reads it: the record's own reader
// (game::appinfo::parseAppInfo) and the machine checker (game::slot_rules::checkDefinition) on
// every city of every world and on "Las Vegas". Each broken constraint is one line naming the
// world, the city and the field, e.g.
//   world 1 ("Europe"), city 2 ("London"): odds.references has no 0
//   "Las Vegas": machineOptions.spinSpeed 7 does not divide picsSize + spaceY = 105
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools::check_content {

// The record file for a path given by the user: the file itself, or "app_info.json" inside a
// server content folder.
[[nodiscard]] std::filesystem::path recordFile(const std::filesystem::path& given);

struct LoadedRecord {
    std::optional<nlohmann::json> record;  // set when the file was read and is JSON
    bool unreadable = false;               // the file could not be read at all
    std::string error;                     // one line when `record` is empty
};

// Reads and decodes the record file; a file that is not JSON gives an error naming the place.
[[nodiscard]] LoadedRecord loadRecord(const std::filesystem::path& file);

// Every broken constraint of the record, one message each; empty when the game can run it.
// Definitions are checked even when the record as a whole is refused, so one run shows all.
[[nodiscard]] std::vector<std::string> checkRecord(const nlohmann::json& record);

// How many machines the record defines (cities of every world, plus "Las Vegas").
[[nodiscard]] int machineCount(const nlohmann::json& record);

}  // namespace tools::check_content
