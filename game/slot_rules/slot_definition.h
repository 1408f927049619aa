#pragma once
// The slot definition `slot_array`: one level entry of the app-info record that defines a
// machine, typed. Every field the game reads is a member; the entry itself is kept in `raw`
// so fields this code doesn't know travel on untouched.
//
// Symbols are referred to by their 1-based position in `pics`, as the record does.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/slot_rules/bonus_table.h"

namespace game::slot_rules {

// The four symbol names with rules of their own; every other name is an ordinary paying symbol.
enum class SymbolKind : unsigned char { Ordinary, Wild, Scatter, Bonus, Ruby };

[[nodiscard]] SymbolKind kindOfFilename(const std::string& filename);

struct Symbol {
    std::string filename;  // picture "pics/" + filename + ".png" of the package
    std::string index;     // pay index, written into pay keys ("7" -> "7.7.7.")
    int size = 1;          // rows the picture covers
    bool animation = false;
    int numFrames = 1;
    int spriteLengthX = 1;
    int spriteLengthY = 1;
    std::string path;  // slot_path + "pics/" + filename + ".png", written once the symbol is drawn
    SymbolKind kind = SymbolKind::Ordinary;

    // "scatter", "bonus" and "ruby" never match on a payline.
    [[nodiscard]] bool neverMatches() const {
        return kind == SymbolKind::Scatter || kind == SymbolKind::Bonus || kind == SymbolKind::Ruby;
    }
};

// Reel geometry and timing. Points are logical points of the 480 x 320 screen, times are ms.
struct MachineOptions {
    int rowsAmount = 3;
    int columnsAmount = 5;
    double picsSize = 76;
    double spaceX = 0;
    double spaceY = 0;
    double placeX = 0;
    double paddingFromTop = 0;
    double maskX = 0;
    double maskY = 0;
    double topYLimit = 0;
    double bottomYLimit = 0;
    double bottomLimitDeleteImage = 0;
    double spinSpeed = 1;  // points per frame
    double stopDelay = 0;
    double stopSpeed = 0;
    double bounceAmount = 0;
    double bounceSpeedUp = 0;
    double defaultStopButtonDelayTime = 0;
    double afterStopButtonDelayTime = 0;
    double pxToSpinBeforeStop = 0;
    double reelBonusSpinAnticipationTime = 0;
    double delayBetweenPlays = 0;
    double autoSpinInitDelay = 0;
    double autoSpinWinDelay = 0;
    int digitsUpdateSpeed = 1;  // steps of a counter
    double winLinesAnimSpeed = 0;
    double winLinesDelay = 0;
    double picsSpriteAnimateTime = 0;
    double squaresAnimationTime = 0;
    double squaresMaxIncrement = 0;  // colour units 0-255
    double squaresMinIncrement = 0;
    double gambleDelayBetweenPlays = 0;

    // Distance between two row positions of a column.
    [[nodiscard]] double rowStep() const { return picsSize + spaceY; }
};

struct Odds {
    std::vector<int> references;             // bucket thresholds 0..99
    std::map<int, std::vector<int>> values;  // reference -> positions in pics
};

struct Bets {
    int min_betLevel = 1;
    std::optional<int> max_betLevel;  // nullopt: "none", the top of the bet ladder
};

enum class Feature { StickingWilds, MovingWilds, BonusGame };

struct BonusMode {
    std::string type;  // "sticking wilds", "moving wilds" or a bonus game's name
    bool alternate_background = false;
    int spins = 0;
    std::optional<std::pair<int, int>> oddsForWildsRange;  // sticking wilds: [low, high]
    std::optional<int> oddsForWildsPercent;                // moving wilds: a percentage
    double spinDelay = 0;                                  // ms, moving wilds

    [[nodiscard]] Feature feature() const;
};

struct Modes {
    BonusMode bonus;
    BonusTable table;  // `bonusTable`: bonus-game settings and the wild features' live state
};

struct LevelInfo {
    int required = 0;
    int amount = 0;
};

struct BgMusic {
    bool hasBgMusic = false;
    std::string fileName;
};

struct ReelShade {
    bool set = false;
    double width = 0, height = 0, x = 0, y = 0;
    double alpha = 1;
};

struct TopMenu {
    double headerWidth = 0, headerHeight = 0;
    bool animate = false;
};

// One payline: the row (1 = top) for each of columns 1 to 5.
using Payline = std::array<int, 5>;

struct SlotDefinition {
    std::string city;
    std::string slot_path;
    bool activated = true;
    LevelInfo levelInfo;
    bool updateSlot = false;
    BgMusic bgMusic;
    bool hasNumbers = false;
    ReelShade reel_shade;
    TopMenu topMenu;
    std::string gambleKind;  // "oneOutOfFour", "cards" or "highLow"
    MachineOptions machineOptions;
    std::vector<Symbol> pics;
    Odds odds;
    std::vector<Payline> lines;
    std::map<std::string, double> pays;  // pay key -> multiplier
    Bets bets;
    Modes modes;
    nlohmann::json raw = nlohmann::json::object();  // the entry as it arrived

    // The symbol at a 1-based position; positions are checked when the definition is read.
    [[nodiscard]] const Symbol& symbol(int position) const { return pics[static_cast<size_t>(position - 1)]; }

    // The highest bet level: `max_betLevel`, or the top of the bet ladder for "none".
    [[nodiscard]] int maxBetLevel() const;

    // Run-time writes of the scene.
    void resolveMaxBetLevel();         // "none" -> the number of bet levels
    void sortReferencesDescending();   // odds.references, largest first
    const std::string& assignPath(int position);  // sets and returns the symbol's `path`
    void raiseDelayForFlash();         // delayBetweenPlays += 200 while new held wilds flash
    void lowerDelayAfterFlash();       // ... and -= 200 when the flash is over
};

// The payline picture of the app: "lines/" + the five row digits + ".png".
[[nodiscard]] std::string linePicture(const Payline& line);

// A pay key: the index followed by a dot, once per symbol of the run.
[[nodiscard]] std::string payKey(const std::string& index, int count);

struct DefinitionResult {
    std::optional<SlotDefinition> definition;  // set only when `errors` is empty
    std::vector<std::string> errors;
    [[nodiscard]] bool ok() const { return definition.has_value(); }
};

// Reads every field with its type (numbers may be decimal text; yes/no may be true/false or
// "yes"/"no"). Missing or mistyped fields give one message each and no definition. Does not
// check the constraints between fields: checkDefinition does (definition_check.h).
[[nodiscard]] DefinitionResult parseDefinition(const nlohmann::json& entry);

// parseDefinition followed by checkDefinition: a definition only when both are clean.
[[nodiscard]] DefinitionResult loadDefinition(const nlohmann::json& entry);

// The name messages use for a machine: its city, or "(unnamed machine)".
[[nodiscard]] std::string machineName(const nlohmann::json& entry);

}  // namespace game::slot_rules
