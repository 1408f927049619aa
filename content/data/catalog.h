#pragma once
// The game server's catalogue: which worlds exist, which cities each holds, and what every machine
// looks like and plays like. Everything the app-info record and the packages are built from.
#include <string>
#include <vector>

#include "content/common/color.h"

namespace content::data {

// How a symbol picture is drawn.
enum class SymbolArt {
    Emoji,     // a colour emoji on a round plate
    Seven,     // a bold "7"
    Bar,       // a "BAR" plate
    Wild,      // the wild plate (gold lettering)
    Scatter,   // the scatter star
    Bonus,     // the bonus chest
    Ruby,      // the ruby gem
    Landmark,  // the city's landmark silhouette on a tall plate
};

struct SymbolSpec {
    std::string filename;       // also the picture's name in pics/
    SymbolArt art = SymbolArt::Emoji;
    std::string glyph;          // emoji text for SymbolArt::Emoji
    int tier = 0;               // 0 low .. 3 top; shapes the pay table
    int size = 1;               // rows covered
    bool animated = false;      // drawn as a sprite sheet
};

// The landmark silhouettes the backgrounds can show.
enum class Landmark {
    EiffelTower, BigBen, Colosseum, CanalHouses, PragueCastle, FerrisWheel,
    LibertySkyline, Skyscrapers, Riverboat, GoldenGate, Redeemer, VegasStrip,
};

struct CityTheme {
    common::Color sky;          // top of the background gradient
    common::Color horizon;      // bottom of the background gradient
    common::Color accent;       // plates, frames, lettering highlights
    common::Color silhouette;   // the landmark's colour
    Landmark landmark = Landmark::EiffelTower;
};

struct CitySpec {
    std::string city;
    int required = 1;           // player level that unlocks it
    int amount = 0;             // level dots under the card
    std::string feature;        // modes.bonus.type
    std::string gambleKind;
    int lines = 20;             // paylines used (first N of the standard set)
    int spinSpeed = 20;         // points per frame; divides picsSize + spaceY
    int minBetLevel = 1;
    int maxBetLevel = 22;       // 0 writes "none"
    bool alternateBackground = false;
    bool hasNumbers = false;
    bool reelShade = false;
    bool animateTopMenu = true;
    bool activated = true;
    double payScale = 1;        // pay table scale the return tuning starts from
    double longRunScale = 1;    // and its extra scale of the runs of four and five
    // Positions of the odds bucket of scatter, bonus and ruby (10, 11, 12 of pics): the bonus
    // twice by default. Machines whose bonus prize grows with the bet level draw it less often.
    std::vector<int> specialBucket = {10, 11, 11, 12};
    CityTheme theme;
    std::vector<SymbolSpec> symbols;  // pays first (4th is the value-grid cover), then specials
};

struct WorldSpec {
    std::string world;
    bool hasBgMusic = true;
    bool fireflies = true;
    bool frameBehind = false;
    common::Color sky, ground, accent;
    std::vector<CitySpec> cities;
};

struct Catalog {
    std::vector<WorldSpec> worlds;
    CitySpec lasVegas;
};

// The built-in catalogue (fixed; the seed only varies art and the return estimate).
[[nodiscard]] const Catalog& catalog();

}  // namespace content::data
