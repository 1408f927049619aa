/*
 * Simulates a machine's reels from its JSON definition. The constructor reads symbols, odds and
 * pays; spin and step then append randomly drawn cells to the columns and fill a window, which
 * linePays and count examine. In a column the newest cell is at the back and stands highest, and
 * the window is located by counting from the back. The columns persist between calls, so step
 * needs an earlier spin to have filled them.
 */
#include "content/data/reel_model.h"

#include <algorithm>

#include "codec/number.h"

namespace content::data {
namespace {

// Cells in a column: the window is the lowest rows, the rest stand above it.
constexpr int kCellsPerColumn = 12;

// Integers are tested before general numbers, because is_number also accepts them and would turn 7
// into "7.000000". Other types give an empty string.
std::string text(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return std::to_string(v.get<double>());
    return {};
}

}  // namespace

ReelModel::ReelModel(const nlohmann::json& def) {
    const auto& opts = def.value("machineOptions", nlohmann::json::object());
    // Capped at kMaxRows because a Window has no room for more rows.
    rows_ = std::clamp(static_cast<int>(codec::toNumberOr(opts.value("rowsAmount", nlohmann::json(3)), 3)), 1, kMaxRows);

    const auto& pics = def.value("pics", nlohmann::json::array());
    for (const auto& p : pics) {
        names_.push_back(p.value("filename", ""));
        sizes_.push_back(std::max(1, static_cast<int>(codec::toNumberOr(p.value("size", nlohmann::json(1)), 1))));
    }
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
        // A symbol missing from pics keeps kNone; with duplicate names the last position wins.
        if (names_[i] == "wild") wild_ = i;
        if (names_[i] == "bonus") bonus_ = i;
        if (names_[i] == "scatter") scatter_ = i;
        if (names_[i] == "ruby") ruby_ = i;
    }

    const auto& odds = def.value("odds", nlohmann::json::object());
    const auto& values = odds.value("values", nlohmann::json::object());
    for (const auto& ref : odds.value("references", nlohmann::json::array())) {
        Bucket b;
        b.reference = static_cast<int>(codec::toNumberOr(ref, 0));
        const auto key = std::to_string(b.reference);
        if (values.contains(key))
            for (const auto& pos : values[key]) {
                // The definition counts symbols from 1, the model from 0. Positions outside pics
                // are dropped, which may leave a bucket empty.
                const int p = static_cast<int>(codec::toNumberOr(pos, 0)) - 1;
                if (p >= 0 && p < static_cast<int>(names_.size())) b.symbols.push_back(p);
            }
        buckets_.push_back(std::move(b));
    }
    std::sort(buckets_.begin(), buckets_.end(), [](const Bucket& a, const Bucket& b) { return a.reference > b.reference; });

    // The paylines and pay table as the game reads them: symbols are told apart by their
    // picture, and the positions shift by one (the game's start at 1).
    game::slot_rules::SlotDefinition rules;
    rules.machineOptions.rowsAmount = rows_;
    for (const auto& p : pics) {
        game::slot_rules::Symbol symbol;
        symbol.filename = p.value("filename", "");
        symbol.index = text(p.value("index", nlohmann::json("")));
        symbol.kind = game::slot_rules::kindOfFilename(symbol.filename);
        rules.pics.push_back(std::move(symbol));
    }
    for (const auto& line : def.value("lines", nlohmann::json::array())) {
        game::slot_rules::Payline l{1, 1, 1, 1, 1};
        // A line with fewer than five entries keeps row 1 in the remaining columns, and extra
        // entries are ignored.
        for (int c = 0; c < 5 && c < static_cast<int>(line.size()); ++c)
            l[c] = std::clamp(static_cast<int>(codec::toNumberOr(line[c], 1)), 1, rows_);
        rules.lines.push_back(l);
    }
    const auto& pays = def.value("pays", nlohmann::json::object());
    if (pays.is_object())
        for (const auto& [key, value] : pays.items()) rules.pays[key] = codec::toNumberOr(value, 0);
    evaluator_.emplace(rules);

    const auto& bonus = def.value("modes", nlohmann::json::object()).value("bonus", nlohmann::json::object());
    // Without a valid pair both limits stay 1, so the sticking draw in addCell is bound to give 1
    // and rejects no wild.
    if (bonus.value("type", "") == "sticking wilds" && bonus.contains("oddsForWilds") && bonus["oddsForWilds"].is_array() &&
        bonus["oddsForWilds"].size() == 2) {
        stickLow_ = static_cast<int>(codec::toNumberOr(bonus["oddsForWilds"][0], 1));
        stickHigh_ = std::max(stickLow_, static_cast<int>(codec::toNumberOr(bonus["oddsForWilds"][1], 1)));
    }
}

// The kNone test matters because a special symbol the machine lacks is itself stored as kNone and
// would match.
bool ReelModel::special(int s) const { return s != kNone && (s == scatter_ || s == bonus_ || s == ruby_); }

// Takes the first bucket whose reference lies below the roll, which relies on the descending sort.
// With references 90, 60 and 0, rolls 91 to 100 use the first, 61 to 90 the second and 1 to 60 the
// third. An empty bucket, or none below the roll, gives kNone.
int ReelModel::drawSymbol(common::Rng& rng) const {
    const int roll = rng.integer(1, 100);
    for (const auto& b : buckets_)
        if (b.reference < roll) {
            if (b.symbols.empty()) return kNone;
            return b.symbols[rng.integer(0, static_cast<int>(b.symbols.size()) - 1)];
        }
    return kNone;
}

