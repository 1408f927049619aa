#pragma once
// The round history: the last 100 settled spins (when, which machine, the bet, the window, the
// line wins, the feature and what it paid, the coins before and after), oldest first, kept in
// "history.json" in the documents folder and replaced atomically on every change.
//
// The file is {"format": "quellaro round history", "version": 1, "rounds": [...]}. A file that
// isn't JSON, is another program's, or holds rounds that don't read is logged in one line, kept
// aside as "history.bad.json", and the history starts again from what could be read.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::history {

inline constexpr const char* fileName = "history.json";
inline constexpr const char* asideName = "history.bad.json";
inline constexpr const char* kFormat = "quellaro round history";
inline constexpr int kVersion = 1;
inline constexpr std::size_t kMaxRounds = 100;

struct LineWin {
    int line = 0;  // 1-based payline
    int count = 0;
    std::string symbol;  // the symbol's picture name
    double pay = 0;
    bool operator==(const LineWin&) const = default;
};

struct Round {
    std::int64_t serial = 0;  // counts every round ever kept, so a feature's end finds its round
    std::int64_t time = 0;  // seconds since 1970, UTC
    std::string machine;  // the city
    std::string mode = "regular";  // "regular", or the feature the spin was played in
    double bet = 0;
    std::vector<std::vector<std::string>> window;  // per column, the symbol names from the top down
    std::vector<LineWin> lineWins;
    double lineTotal = 0;
    std::string feature = "none";  // "none", "bonus" or "scatter": what the spin won
    int featureAmount = 0;  // the symbols that won it
    std::optional<double> featureWin;  // what the feature paid, once it has ended
    double coinsBefore = 0;
    double coinsAfter = 0;
    bool operator==(const Round&) const = default;
};

[[nodiscard]] nlohmann::json toJson(const Round& round);
// The round of `json`, or nothing with `problem` naming the first field that doesn't read.
[[nodiscard]] std::optional<Round> roundFromJson(const nlohmann::json& json, std::string& problem);
// A round from the game's "spinSettled" record (machine, mode, bet, window, line wins and the
// feature); the time, serial and coins are the caller's.
[[nodiscard]] Round roundFromSpinRecord(const nlohmann::json& record);

class RoundHistory {
public:
    // `file` empty: the history is kept in memory only.
    explicit RoundHistory(std::filesystem::path file);

    // Reads the file (nothing there: an empty history).
    void load();
    // Adds the newest round (its serial is set here) and drops the oldest beyond kMaxRounds.
    // Does not save.
    Round& add(Round round);
    // The round of that serial, or nullptr when it has been dropped.
    [[nodiscard]] Round* find(std::int64_t serial);
    [[nodiscard]] const std::deque<Round>& rounds() const { return rounds_; }  // oldest first
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // Replaces the file atomically; false (logged) when it couldn't be written.
    bool save() const;
    [[nodiscard]] nlohmann::json toJson() const;

private:
    std::filesystem::path file_;
    std::deque<Round> rounds_;
    std::int64_t nextSerial_ = 1;
};

}  // namespace game::history
