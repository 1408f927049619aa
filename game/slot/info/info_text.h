#pragma once
// The words and numbers of the machine info screen, from the machine's definition alone: each
// symbol's pays for runs of 3, 4 and 5 at a bet, what the wild and the special symbols do, the
// feature in plain words from its type and numbers, and the figures the content build measured
// (read from the level entry's "measuredMath"; a record without them shows none).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/slot_rules/slot_definition.h"

namespace game::slot::info {

struct SymbolPays {
    int position = 0;                   // 1-based position in pics
    slot_rules::SymbolKind kind{};
    std::vector<std::pair<int, double>> pays;  // (run length, coins at the bet), longest first
    std::string note;                   // what a special symbol does; "" for an ordinary one
};

// Every symbol once (the first position of each filename), paying symbols by their 5-run pay,
// highest first, then the special ones.
[[nodiscard]] std::vector<SymbolPays> symbolPays(const slot_rules::SlotDefinition& definition, double bet,
                                                 double rubyWorth);

// The feature in plain words, one paragraph each for the machine's feature and the scatter pick:
// what starts it and what it does, with its numbers.
[[nodiscard]] std::vector<std::string> featureText(const slot_rules::SlotDefinition& definition, double bet);

struct MeasuredFigures {
    double returnLow = 0, returnHigh = 0;  // fractions of the stake
    int lowLevel = 1, highLevel = 1;
    double halfWidth = 0;
    double hitFrequency = 0;  // a fraction
    double featureEvery = 0;  // 1 in N spins
};
// The figures of the level entry, or nothing when the record carries none (or broken ones).
[[nodiscard]] std::optional<MeasuredFigures> measuredFigures(const nlohmann::json& entry);
// "Return to player 91.2-94.6 % (bet levels 1-22), wins on 44 % of spins, feature 1 in 160 spins".
[[nodiscard]] std::vector<std::string> figuresText(const std::optional<MeasuredFigures>& figures);

// A coin amount as the info screen writes it: whole numbers plain, others with one decimal.
[[nodiscard]] std::string coins(double amount);

}  // namespace game::slot::info
