#pragma once
// The two save files in the documents folder: "appdata.bin" (player record) and "appinfo.bin"
// (install record), each the record's JSON in base64 with a random letter after every character.
//
// Saves replace the file atomically. The player file also keeps its previous generation
// ("appdata.prev.bin"): a player file that exists but doesn't decode is put aside under a new
// name and the previous generation (or, without one, the defaults) takes its place.
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/records/player_record.h"

namespace game::records {

// The file text of a record and back. decodeRecord returns nothing unless the file decodes
// to a JSON object.
[[nodiscard]] std::string encodeRecord(const nlohmann::json& record, std::mt19937_64& rng);
[[nodiscard]] std::optional<nlohmann::json> decodeRecord(std::string_view fileText);

// What makeAppData found.
enum class MakeOutcome {
    Created,         // no file: the defaults were written
    Complete,        // the file held every default field
    Completed,       // missing or false fields were set and the file rewritten
    Recreated,       // the install file didn't decode: recreated with the defaults
    Restored,        // the player file didn't decode: kept aside, previous generation used
    Reset,           // the player file didn't decode and no good previous one: defaults
};

struct MakeResult {
    MakeOutcome outcome = MakeOutcome::Complete;
    std::filesystem::path keptAside;  // where an undecodable player file was moved
    nlohmann::json record;            // the record as it now stands (also when its write failed)
};

class SaveFiles {
public:
    // The files live in `folder`; the filler letters come from `rng`; updateAppData keeps the
    // records `player` and `install` (those of `globals`).
    SaveFiles(std::filesystem::path folder, std::mt19937_64& rng, PlayerRecord& player, InstallRecord& install);
    SaveFiles(const SaveFiles&) = delete;
    SaveFiles& operator=(const SaveFiles&) = delete;

    [[nodiscard]] const std::filesystem::path& documentsFolder() const { return folder_; }
    [[nodiscard]] std::filesystem::path fileOf(std::string_view name) const;      // name + ".bin"
    [[nodiscard]] std::filesystem::path previousOf(std::string_view name) const;  // name + ".prev.bin"

    // Creates the file `name` ("appdata" or "appinfo") with the defaults or completes it.
    MakeResult makeAppData(std::string_view name);

    // The decoded record, or nothing when the file is missing or doesn't decode.
    [[nodiscard]] std::optional<nlohmann::json> readAppData(std::string_view name);

    // Sets the kept record to the record (unless it is that entry already) and writes the
    // file. Returns false when the file couldn't be written (logged); the record in memory stays.
    bool updateAppData(const PlayerRecord& record);
    bool updateAppData(const InstallRecord& record);

    // Writes a raw JSON record under a name (used by the two above).
    bool writeAppData(const nlohmann::json& record, std::string_view name);

private:
    [[nodiscard]] std::filesystem::path asideName(std::string_view name) const;

    std::filesystem::path folder_;
    std::mt19937_64& rng_;
    PlayerRecord& player_;
    InstallRecord& install_;
    // Text last written or read successfully per file: the player file's previous generation.
    std::map<std::string, std::string, std::less<>> lastGood_;
};

}  // namespace game::records
