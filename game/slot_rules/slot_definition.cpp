/*
 * Turns one machine's JSON record into a SlotDefinition, or into a list of errors. loadDefinition
 * is the full path: parseDefinition reads the fields section by section through one FieldReader,
 * and checkDefinition then judges the finished record. A bad field does not stop the reading; it
 * is reported, the target keeps its default, and the next field follows, so one pass can report
 * many mistakes. A definition is handed out just when no error was found. The remaining functions
 * derive names, keys and limits from a definition or adjust it after loading.
 */
#include "game/slot_rules/slot_definition.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "codec/number.h"

#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/field_reader.h"

namespace game::slot_rules {

// The match is exact and case-sensitive; a filename outside these four gives an ordinary symbol,
// without an error.
SymbolKind kindOfFilename(const std::string& filename) {
    if (filename == "wild") return SymbolKind::Wild;
    if (filename == "scatter") return SymbolKind::Scatter;
    if (filename == "bonus") return SymbolKind::Bonus;
    if (filename == "ruby") return SymbolKind::Ruby;
    return SymbolKind::Ordinary;
}

// An unknown or empty type falls through to the bonus game, so a misspelt wilds type is not
// noticed here. readModes uses the result to decide which fields the mode needs.
Feature BonusMode::feature() const {
    if (type == "sticking wilds") return Feature::StickingWilds;
    if (type == "moving wilds") return Feature::MovingWilds;
    return Feature::BonusGame;
}

// Gives the effective limit without changing the definition, whether or not resolveMaxBetLevel has
// run.
int SlotDefinition::maxBetLevel() const { return bets.max_betLevel.value_or(kBetLevels); }

// Writes the default into the field itself, for code that reads bets.max_betLevel directly. A
// limit already present is kept, so calling it twice does no harm.
void SlotDefinition::resolveMaxBetLevel() {
    if (!bets.max_betLevel) bets.max_betLevel = kBetLevels;
}

// Reorders the list in place and keeps duplicates; the buckets in odds.values are keyed by
// reference and are not affected.
void SlotDefinition::sortReferencesDescending() {
    std::sort(odds.references.begin(), odds.references.end(), std::greater<>());
}

// The position is 1-based and must lie between 1 and pics.size(), as the index is not checked.
// slot_path is joined as it stands, so it has to end in a slash: "a/" and "wild" give
// "a/pics/wild.png". The returned reference points into pics and is lost if that vector
// reallocates.
const std::string& SlotDefinition::assignPath(int position) {
    Symbol& s = pics[static_cast<size_t>(position - 1)];
    s.path = slot_path + "pics/" + s.filename + ".png";
    return s.path;
}

// Changes the shared delay by a fixed step, so each raise needs exactly one matching
// lowerDelayAfterFlash. A second raise without a lowering in between would lengthen the delay by
// 400 in total.
void SlotDefinition::raiseDelayForFlash() { machineOptions.delayBetweenPlays += 200; }
void SlotDefinition::lowerDelayAfterFlash() { machineOptions.delayBetweenPlays -= 200; }

// The rows are written one after another without a separator: rows 1, 2, 3, 2, 1 give
// "lines/12321.png".
std::string linePicture(const Payline& line) {
    std::string s = "lines/";
    for (int row : line) s += std::to_string(row);
    return s + ".png";
}

// Repeats the index with a dot after each copy, the last one included: index "4" and count 3 give
// "4.4.4.". A count of zero or less gives an empty key.
std::string payKey(const std::string& index, int count) {
    std::string key;
    // The max matters for a negative count, which would otherwise become a huge size in the cast.
    key.reserve((index.size() + 1) * static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) key += index + ".";
    return key;
}

// Has to work on a record that has not been validated, because parseDefinition needs the name
// before it reads a single field. So it accepts an entry of the wrong type, and a city that is
// absent, empty or not text.
std::string machineName(const nlohmann::json& entry) {
    if (entry.is_object()) {
        const auto it = entry.find("city");
        if (it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return "(unnamed machine)";
}

namespace {

// Field tables keep the long machineOptions record in one place.
struct NumberField {
    // Serves both as the JSON key and as the end of the path shown in error messages.
    const char* name;
    // A pointer to member, so one loop can fill whichever field the row names.
    double MachineOptions::*member;
};
// readMachineOptions walks this table, so a new double option needs a row here to be read at all;
// without one it silently keeps its default.
constexpr NumberField kOptionNumbers[] = {
    {"picsSize", &MachineOptions::picsSize},
    {"spaceX", &MachineOptions::spaceX},
    {"spaceY", &MachineOptions::spaceY},
    {"placeX", &MachineOptions::placeX},
    {"paddingFromTop", &MachineOptions::paddingFromTop},
    {"maskX", &MachineOptions::maskX},
    {"maskY", &MachineOptions::maskY},
    {"topYLimit", &MachineOptions::topYLimit},
    {"bottomYLimit", &MachineOptions::bottomYLimit},
    {"bottomLimitDeleteImage", &MachineOptions::bottomLimitDeleteImage},
    {"spinSpeed", &MachineOptions::spinSpeed},
    {"stopDelay", &MachineOptions::stopDelay},
    {"stopSpeed", &MachineOptions::stopSpeed},
    {"bounceAmount", &MachineOptions::bounceAmount},
    {"bounceSpeedUp", &MachineOptions::bounceSpeedUp},
    {"defaultStopButtonDelayTime", &MachineOptions::defaultStopButtonDelayTime},
    {"afterStopButtonDelayTime", &MachineOptions::afterStopButtonDelayTime},
    {"pxToSpinBeforeStop", &MachineOptions::pxToSpinBeforeStop},
    {"reelBonusSpinAnticipationTime", &MachineOptions::reelBonusSpinAnticipationTime},
    {"delayBetweenPlays", &MachineOptions::delayBetweenPlays},
    {"autoSpinInitDelay", &MachineOptions::autoSpinInitDelay},
    {"autoSpinWinDelay", &MachineOptions::autoSpinWinDelay},
    {"winLinesAnimSpeed", &MachineOptions::winLinesAnimSpeed},
    {"winLinesDelay", &MachineOptions::winLinesDelay},
    {"picsSpriteAnimateTime", &MachineOptions::picsSpriteAnimateTime},
    {"squaresAnimationTime", &MachineOptions::squaresAnimationTime},
    {"squaresMaxIncrement", &MachineOptions::squaresMaxIncrement},
    {"squaresMinIncrement", &MachineOptions::squaresMinIncrement},
    {"gambleDelayBetweenPlays", &MachineOptions::gambleDelayBetweenPlays},
};
struct IntField {
    const char* name;
    int MachineOptions::*member;
};
// Kept apart from the doubles because the member pointer type differs and these go through the
// reader's integer check.
constexpr IntField kOptionInts[] = {
    {"rowsAmount", &MachineOptions::rowsAmount},
    {"columnsAmount", &MachineOptions::columnsAmount},
    {"digitsUpdateSpeed", &MachineOptions::digitsUpdateSpeed},
};

// An empty value leaves the target at its default. That lets the readers carry on after a bad
// field instead of testing each result.
template <class T>
void assign(T& target, const std::optional<T>& value) {
    if (value) target = *value;
}

void readMachineOptions(FieldReader& r, const nlohmann::json& mo, MachineOptions& out) {
    for (const auto& f : kOptionInts)
        assign(out.*f.member, r.integer(mo, f.name, std::string("machineOptions.") + f.name));
    for (const auto& f : kOptionNumbers)
        assign(out.*f.member, r.number(mo, f.name, std::string("machineOptions.") + f.name));
}

void readSymbol(FieldReader& r, const nlohmann::json& p, const std::string& path, Symbol& s) {
    // A symbol that is no record stays at its defaults, and its place in pics remains, so later
    // symbols keep their positions.
    if (!p.is_object()) {
        r.fail(path, "must be a record, not " + shortDump(p));
        return;
    }
    assign(s.filename, r.text(p, "filename", path + ".filename"));
    // Must follow the filename, as the kind is derived from it and is not a field of its own in
    // the JSON.
    s.kind = kindOfFilename(s.filename);
    if (const auto it = p.find("index"); it == p.end() || it->is_null()) {
        r.fail(path + ".index", "is missing");
    } else if (it->is_string()) {
        s.index = it->get<std::string>();
    } else if (it->is_number()) {
        // A numeric index becomes text because payKey joins indexes as strings; both spellings in
        // the JSON end up in the same field.
        s.index = numberText(it->get<double>());
    } else {
        r.fail(path + ".index", "must be a number or a text, not " + shortDump(*it));
    }
    assign(s.size, r.integer(p, "size", path + ".size"));
    assign(s.animation, r.yesNo(p, "animation", path + ".animation", false));
    // The sprite fields are looked at just for animated symbols, so a still picture may leave them
    // out.
    if (s.animation) {
        assign(s.numFrames, r.integer(p, "numFrames", path + ".numFrames"));
        assign(s.spriteLengthX, r.integer(p, "spriteLengthX", path + ".spriteLengthX"));
        assign(s.spriteLengthY, r.integer(p, "spriteLengthY", path + ".spriteLengthY"));
    }
}

void readOdds(FieldReader& r, const nlohmann::json& o, Odds& out) {
    if (const auto* refs = r.array(o, "references", "odds.references")) {
        for (size_t i = 0; i < refs->size(); ++i) {
            // Paths in messages count from 1, while the loop counts from 0: the first element is
            // reported as odds.references[1].
            if (auto v = r.integerValue((*refs)[i], "odds.references[" + std::to_string(i + 1) + "]"))
                out.references.push_back(*v);
        }
    }
    if (const auto* values = r.object(o, "values", "odds.values")) {
        for (const auto& [key, list] : values->items()) {
            const std::string path = "odds.values." + key;
            // JSON object names are text, so the name is wrapped as a JSON value to pass through
            // the same integer check as the other numbers.
            const auto ref = r.integerValue(nlohmann::json(key), path + " (its name)");
            if (!ref) continue;
            if (!list.is_array()) {
                r.fail(path, "must be a list of positions in pics, not " + shortDump(list));
                continue;
            }
            // The bucket is created even for an empty list, so the reference still appears in the
            // map. Names that convert to the same integer add to one bucket.
            std::vector<int>& bucket = out.values[*ref];
            for (size_t i = 0; i < list.size(); ++i) {
                if (auto v = r.integerValue(list[i], path + "[" + std::to_string(i + 1) + "]"))
                    bucket.push_back(*v);
            }
        }
    }
}

void readLines(FieldReader& r, const nlohmann::json& lines, std::vector<Payline>& out) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string path = "lines[" + std::to_string(i + 1) + "]";
        const auto& line = lines[i];
        // A line of the wrong shape is reported and skipped. That shifts the later lines in out,
        // which does no harm because parseDefinition withholds a definition that has errors.
        if (!line.is_array()) {
            r.fail(path, "must be a list of five rows, not " + shortDump(line));
            continue;
        }
        if (line.size() != 5) {
            r.fail(path, "has " + std::to_string(line.size()) + " rows, not five");
            continue;
        }
        Payline p{};
        bool good = true;
        for (size_t c = 0; c < 5; ++c) {
            const auto v = r.integerValue(line[c], path + "[" + std::to_string(c + 1) + "]");
            // The loop does not stop at the first bad row, so each bad row of the line gets its
            // own message; the line is stored just when all five were read.
            good = good && v.has_value();
            if (v) p[c] = *v;
        }
        if (good) out.push_back(p);
    }
}

void readPays(FieldReader& r, const nlohmann::json& pays, std::map<std::string, double>& out) {
    for (const auto& [key, value] : pays.items()) {
        if (auto v = r.number(pays, key, "pays." + key)) out[key] = *v;
    }
}

void readBets(FieldReader& r, const nlohmann::json& b, Bets& out) {
    assign(out.min_betLevel, r.integer(b, "min_betLevel", "bets.min_betLevel"));
    const auto it = b.find("max_betLevel");
    // "none" has to be caught before the integer read, which would treat the word as a bad number.
    // It leaves the limit empty, and maxBetLevel then answers with kBetLevels.
    if (it != b.end() && it->is_string() && it->get_ref<const std::string&>() == "none") {
        out.max_betLevel.reset();
    } else if (auto v = r.integer(b, "max_betLevel", "bets.max_betLevel")) {
        out.max_betLevel = *v;
    }
}

// A list of numbers, when present.
void readNumberList(FieldReader& r, const nlohmann::json& record, const char* key, const std::string& path,
                    std::vector<double>& out) {
    const auto* list = r.array(record, key, path, false);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        // The finite check also turns away infinities and NaN that a conversion might yield. Bad
        // entries are reported and left out, while good ones after them are still read.
        if (auto v = codec::toNumber((*list)[i]); v && std::isfinite(*v))
            out.push_back(*v);
        else
            r.fail(path + "[" + std::to_string(i + 1) + "]", "must be a number, not " + shortDump((*list)[i]));
    }
}

void readBonusTable(FieldReader& r, const nlohmann::json& t, BonusTable& out) {
    readNumberList(r, t, "values", "modes.bonusTable.values", out.values);
    readNumberList(r, t, "multipliers", "modes.bonusTable.multipliers", out.multipliers);
    if (const auto it = t.find("bustAmount"); it != t.end() && !it->is_null()) {
        if (!it->is_array() || it->size() != 2) {
            r.fail("modes.bonusTable.bustAmount", "must be a pair [min, max], not " + shortDump(*it));
        } else {
            const auto lo = r.integerValue((*it)[0], "modes.bonusTable.bustAmount[1]");
            const auto hi = r.integerValue((*it)[1], "modes.bonusTable.bustAmount[2]");
            // The pair is stored whole or not at all, so a half-read range can't reach the game.
            if (lo && hi) out.bustAmount = std::make_pair(*lo, *hi);
        }
    }
    assign(out.spins, r.integer(t, "spins", "modes.bonusTable.spins", false));
    // A list in this place is passed over without an error; just the single-number form is read
    // into the table.
    if (const auto it = t.find("oddsForWilds"); it != t.end() && !it->is_array() && !it->is_null())
        assign(out.oddsForWilds, r.integer(t, "oddsForWilds", "modes.bonusTable.oddsForWilds", false));
}

void readModes(FieldReader& r, const nlohmann::json& m, Modes& out) {
    if (const auto* b = r.object(m, "bonus", "modes.bonus")) {
        BonusMode& bonus = out.bonus;
        assign(bonus.type, r.text(*b, "type", "modes.bonus.type"));
        assign(bonus.alternate_background,
               r.yesNo(*b, "alternate_background", "modes.bonus.alternate_background", false));
        // Needs the type read above: the feature decides whether spins, spinDelay and oddsForWilds
        // are expected.
        const Feature f = bonus.feature();
        const bool wilds = f != Feature::BonusGame;
        assign(bonus.spins, r.integer(*b, "spins", "modes.bonus.spins", wilds));
        if (f == Feature::MovingWilds)
            assign(bonus.spinDelay, r.number(*b, "spinDelay", "modes.bonus.spinDelay"));
        const auto it = b->find("oddsForWilds");
        if (it == b->end() || it->is_null()) {
            // Missing odds are an error for the two wilds features alone; a bonus game may leave
            // them out.
            if (wilds) r.fail("modes.bonus.oddsForWilds", "is missing");
        } else if (it->is_array()) {
            // The JSON type picks the meaning: a list fills oddsForWildsRange and must hold two
            // numbers, while another value goes to oddsForWildsPercent. [2, 5] sets the range and
            // 30 the percentage, so one record fills at most one of them.
            if (it->size() != 2) {
                r.fail("modes.bonus.oddsForWilds", "must be a pair [low, high], not " + shortDump(*it));
            } else {
                const auto lo = r.integerValue((*it)[0], "modes.bonus.oddsForWilds[1]");
                const auto hi = r.integerValue((*it)[1], "modes.bonus.oddsForWilds[2]");
                if (lo && hi) bonus.oddsForWildsRange = std::make_pair(*lo, *hi);
            }
        } else {
            bonus.oddsForWildsPercent = r.integerValue(*it, "modes.bonus.oddsForWilds");
        }
    }
    if (const auto* t = r.object(m, "bonusTable", "modes.bonusTable", false)) readBonusTable(r, *t, out.table);
}

}  // namespace

