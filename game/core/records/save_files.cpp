/*
 * Keeps the JSON records on disk as encoded text and recovers when a file can't be decoded. A save
 * goes through encodeRecord and writeFileAtomic; a load reads the whole file and passes it to
 * decodeRecord. Both leave the good text in lastGood_, which the next player save writes out as
 * the previous generation. makeAppData prepares a file and returns its JSON, but it doesn't touch
 * the records held by reference; those change through updateAppData.
 */
#include "game/core/records/save_files.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "codec/json_read.h"
#include "codec/save_scramble.h"
#include "engine/core/log.h"
#include "game/core/records/atomic_file.h"

namespace game::records {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes as stored. An empty file gives an empty string, and nothing is
// returned only when the file can't be opened.
std::optional<std::string> readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Decides which defaults apply and whether a previous generation is kept; any name other than
// "appdata" is handled as the install record.
bool isPlayer(std::string_view name) { return name == "appdata"; }

// Sets absent or false default fields; true when anything was set.
bool complete(json& record, const json& defaults) {
    bool changed = false;
    for (auto& [k, v] : defaults.items()) {
        auto it = record.find(k);
        // A stored false counts as unset, so has_seen_tutorial_facebook = false becomes true here.
        // Zero and empty text count as set and stay.
        if (it == record.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) {
            record[k] = v;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// Encoding draws on the generator, so the same record can give different text at each save;
// compare records, not file texts.
std::string encodeRecord(const json& record, std::mt19937_64& r) {
    return codec::encodeSaveText(record.dump(), r);
}

std::optional<json> decodeRecord(std::string_view fileText) {
    const std::string text = codec::decodeSaveText(fileText);
    json j = codec::parseJson(text);
    // Valid JSON such as an array or a number is refused as well, since the callers look up and
    // add members by name.
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

SaveFiles::SaveFiles(fs::path folder, std::mt19937_64& rng, PlayerRecord& player, InstallRecord& install)
    : folder_(std::move(folder)), rng_(rng), player_(player), install_(install) {}

fs::path SaveFiles::fileOf(std::string_view name) const { return folder_ / (std::string(name) + ".bin"); }
fs::path SaveFiles::previousOf(std::string_view name) const { return folder_ / (std::string(name) + ".prev.bin"); }

// A free name beside the file for keeping an undecodable copy.
fs::path SaveFiles::asideName(std::string_view name) const {
    // Takes the first free number, so with ".broken-1" present the copy becomes ".broken-2" and
    // the earlier one is not overwritten by the rename.
    for (int i = 1;; ++i) {
        fs::path p = folder_ / (std::string(name) + ".broken-" + std::to_string(i) + ".bin");
        std::error_code ec;
        if (!fs::exists(p, ec)) return p;
    }
}

bool SaveFiles::writeAppData(const json& record, std::string_view name) {
    const std::string text = encodeRecord(record, rng_);
    if (isPlayer(name)) {
        // Keep the generation before this save, so a later unreadable file can fall back on it.
        auto it = lastGood_.find(name);
        // Read A, then save B and C: saving B puts A in the previous file, and saving C puts B
        // there. Without an earlier good text there is nothing to keep. A failure here doesn't
        // stop the save itself.
        if (it != lastGood_.end() && !it->second.empty()) (void)writeFileAtomic(previousOf(name), it->second);
    }
    if (!writeFileAtomic(fileOf(name), text)) return false;
    // Updated only after the write succeeded, so after a failed save the entry still matches what
    // the file holds.
    lastGood_[std::string(name)] = text;
    return true;
}

std::optional<json> SaveFiles::readAppData(std::string_view name) {
    auto text = readWhole(fileOf(name));
    if (!text) return std::nullopt;
    auto j = decodeRecord(*text);
    if (j) lastGood_[std::string(name)] = *text;
    return j;
}

MakeResult SaveFiles::makeAppData(std::string_view name) {
    MakeResult result;
    const json& defaults = isPlayer(name) ? playerDefaults() : installDefaults();
    const fs::path file = fileOf(name);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        writeAppData(defaults, name);
        result.outcome = MakeOutcome::Created;
        result.record = defaults;
        return result;
    }
    std::optional<json> stored = readAppData(name);
    if (!stored) {
        if (!isPlayer(name)) {
            qe::log::warn(file.string() + ": install record does not decode; recreated with the defaults");
            fs::remove(file, ec);
            writeAppData(defaults, name);
            result.outcome = MakeOutcome::Recreated;
            result.record = defaults;
            return result;
        }
        // The player's progress is not thrown away: the file goes aside for inspection and the
        // previous generation, if it reads, takes its place.
        result.keptAside = asideName(name);
        fs::rename(file, result.keptAside, ec);
        if (ec) result.keptAside.clear();
        qe::log::error(file.string() + ": player record does not decode; kept aside as " +
                       (result.keptAside.empty() ? std::string("(could not move)") : result.keptAside.string()));
        // With no last good text, the write below leaves the previous file untouched, so the
        // generation being restored from stays on disk.
        lastGood_.erase(std::string(name));
        std::optional<json> previous;
        if (auto prevText = readWhole(previousOf(name))) previous = decodeRecord(*prevText);
        if (previous) {
            complete(*previous, defaults);
            writeAppData(*previous, name);
            result.outcome = MakeOutcome::Restored;
            result.record = std::move(*previous);
        } else {
            writeAppData(defaults, name);
            result.outcome = MakeOutcome::Reset;
            result.record = defaults;
        }
        return result;
    }
    // On a change, the text just read is already in lastGood_, so for the player the file as it
    // was before completion becomes the previous generation. Without a change the outcome keeps
    // its initial value, Complete.
    if (complete(*stored, defaults)) {
        writeAppData(*stored, name);
        result.outcome = MakeOutcome::Completed;
    }
    result.record = std::move(*stored);
    return result;
}

bool SaveFiles::updateAppData(const PlayerRecord& record) {
    // Callers may pass the kept record itself after changing it in place; the address check then
    // skips the copy.
    if (&record != &player_) player_ = record;
    return writeAppData(playerToJson(player_), "appdata");
}

bool SaveFiles::updateAppData(const InstallRecord& record) {
    if (&record != &install_) install_ = record;
    return writeAppData(installToJson(install_), "appinfo");
}

}  // namespace game::records
