/*
 * Flattens a settled spin and its evaluation into a JSON object that names symbols by filename
 * instead of position. The window and the line wins share one lookup, so a symbol is spelled the
 * same in both.
 */
#include "game/slot_rules/spin_record.h"

#include <string>

namespace game::slot_rules {

nlohmann::json spinRecord(const SlotDefinition& definition, const Window& window, const Evaluation& evaluation,
                          int betLevel, double bet, std::string_view mode) {
    auto name = [&](int position) -> std::string {
        // SlotDefinition::symbol indexes pics unchecked, so the range test has to come first;
        // position 0 becomes "".
        if (position < 1 || position > static_cast<int>(definition.pics.size())) return "";
        return definition.symbol(position).filename;
    };
    nlohmann::json columns = nlohmann::json::array();
    for (int c = 1; c <= kColumns; ++c) {
        nlohmann::json rows = nlohmann::json::array();
        for (int r = 1; r <= window.rows; ++r) rows.push_back(name(window.at(c, r)));
        columns.push_back(std::move(rows));
    }
    nlohmann::json lines = nlohmann::json::array();
    for (const LineWin& w : evaluation.lineWins)
        lines.push_back({{"line", w.line + 1}, {"count", w.count}, {"symbol", name(w.symbol)}, {"pay", w.pay}});
    const char* feature = evaluation.featureWon == FeatureWon::Bonus     ? "bonus"
                          : evaluation.featureWon == FeatureWon::Scatter ? "scatter"
                                                                         : "none";
    // Without a feature win the amount is written as 0, whatever the evaluation holds there.
    return {{"city", definition.city},
            {"mode", std::string(mode)},
            {"betLevel", betLevel},
            {"bet", bet},
            {"window", std::move(columns)},
            {"lineWins", std::move(lines)},
            {"lineTotal", evaluation.lineTotal},
            {"feature", feature},
            {"featureAmount", evaluation.featureWon == FeatureWon::None ? 0 : evaluation.featureAmount}};
}

}  // namespace game::slot_rules