// Puts one cell on top of a column, redrawing until a symbol passes the rules of the mode.
void ReelModel::addCell(common::Rng& rng, int column, DrawMode mode) {
    auto& cells = columns_[column];
    const int n = static_cast<int>(cells.size());
    int symbol = kNone;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        symbol = drawSymbol(rng);
        if (symbol == kNone) continue;
        bool reject = false;
        // Keeps special symbols apart: none is placed while one shows in the three cells beneath.
        if (special(symbol))
            for (int k = std::max(0, n - 3); k < n; ++k) reject = reject || special(cells[k].shown);
        // A wild stays only if the draw between the limits gives 1; with limits 1 and 4 that is
        // one value in four.
        if (mode == DrawMode::StickingWilds &&
            (symbol == scatter_ || (symbol == wild_ && rng.integer(stickLow_, stickHigh_) != 1)))
            reject = true;
        const int size = sizes_[symbol];
        // A tall picture needs three cells beneath it and may not rest directly on its own kind.
        // With size 3 at n = 20 it covers 20, 19 and 18, so cell 17 is compared.
        if (size > 1 && (n < 3 || (n - size >= 0 && cells[n - size].shown != kNone &&
                                   names_[cells[n - size].shown] == names_[symbol])))
            reject = true;
        // Here movingOdds_ is the percentage of wilds thrown away: 30 rejects rolls 1 to 30, so a
        // higher value means fewer wilds.
        if (mode == DrawMode::MovingWilds &&
            (symbol == scatter_ || symbol == bonus_ || (symbol == wild_ && rng.integer(1, 100) <= movingOdds_)))
            reject = true;
        if (!reject) break;
        symbol = kNone;
    }
    // After 1000 failed attempts the first picture is used, so pics must not be empty.
    if (symbol == kNone) symbol = 0;
    cells.push_back({symbol, symbol});
    // Only shown changes in the covered cells; own keeps what was drawn there.
    for (int k = 1; k < sizes_[symbol] && n - k >= 0; ++k) cells[n - k].shown = symbol;
    // Trimming 65 cells leaves 33, still well over the 12 a window is read from. Indexes from the
    // front shift here, so do not keep them across calls.
    if (cells.size() > 64) cells.erase(cells.begin(), cells.begin() + 32);
}

void ReelModel::readWindow(Window& window) const {
    for (int c = 0; c < kColumns; ++c) {
        const auto& cells = columns_[c];
        const int lowest = static_cast<int>(cells.size()) - kCellsPerColumn;
        // With 40 cells and three rows, lowest is 28: the bottom row reads cell 28 and the top row
        // cell 30.
        for (int r = 0; r < rows_; ++r) window[c][r] = cells[lowest + (rows_ - 1 - r)].shown;
    }
}

void ReelModel::spin(common::Rng& rng, DrawMode mode, Window& window, const Window* held) {
    for (int c = 0; c < kColumns; ++c) {
        while (static_cast<int>(columns_[c].size()) < kCellsPerColumn) addCell(rng, c, DrawMode::Regular);
        // Twelve new cells are enough to make even the bottom row fresh; each further column runs
        // one cell longer.
        for (int k = 0; k < kCellsPerColumn + c; ++k) addCell(rng, c, mode);
        if (mode == DrawMode::MovingWilds) {
            // A wild resting just above the window is replaced when the column stops.
            auto& cells = columns_[c];
            // This is the cell step would bring in next. If 100 draws find no plain symbol of size
            // 1, the wild stays.
            auto& above = cells[cells.size() - kCellsPerColumn + rows_];
            for (int attempt = 0; above.own == wild_ && attempt < 100; ++attempt) {
                const int s = drawSymbol(rng);
                if (s != kNone && s != wild_ && s != scatter_ && s != bonus_ && sizes_[s] == 1) above = {s, s};
            }
        }
    }
    readWindow(window);
    // The window has already been overwritten here, so held must point to a different Window
    // object.
    if (held)
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < rows_; ++r)
                if ((*held)[c][r] == wild_ && wild_ != kNone) window[c][r] = wild_;
}

void ReelModel::step(common::Rng& rng, DrawMode mode, Window& window) {
    for (int c = 0; c < kColumns; ++c) {
        auto& cells = columns_[c];
        // Read before addCell, which shifts the positions. With 40 cells and three rows this is
        // cell 31, the top row once the column has 41.
        const int entering = cells[cells.size() - kCellsPerColumn + rows_].shown;
        // Runs from the bottom up so that no row is overwritten before it is copied. The caller's
        // window is shifted, not read again, so wilds placed in it move down too.
        for (int r = rows_ - 1; r > 0; --r) window[c][r] = window[c][r - 1];
        window[c][0] = entering;
        addCell(rng, c, mode);
    }
}

// Converts to the evaluator's columns, rows and symbols, which count from 1. The result buffer is
// shared, so one model must not be evaluated from two threads at once, although the method is
// const.
double ReelModel::linePays(const Window& window, bool* fiveRun) const {
    game::slot_rules::Window w;
    w.rows = rows_;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < rows_; ++r) w.set(c + 1, r + 1, window[c][r] + 1);
    evaluator_->evaluate(w, 1, evaluation_);
    if (fiveRun) *fiveRun = evaluation_.fiveInARow;
    return evaluation_.lineTotal;
}

int ReelModel::count(const Window& window, int symbol) const {
    int n = 0;
    // Asking for kNone, as for a symbol the machine lacks, gives 0.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < rows_; ++r) n += symbol != kNone && window[c][r] == symbol;
    return n;
}

}  // namespace content::data