DefinitionResult parseDefinition(const nlohmann::json& entry) {
    DefinitionResult result;
    FieldReader r(machineName(entry), result.errors);
    // The field lookups below expect an object, so a record of another type ends here with a
    // single error.
    if (!entry.is_object()) {
        r.fail("definition", "must be a record, not " + shortDump(entry));
        return result;
    }
    SlotDefinition d;
    d.raw = entry;
    assign(d.city, r.text(entry, "city", "city"));
    assign(d.slot_path, r.text(entry, "slot_path", "slot_path"));
    assign(d.activated, r.yesNo(entry, "activated", "activated", false));
    assign(d.updateSlot, r.yesNo(entry, "updateSlot", "updateSlot", false));
    if (const auto* li = r.object(entry, "levelInfo", "levelInfo", false)) {
        assign(d.levelInfo.required, r.integer(*li, "required", "levelInfo.required"));
        assign(d.levelInfo.amount, r.integer(*li, "amount", "levelInfo.amount"));
    }
    if (const auto* bg = r.object(entry, "bgMusic", "bgMusic", false)) {
        assign(d.bgMusic.hasBgMusic, r.yesNo(*bg, "hasBgMusic", "bgMusic.hasBgMusic"));
        // The flag read just before is passed on as the last argument, so hasBgMusic has to be
        // parsed first.
        assign(d.bgMusic.fileName, r.text(*bg, "fileName", "bgMusic.fileName", d.bgMusic.hasBgMusic));
    }
    assign(d.hasNumbers, r.yesNo(entry, "hasNumbers", "hasNumbers", false));
    if (const auto* rs = r.object(entry, "reel_shade", "reel_shade", false)) {
        assign(d.reel_shade.set, r.yesNo(*rs, "set", "reel_shade.set"));
        // Without a shade its measures are not read and keep their defaults.
        if (d.reel_shade.set) {
            assign(d.reel_shade.width, r.number(*rs, "width", "reel_shade.width"));
            assign(d.reel_shade.height, r.number(*rs, "height", "reel_shade.height"));
            assign(d.reel_shade.x, r.number(*rs, "x", "reel_shade.x"));
            assign(d.reel_shade.y, r.number(*rs, "y", "reel_shade.y"));
            assign(d.reel_shade.alpha, r.number(*rs, "alpha", "reel_shade.alpha"));
        }
    }
    if (const auto* tm = r.object(entry, "topMenu", "topMenu", false)) {
        assign(d.topMenu.headerWidth, r.number(*tm, "headerWidth", "topMenu.headerWidth"));
        assign(d.topMenu.headerHeight, r.number(*tm, "headerHeight", "topMenu.headerHeight"));
        assign(d.topMenu.animate, r.yesNo(*tm, "animate", "topMenu.animate", false));
    }
    assign(d.gambleKind, r.text(entry, "gambleKind", "gambleKind"));
    if (const auto* mo = r.object(entry, "machineOptions", "machineOptions"))
        readMachineOptions(r, *mo, d.machineOptions);
    if (const auto* pics = r.array(entry, "pics", "pics")) {
        // Sized up front so that pics[i] matches entry i of the JSON even when a symbol fails;
        // assignPath and the odds lists refer to symbols by position.
        d.pics.resize(pics->size());
        for (size_t i = 0; i < pics->size(); ++i)
            readSymbol(r, (*pics)[i], "pics[" + std::to_string(i + 1) + "]", d.pics[i]);
    }
    if (const auto* odds = r.object(entry, "odds", "odds")) readOdds(r, *odds, d.odds);
    if (const auto* lines = r.array(entry, "lines", "lines")) readLines(r, *lines, d.lines);
    if (const auto* pays = r.object(entry, "pays", "pays")) readPays(r, *pays, d.pays);
    if (const auto* bets = r.object(entry, "bets", "bets")) readBets(r, *bets, d.bets);
    if (const auto* modes = r.object(entry, "modes", "modes")) readModes(r, *modes, d.modes);

    // With errors the half-filled record is dropped, so a caller can't mistake defaults for values
    // that were read.
    if (result.errors.empty()) result.definition = std::move(d);
    return result;
}

// The rule check runs on a fully parsed record alone, so its messages never mix with parsing
// errors.
DefinitionResult loadDefinition(const nlohmann::json& entry) {
    DefinitionResult result = parseDefinition(entry);
    if (!result.definition) return result;
    // Overwriting is fine here, as a definition is present just when parsing left no errors.
    result.errors = checkDefinition(*result.definition);
    // Restores the either-or result: the caller gets a definition with no errors, or errors with
    // no definition.
    if (!result.errors.empty()) result.definition.reset();
    return result;
}

}  // namespace game::slot_rules
