/*
 * Checks a slot definition against the rules the game relies on and gathers what is broken as
 * messages; an empty list means it passed. One Checker walks the definition section by section and
 * carries on after a failure, so a single run reports as much as it can. Sections stop early where
 * later tests would rest on a value already found bad. The JSON overload parses first and then
 * hands the result to the same checks.
 */
#include "game/slot_rules/definition_check.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/field_reader.h"

namespace game::slot_rules {

// Two dots are refused anywhere in the name, so "a..b" fails as well as "..", while a lone "."
// needs its own comparison.
bool isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    // Reading bytes as unsigned keeps those of non-ASCII UTF-8 letters, 0x80 and up, from looking
    // negative and being refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

namespace {

using Named = std::pair<double, const char*>;

// A folder relative to the temporary folder: "worlds/Europe/slots/Paris/".
bool isSafeFolder(const std::string& path) {
    // The closing slash also keeps the loop below in bounds, since find then meets a slash each
    // time and never returns npos. "worlds/Paris/" splits into "worlds" and "Paris", while "a//b/"
    // gives an empty part and fails.
    if (path.empty() || path.front() == '/' || path.back() != '/') return false;
    size_t start = 0;
    while (start < path.size()) {
        const size_t end = path.find('/', start);
        if (!isSafeFileName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// Refers to the caller's definition and message list, so both must outlive it. An empty city is
// replaced by a placeholder, so the reader still gets a name.
class Checker {
public:
    Checker(const SlotDefinition& d, std::vector<std::string>& errors)
        : d_(d), r_(d.city.empty() ? std::string("(unnamed machine)") : d.city, errors) {}

    void run() {
        catalogue();
        // Has to run before lines(), which measures paylines against rowsAmount. The other
        // sections run whatever the result.
        const bool geometry = machineOptions();
        symbols();
        odds();
        if (geometry) lines();
        pays();
        bets();
        modes();
    }

private:
    void fail(const std::string& path, const std::string& what) { r_.fail(path, what); }

    void range(double v, double lo, double hi, const std::string& path) {
        // Written as a negated "inside" test so that NaN, which fails both comparisons, is
        // reported too. Both ends are allowed.
        if (!(v >= lo && v <= hi))
            fail(path, numberText(v) + " must be between " + numberText(lo) + " and " + numberText(hi));
    }

    void catalogue() {
        if (d_.city.empty()) fail("city", "is empty");
        else if (!isSafeFileName(d_.city)) fail("city", "\"" + d_.city + "\" can't be part of a file name");
        if (!isSafeFolder(d_.slot_path))
            fail("slot_path", "\"" + d_.slot_path + "\" must be a relative folder ending in \"/\" without \"..\"");
        if (d_.bgMusic.hasBgMusic && !isSafeFileName(d_.bgMusic.fileName))
            fail("bgMusic.fileName", "\"" + d_.bgMusic.fileName + "\" is not a file name in the package");
        range(d_.levelInfo.required, 0, 100000, "levelInfo.required");
        range(d_.levelInfo.amount, 0, 1000, "levelInfo.amount");
        if (d_.reel_shade.set) {
            range(d_.reel_shade.width, 0, kMaxPoints, "reel_shade.width");
            range(d_.reel_shade.height, 0, kMaxPoints, "reel_shade.height");
            range(d_.reel_shade.x, -kMaxPoints, kMaxPoints, "reel_shade.x");
            range(d_.reel_shade.y, -kMaxPoints, kMaxPoints, "reel_shade.y");
            range(d_.reel_shade.alpha, 0, 1, "reel_shade.alpha");
        }
        range(d_.topMenu.headerWidth, 0, kMaxPoints, "topMenu.headerWidth");
        range(d_.topMenu.headerHeight, 0, kMaxPoints, "topMenu.headerHeight");
        if (d_.gambleKind != "oneOutOfFour" && d_.gambleKind != "cards" && d_.gambleKind != "highLow")
            fail("gambleKind", "\"" + d_.gambleKind + "\" must be \"oneOutOfFour\", \"cards\" or \"highLow\"");
    }

    // Returns whether rows and row positions are sound enough to check what depends on them.
    bool machineOptions() {
        const MachineOptions& m = d_.machineOptions;
        // Cleared only by rowsAmount, picsSize and spaceY, because the row step and window sums
        // further down rest on them. Other bad fields up to that point are reported without ending
        // the method.
        bool sound = true;
        if (m.rowsAmount < 1 || m.rowsAmount > kMaxRows) {
            fail("machineOptions.rowsAmount", std::to_string(m.rowsAmount) + " must be between 1 and " +
                                                  std::to_string(kMaxRows));
            sound = false;
        }
        if (m.columnsAmount != kColumns) fail("machineOptions.columnsAmount", "must be 5");
        if (!(m.picsSize >= 1 && m.picsSize <= 320)) {
            fail("machineOptions.picsSize", numberText(m.picsSize) + " must be between 1 and 320");
            sound = false;
        }
        range(m.spaceX, 0, 320, "machineOptions.spaceX");
        // The comparison is spelled out because range() reports but returns nothing, and a bad
        // spaceY must also clear sound.
        if (!(m.spaceY >= 0 && m.spaceY <= 320)) {
            range(m.spaceY, 0, 320, "machineOptions.spaceY");
            sound = false;
        }
        for (auto [v, name] : std::initializer_list<Named>{{m.placeX, "placeX"}, {m.paddingFromTop, "paddingFromTop"},
                               {m.maskX, "maskX"}, {m.maskY, "maskY"}, {m.topYLimit, "topYLimit"},
                               {m.bottomYLimit, "bottomYLimit"},
                               {m.bottomLimitDeleteImage, "bottomLimitDeleteImage"}}) {
            range(v, -kMaxPoints, kMaxPoints, std::string("machineOptions.") + name);
        }
        for (auto [v, name] :
             std::initializer_list<Named>{{m.stopDelay, "stopDelay"}, {m.stopSpeed, "stopSpeed"},
              {m.bounceAmount, "bounceAmount"}, {m.bounceSpeedUp, "bounceSpeedUp"},
              {m.defaultStopButtonDelayTime, "defaultStopButtonDelayTime"},
              {m.afterStopButtonDelayTime, "afterStopButtonDelayTime"},
              {m.pxToSpinBeforeStop, "pxToSpinBeforeStop"},
              {m.reelBonusSpinAnticipationTime, "reelBonusSpinAnticipationTime"},
              {m.delayBetweenPlays, "delayBetweenPlays"}, {m.autoSpinInitDelay, "autoSpinInitDelay"},
              {m.autoSpinWinDelay, "autoSpinWinDelay"},
              {m.gambleDelayBetweenPlays, "gambleDelayBetweenPlays"}}) {
            range(v, 0, kMaxTimeMs, std::string("machineOptions.") + name);
        }
        // These drive repeating timers and tweens: zero would fire on every frame.
        for (auto [v, name] : std::initializer_list<Named>{{m.winLinesAnimSpeed, "winLinesAnimSpeed"},
                               {m.winLinesDelay, "winLinesDelay"},
                               {m.picsSpriteAnimateTime, "picsSpriteAnimateTime"},
                               {m.squaresAnimationTime, "squaresAnimationTime"}}) {
            if (!(v > 0 && v <= kMaxTimeMs))
                fail(std::string("machineOptions.") + name,
                     numberText(v) + " must be above 0 and at most " + numberText(kMaxTimeMs));
        }
        if (m.digitsUpdateSpeed < 1 || m.digitsUpdateSpeed > 100000)
            fail("machineOptions.digitsUpdateSpeed",
                 std::to_string(m.digitsUpdateSpeed) + " must be between 1 and 100000");
        range(m.squaresMaxIncrement, 0, 255, "machineOptions.squaresMaxIncrement");
        range(m.squaresMinIncrement, 0, 255, "machineOptions.squaresMinIncrement");
        // The checks from here on divide by the row step, so picsSize and spaceY must have passed
        // first.
        if (!sound) return false;

        const double step = m.rowStep();
        // Dividing doubles may miss a whole number by a hair, hence the tolerance. With a step of
        // 100, a spinSpeed of 12.5 gives 8 frames and passes, while 30 gives 3.33 and fails.
        const auto whole = [](double x) { return std::fabs(x - std::round(x)) < 1e-9; };
        // A whole number of frames per row, at least one.
        if (!(m.spinSpeed > 0 && m.spinSpeed <= step) || !whole(step / m.spinSpeed)) {
            fail("machineOptions.spinSpeed", numberText(m.spinSpeed) +
                                                 " does not divide picsSize + spaceY = " + numberText(step));
        }
        // Vertical positions grow downward, so the top limit is the smaller number. With the
        // limits swapped there is no window to count rows in, so the method ends and run() skips
        // lines().
        if (m.topYLimit > m.bottomYLimit) {
            fail("machineOptions.topYLimit", numberText(m.topYLimit) + " lies below bottomYLimit " +
                                                 numberText(m.bottomYLimit));
            return false;
        }
        // Rows stand at whole multiples of the step, and the window holds those between the
        // limits, ends included. With a step of 100, limits of -50 and 250 hold rows 0 to 2, so 3
        // rows. The tiny offsets keep a row exactly on a limit from being lost to rounding.
        const double firstRow = std::ceil(m.topYLimit / step - 1e-9);
        const double lastRow = std::floor(m.bottomYLimit / step + 1e-9);
        const double windowRows = lastRow - firstRow + 1;
        if (windowRows != m.rowsAmount) {
            fail("machineOptions.topYLimit", numberText(m.topYLimit) + " to bottomYLimit " +
                                                 numberText(m.bottomYLimit) + " holds " +
                                                 numberText(std::max(windowRows, 0.0)) +
                                                 " row positions, not rowsAmount " +
                                                 std::to_string(m.rowsAmount));
        }
        // The last test below counts upward from this position: with the lowest cell on row r, a
        // column of n cells reaches row r - (n - 1), which must not lie below firstRow. Its
        // rounding is harmless because the first test has already shown that b is on a row.
        const double b = m.bottomLimitDeleteImage;
        if (!whole(b / step)) {
            fail("machineOptions.bottomLimitDeleteImage",
                 numberText(b) + " is not on a row position (a multiple of picsSize + spaceY = " +
                     numberText(step) + ")");
        } else if (b <= m.bottomYLimit) {
            fail("machineOptions.bottomLimitDeleteImage",
                 numberText(b) + " must lie below the window (bottomYLimit " + numberText(m.bottomYLimit) + ")");
        } else if (std::round(b / step) - (kCellsPerColumn - 1) > firstRow) {
            fail("machineOptions.bottomLimitDeleteImage",
                 numberText(b) + " is too far below the window: the " + std::to_string(kCellsPerColumn) +
                     " cells of a column would leave its top row empty");
        }
        // Returned even when spinSpeed or the window failed above, since rowsAmount itself is in
        // range and lines() needs nothing more from here.
        return true;
    }

    void symbols() {
        const int n = static_cast<int>(d_.pics.size());
        if (n < 1 || n > kMaxSymbols) {
            fail("pics", "has " + std::to_string(n) + " symbols, must have 1 to " + std::to_string(kMaxSymbols));
            return;
        }
        for (int i = 0; i < n; ++i) {
            const Symbol& s = d_.pics[static_cast<size_t>(i)];
            const std::string path = "pics[" + std::to_string(i + 1) + "]";
            if (!isSafeFileName(s.filename))
                fail(path + ".filename", "\"" + s.filename + "\" is not a file name in the package");
            if (s.index.empty()) fail(path + ".index", "is empty");
            if (s.size < 1 || s.size > d_.machineOptions.rowsAmount)
                fail(path + ".size", std::to_string(s.size) + " must be between 1 and rowsAmount " +
                                         std::to_string(d_.machineOptions.rowsAmount));
            // The sprite sheet fields are checked for animated symbols only, so a still one may
            // hold other values there.
            if (s.animation) {
                if (s.spriteLengthX < 1 || s.spriteLengthX > 100)
                    fail(path + ".spriteLengthX", std::to_string(s.spriteLengthX) + " must be between 1 and 100");
                if (s.spriteLengthY < 1 || s.spriteLengthY > 100)
                    fail(path + ".spriteLengthY", std::to_string(s.spriteLengthY) + " must be between 1 and 100");
                // Raising both lengths to at least 1 keeps a bad length, already reported, from
                // dragging the frame limit to zero or below. The product uses long long because
                // unchecked lengths could overflow an int. A sheet of 5 by 4 allows 1 to 20
                // frames.
                const long long sheet = static_cast<long long>(std::max(s.spriteLengthX, 1)) * std::max(s.spriteLengthY, 1);
                if (s.numFrames < 1 || s.numFrames > sheet)
                    fail(path + ".numFrames", std::to_string(s.numFrames) + " must be between 1 and the " +
                                                  "frames of the sheet (spriteLengthX x spriteLengthY)");
            }
        }
    }

    void odds() {
        const Odds& o = d_.odds;
        if (o.references.empty()) {
            fail("odds.references", "is empty");
            return;
        }
        // Serves twice: insert reveals a repeated reference, and the loop further down visits each
        // reference once, so a repeat does not report its bucket again.
        std::set<int> seen;
        bool hasZero = false;
        for (int ref : o.references) {
            if (ref < 0 || ref > 99) fail("odds.references", "holds " + std::to_string(ref) + ", not between 0 and 99");
            if (!seen.insert(ref).second) fail("odds.references", "holds " + std::to_string(ref) + " twice");
            hasZero = hasZero || ref == 0;
        }
        if (!hasZero) fail("odds.references", "has no 0");
        const int n = static_cast<int>(d_.pics.size());
        bool drawsOrdinary = false;
        for (int ref : seen) {
            const auto it = o.values.find(ref);
            const std::string path = "odds.values." + std::to_string(ref);
            if (it == o.values.end()) {
                fail("odds.values", "has no bucket for reference " + std::to_string(ref));
                continue;
            }
            if (it->second.empty()) fail(path, "is empty");
            for (int pos : it->second) {
                // Positions count from 1, and symbol() is asked only once the bound holds, because
                // a bad position is reported without ending the loop.
                if (pos < 1 || pos > n) {
                    fail(path, "names symbol " + std::to_string(pos) + ", outside pics 1 to " + std::to_string(n));
                } else {
                    const Symbol& s = d_.symbol(pos);
                    // One such symbol in a referenced bucket is enough for the whole table; an
                    // ordinary symbol covering two rows does not count.
                    drawsOrdinary = drawsOrdinary || (s.kind == SymbolKind::Ordinary && s.size == 1);
                }
            }
        }
        if (!drawsOrdinary)
            fail("odds.values", "draws no ordinary one-row symbol, so a column can't always find a symbol");
        if (d_.modes.bonus.feature() == Feature::MovingWilds && !inSomeBucket("wild"))
            fail("odds.values", "holds no \"wild\", which the \"moving wilds\" feature places on the reels");
    }

    // Matches by file name, not by symbol kind. The bound is tested again here because odds()
    // still gets this far after reporting a bad position.
    bool inSomeBucket(const std::string& filename) const {
        const int n = static_cast<int>(d_.pics.size());
        for (const auto& [ref, bucket] : d_.odds.values) {
            for (int pos : bucket)
                if (pos >= 1 && pos <= n && d_.symbol(pos).filename == filename) return true;
        }
        return false;
    }

    void lines() {
        const int n = static_cast<int>(d_.lines.size());
        if (n < 1 || n > kMaxLines)
            fail("lines", "has " + std::to_string(n) + " paylines, must have 1 to " + std::to_string(kMaxLines));
        const int rows = d_.machineOptions.rowsAmount;
        for (int i = 0; i < n; ++i) {
            const Payline& line = d_.lines[static_cast<size_t>(i)];
            for (int c = 0; c < kColumns; ++c) {
                if (line[static_cast<size_t>(c)] < 1 || line[static_cast<size_t>(c)] > rows)
                    fail("lines[" + std::to_string(i + 1) + "]",
                         "has row " + std::to_string(line[static_cast<size_t>(c)]) + " in column " +
                             std::to_string(c + 1) + ", outside 1 to rowsAmount " + std::to_string(rows));
            }
        }
    }

    void pays() {
        for (const auto& [key, value] : d_.pays) {
            if (!(value >= 0 && value <= kMaxPay))
                fail("pays." + key, numberText(value) + " must be between 0 and " + numberText(kMaxPay));
        }
        // Symbols with the same index ask for the same pay keys; this set keeps a missing key from
        // being reported once per symbol.
        std::set<std::string> asked;
        for (const Symbol& s : d_.pics) {
            // A symbol that never matches needs no pays, and an empty index has already been
            // reported by symbols().
            if (s.neverMatches() || s.index.empty()) continue;
            for (int count = 3; count <= 5; ++count) {
                const std::string key = payKey(s.index, count);
                if (d_.pays.count(key) == 0 && asked.insert(key).second) fail("pays", "is missing " + key);
            }
        }
    }

    void bets() {
        const Bets& b = d_.bets;
        if (b.min_betLevel < 1 || b.min_betLevel > kBetLevels)
            fail("bets.min_betLevel", std::to_string(b.min_betLevel) + " must be between 1 and " +
                                          std::to_string(kBetLevels));
        // An absent maximum means "none" and is accepted. It is compared with the minimum only
        // when in range itself: minimum 2 with maximum 1 gives the "below" message, while maximum
        // 0 gives just the range message.
        if (b.max_betLevel) {
            if (*b.max_betLevel < 1 || *b.max_betLevel > kBetLevels)
                fail("bets.max_betLevel", std::to_string(*b.max_betLevel) + " must be between 1 and " +
                                              std::to_string(kBetLevels) + " or \"none\"");
            else if (*b.max_betLevel < b.min_betLevel)
                fail("bets.max_betLevel", std::to_string(*b.max_betLevel) + " is below min_betLevel " +
                                              std::to_string(b.min_betLevel));
        }
    }

    void modes() {
        const BonusMode& m = d_.modes.bonus;
        static const std::set<std::string> kTypes = {"sticking wilds", "moving wilds", "valuexmultiplier",
                                                     "pickone", "lasvegas", "highlow", "pariswheel"};
        if (kTypes.count(m.type) == 0) {
            fail("modes.bonus.type", "\"" + m.type + "\" is not a feature of this game");
            // An unknown type ends the section, because the feature decides which of the checks
            // below apply.
            return;
        }
        const Feature f = m.feature();
        // Bonus games take their settings from bonusTable, so spins and wild odds are not looked
        // at for them. Types without a branch in bonusTableNeeds, such as "pickone", add no
        // messages.
        if (f == Feature::BonusGame) {
            for (const auto& [field, what] : bonusTableNeeds(m.type, d_.modes.table))
                fail("modes.bonusTable." + field, what + " (\"" + m.type + "\")");
            return;
        }
        range(m.spins, 0, 1000, "modes.bonus.spins");
        if (f == Feature::StickingWilds) {
            if (!m.oddsForWildsRange) {
                fail("modes.bonus.oddsForWilds", "must be a pair [low, high] for \"sticking wilds\"");
            } else {
                // When the range contains 1, the chance is one in the number of values: [1, 4] and
                // [0, 3] both give one in four, while [2, 5] gives none. The chain reports its
                // first failing test only, so swapped ends are not also called unreachable.
                const auto [lo, hi] = *m.oddsForWildsRange;
                const std::string pair = "[" + std::to_string(lo) + ", " + std::to_string(hi) + "]";
                // A wild sticks when a uniform draw from low to high gives 1.
                if (lo > hi)
                    fail("modes.bonus.oddsForWilds", pair + " has its low end above its high end");
                else if (lo < 0)
                    fail("modes.bonus.oddsForWilds", pair + " must not be negative");
                else if (lo > 1 || hi < 1)
                    fail("modes.bonus.oddsForWilds", pair + " never draws 1, so no wild would ever stick");
                range(hi, 0, 1e6, "modes.bonus.oddsForWilds[2]");
            }
        } else {
            // Moving wilds take a single percentage instead of a pair, and spinDelay is checked
            // for them alone.
            if (!m.oddsForWildsPercent)
                fail("modes.bonus.oddsForWilds", "must be a percentage for \"moving wilds\"");
            else
                range(*m.oddsForWildsPercent, 0, 100, "modes.bonus.oddsForWilds");
            range(m.spinDelay, 0, kMaxTimeMs, "modes.bonus.spinDelay");
        }
    }

    const SlotDefinition& d_;
    FieldReader r_;
};

}  // namespace

std::vector<std::string> checkDefinition(const SlotDefinition& definition) {
    std::vector<std::string> errors;
    Checker(definition, errors).run();
    return errors;
}

std::vector<std::string> checkDefinition(const nlohmann::json& entry) {
    DefinitionResult parsed = parseDefinition(entry);
    // Without a definition there is nothing to check, so the parse messages are returned alone.
    // The move is explicit because a member of a local variable is not moved on return by itself.
    if (!parsed.definition) return std::move(parsed.errors);
    return checkDefinition(*parsed.definition);
}

}  // namespace game::slot_rules
