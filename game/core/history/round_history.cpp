/*
 * Keeps the latest rounds in memory, in the order they were added, and stores them as one JSON
 * document. A spin record becomes a Round through roundFromSpinRecord; add() then numbers it, and
 * save() writes the whole list. load() comes before adding, since it clears the list and sets the
 * next serial. Text from disk is checked field by field: a document that is not recognised is
 * moved aside, while a single bad round is left out and the rest kept. With an empty path the
 * history lives in memory only.
 */
#include "game/core/history/round_history.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "codec/json_read.h"
#include "engine/core/log.h"
#include "game/core/records/atomic_file.h"

namespace game::history {
namespace {

constexpr std::size_t kMaxColumns = 5, kMaxRows = 8, kMaxLineWins = 200, kMaxText = 200;
// A hundred rounds take some 40 KB; a file far larger is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

// NaN and infinity are refused too: dump() writes them as null, so such a value would not come
// back as a number.
bool isNumber(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_number() && std::isfinite(j[key].get<double>());
}

// Goes by how the JSON stores the number: 3 passes, 3.0 does not.
bool isWhole(const nlohmann::json& j, const char* key) { return j.contains(key) && j[key].is_number_integer(); }

bool isText(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_string() && j[key].get_ref<const std::string&>().size() <= kMaxText;
}

// One bad cell or column refuses the whole window, so no partly read window gets out; an empty
// list is a valid window with no columns.
std::optional<std::vector<std::vector<std::string>>> readWindow(const nlohmann::json& w) {
    if (!w.is_array() || w.size() > kMaxColumns) return std::nullopt;
    std::vector<std::vector<std::string>> columns;
    for (const auto& column : w) {
        if (!column.is_array() || column.size() > kMaxRows) return std::nullopt;
        std::vector<std::string> rows;
        for (const auto& cell : column) {
            if (!cell.is_string() || cell.get_ref<const std::string&>().size() > kMaxText) return std::nullopt;
            rows.push_back(cell.get<std::string>());
        }
        columns.push_back(std::move(rows));
    }
    return columns;
}

// Types are checked before anything is read, because get() throws on a type that does not convert.
// The count can't exceed the columns a window may have, so 6 of a kind is refused.
std::optional<LineWin> readLineWin(const nlohmann::json& w) {
    if (!w.is_object() || !isWhole(w, "line") || !isWhole(w, "count") || !isText(w, "symbol") || !isNumber(w, "pay"))
        return std::nullopt;
    LineWin win{w["line"].get<int>(), w["count"].get<int>(), w["symbol"].get<std::string>(), w["pay"].get<double>()};
    if (win.line < 1 || win.count < 1 || win.count > static_cast<int>(kMaxColumns)) return std::nullopt;
    return win;
}

// `found` tells a file that can't be opened from an empty one, as both give an empty string.
std::string readAll(const std::filesystem::path& file, bool& found) {
    std::ifstream in(file, std::ios::binary);
    found = static_cast<bool>(in);
    if (!in) return "";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

nlohmann::json toJson(const Round& r) {
    nlohmann::json lines = nlohmann::json::array();
    for (const LineWin& w : r.lineWins)
        lines.push_back({{"line", w.line}, {"count", w.count}, {"symbol", w.symbol}, {"pay", w.pay}});
    nlohmann::json j = {{"serial", r.serial},
                        {"time", r.time},
                        {"machine", r.machine},
                        {"mode", r.mode},
                        {"bet", r.bet},
                        {"window", r.window},
                        {"lineWins", std::move(lines)},
                        {"lineTotal", r.lineTotal},
                        {"feature", r.feature},
                        {"featureAmount", r.featureAmount},
                        {"coinsBefore", r.coinsBefore},
                        {"coinsAfter", r.coinsAfter}};
    // No feature win is written as null, not as 0, and roundFromJson reads null or a missing key
    // back as none.
    j["featureWin"] = r.featureWin ? nlohmann::json(*r.featureWin) : nlohmann::json(nullptr);
    return j;
}

// Stops at the first fault and names it in `problem`, which is left alone on success. Each field
// is checked before it is read, so a wrong type gives a message rather than an exception.
std::optional<Round> roundFromJson(const nlohmann::json& j, std::string& problem) {
    auto fail = [&problem](const std::string& what) -> std::optional<Round> {
        problem = what;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("not an object");
    Round r;
    if (!isWhole(j, "serial") || j["serial"].get<std::int64_t>() < 1)
        return fail("\"serial\" is not a whole number from 1");
    r.serial = j["serial"].get<std::int64_t>();
    if (!isWhole(j, "time")) return fail("\"time\" is not a whole number");
    r.time = j["time"].get<std::int64_t>();
    for (auto [key, out] :
         {std::pair{"machine", &r.machine}, std::pair{"mode", &r.mode}, std::pair{"feature", &r.feature}}) {
        if (!isText(j, key)) return fail(std::string("\"") + key + "\" is not text");
        *out = j[key].get<std::string>();
    }
    for (auto [key, out] : {std::pair{"bet", &r.bet}, std::pair{"lineTotal", &r.lineTotal},
                            std::pair{"coinsBefore", &r.coinsBefore}, std::pair{"coinsAfter", &r.coinsAfter}}) {
        if (!isNumber(j, key)) return fail(std::string("\"") + key + "\" is not a number");
        *out = j[key].get<double>();
    }
    if (!isWhole(j, "featureAmount")) return fail("\"featureAmount\" is not a whole number");
    r.featureAmount = j["featureAmount"].get<int>();
    if (j.contains("featureWin") && !j["featureWin"].is_null()) {
        if (!isNumber(j, "featureWin")) return fail("\"featureWin\" is not a number");
        r.featureWin = j["featureWin"].get<double>();
    }
    auto window = j.contains("window") ? readWindow(j["window"]) : std::nullopt;
    if (!window) return fail("\"window\" is not up to 5 columns of symbol names");
    r.window = std::move(*window);
    if (!j.contains("lineWins") || !j["lineWins"].is_array() || j["lineWins"].size() > kMaxLineWins)
        return fail("\"lineWins\" is not a list");
    for (const auto& w : j["lineWins"]) {
        auto win = readLineWin(w);
        if (!win) return fail("an entry of \"lineWins\" is not {line, count, symbol, pay}");
        r.lineWins.push_back(std::move(*win));
    }
    return r;
}

// Serial, time, coin amounts and feature win are not taken from the record and keep their defaults
// here; add() sets the serial. An unreadable window or line win is skipped instead of refusing the
// round, as roundFromJson would.
Round roundFromSpinRecord(const nlohmann::json& record) {
    Round r;
    std::string ignored;
    // The record is ours, so every field is there; what doesn't read stays at its default.
    r.machine = record.value("city", "");
    r.mode = record.value("mode", "regular");
    r.bet = record.value("bet", 0.0);
    if (record.contains("window"))
        if (auto w = readWindow(record["window"])) r.window = std::move(*w);
    if (record.contains("lineWins") && record["lineWins"].is_array())
        for (const auto& w : record["lineWins"])
            if (auto win = readLineWin(w)) r.lineWins.push_back(std::move(*win));
    r.lineTotal = record.value("lineTotal", 0.0);
    r.feature = record.value("feature", "none");
    r.featureAmount = record.value("featureAmount", 0);
    return r;
}

RoundHistory::RoundHistory(std::filesystem::path file) : file_(std::move(file)) {}

// Starts from an empty list and serial 1, so every early return leaves a usable, empty history; a
// second call replaces what was in memory.
void RoundHistory::load() {
    rounds_.clear();
    nextSerial_ = 1;
    if (file_.empty()) return;
    const std::filesystem::path aside = file_.parent_path() / asideName;
    // Renaming gets the unreadable file out of the way of the next save(). If the rename fails,
    // the file stays where it is and that save replaces it.
    auto keepAside = [&](const std::string& what) {
        std::error_code ec;
        std::filesystem::rename(file_, aside, ec);
        qe::log::warn(file_.string() + ": " + what + (ec ? "; it will be replaced" : "; kept as " + aside.string()) +
                      " and a new history started");
    };
    // A size that can't be read, as for a missing file, is no fault here: the opening below
    // decides.
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(file_, sizeError);
    if (!sizeError && bytes > kMaxFileBytes)
        return keepAside("round history of " + std::to_string(bytes) + " bytes is far larger than one of ours");
    bool found = false;
    const std::string text = readAll(file_, found);
    if (!found) return;  // no history yet
    const nlohmann::json j = codec::parseJson(text);
    if (j.is_discarded() || !j.is_object()) return keepAside("round history is not a JSON object");
    if (!j.contains("format") || j["format"] != kFormat) return keepAside("not a round history of this game");
    if (!j.contains("version") || j["version"] != kVersion)
        return keepAside("round history of another version (" + codec::shortJson(j.value("version", nlohmann::json())) +
                         ")");
    if (!j.contains("rounds") || !j["rounds"].is_array()) return keepAside("round history without a list of rounds");
    std::size_t bad = 0;
    std::string first;
    std::size_t index = 0;
    for (const auto& entry : j["rounds"]) {
        ++index;
        std::string problem;
        if (auto round = roundFromJson(entry, problem)) {
            // The highest serial counts, not the last: after 3, 7 and 5 the next is 8. It is taken
            // before trimming, so rounds dropped below count as well.
            nextSerial_ = std::max(nextSerial_, round->serial + 1);
            rounds_.push_back(std::move(*round));
        } else {
            if (bad++ == 0) first = "round " + std::to_string(index) + ": " + problem;
        }
    }
    while (rounds_.size() > kMaxRounds) rounds_.pop_front();
    if (bad > 0) {
        const std::size_t total = j["rounds"].size();
        std::error_code ec;
        // A copy, not a rename: the readable rounds stay in use, and the next save() writes the
        // file without the bad ones.
        std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::overwrite_existing, ec);
        qe::log::warn(file_.string() + ": " + std::to_string(bad) + " of " + std::to_string(total) +
                      " rounds don't read (first " + first + "); they are left out" +
                      (ec ? "" : ", the whole file kept as " + aside.string()));
    }
}

// Any serial already in `round` is overwritten. The returned reference is to the stored round, so
// fields set through it are part of the next save().
Round& RoundHistory::add(Round round) {
    round.serial = nextSerial_++;
    rounds_.push_back(std::move(round));
    while (rounds_.size() > kMaxRounds) rounds_.pop_front();
    return rounds_.back();
}

Round* RoundHistory::find(std::int64_t serial) {
    for (auto it = rounds_.rbegin(); it != rounds_.rend(); ++it)
        if (it->serial == serial) return &*it;
    return nullptr;
}

nlohmann::json RoundHistory::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    // Qualified because this member hides the free toJson of the same name.
    for (const Round& r : rounds_) list.push_back(history::toJson(r));
    return {{"format", kFormat}, {"version", kVersion}, {"rounds", std::move(list)}};
}

bool RoundHistory::save() const {
    if (file_.empty()) return true;
    std::error_code ec;
    // The folder may not exist before the first save; the result returned is the write's alone.
    std::filesystem::create_directories(file_.parent_path(), ec);
    return records::writeFileAtomic(file_, toJson().dump() + "\n");
}

}  // namespace game::history
