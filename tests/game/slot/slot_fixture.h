#pragma once
// A headless App on the virtual clock with the scene "slot" open on a small machine: the
// definition of the machine-rules fixture, its package drawn for real in a temporary folder
// (one plain colour per symbol, a blue background), the reel mask, and the app's own pictures
// from the built content.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/render/color.h"
#include "engine/render/surface.h"
#include "game/slot/reels/reels.h"
#include "game/slot/slot_scene.h"
#include "tests/game/support/headless_game.h"

namespace game::slot::test {

// The colour of the still picture of symbol position p (1-based).
[[nodiscard]] qe::Color symbolColour(int position);
inline constexpr qe::Color kBackground{20, 40, 200, 255};
inline constexpr qe::Color kTwoToneRight{250, 250, 250, 255};

struct StopSound {
    int column;
    std::string sound;
    double atMs;
};

class SlotFixture : public ::testing::Test {
public:
    // The definition every test starts from; tests change it before openScene().
    nlohmann::json definition;
    // The screen's bleed on each side of the 480 points (px); set it before SetUp runs.
    float bleed = 0;

    void SetUp() override;
    void TearDown() override;

    // Opens the scene; false when it didn't open.
    bool openScene();
    // Advances by whole frames.
    void advance(double ms);
    void frames(int n) { advance(n * qe::App::kStepMs); }
    // Runs until every column has settled and the next spin may start (or `limitMs` passed).
    void runUntilReady(double limitMs = 20000);
    // runUntilReady, then until a big-win, epic-win or five-in-a-row show has ended and the
    // spin's rubies have landed, so the next spin or button press is taken.
    void runUntilIdle(double limitMs = 20000);
    // Draws the frame and reads the pixel at screen point (x, y) (x from -bleed).
    [[nodiscard]] qe::Color pixelAt(int x, int y);
    // Draws the frame once; pixelOf reads it at screen point (x, y) (x from -bleed).
    [[nodiscard]] qe::SurfacePtr grabFrame();
    [[nodiscard]] qe::Color pixelOf(const SDL_Surface* frame, int x, int y) const;
    void saveFrame(const std::string& name);

    [[nodiscard]] Context& ctx() const { return *game.context; }
    [[nodiscard]] Globals& globals() const { return game.context->globals; }

    // No win shows (the controls hand them to the celebrations; some tests want the reels alone).
    void withoutShows() { scene->celebrations().setShowMaker(nullptr); }
    // Only ordinary symbols are drawn (no bonus, scatter, ruby, wild or tall picture).
    void useOrdinaryOdds();
    // When column c is told to stop, the cells that will rest in rows 1..rows show these
    // symbol positions (0: leave as drawn).
    void scriptColumn(int column, std::vector<int> rows);
    [[nodiscard]] int position(const std::string& filename) const;

    std::unique_ptr<qe::App> app;
    game::test::HeadlessGame game;
    SlotScene* scene = nullptr;
    std::filesystem::path documents, temporary;
    std::vector<std::string> logged;
    std::vector<StopSound> stopSounds;
    std::set<std::string> missingFiles;  // symbol pictures the package leaves out
    // Symbols whose still picture is two-toned: the left half their colour, the right half
    // kTwoToneRight, so that a mirrored picture can be told from the picture.
    std::set<std::string> twoToned;
    std::vector<double> toldAt;  // per column: when it was last told to stop (-1: not in this spin)
    std::vector<nlohmann::json> events;  // every dispatch of the names in `watched`
    std::vector<std::string> watched = {"setMode", "coinsAmountUpdate", "cancelAutoPlay", "modeSetToRegular"};
    std::vector<std::string> ownExtra;  // events a derived fixture listens to besides `watched`
    // How many of the listeners on `name` are the test's own.
    [[nodiscard]] int ownListeners(const std::string& name) const {
        return static_cast<int>(std::count(watched.begin(), watched.end(), name) +
                                std::count(ownExtra.begin(), ownExtra.end(), name));
    }

private:
    void writePackage();
    void applyScripts();
    std::vector<std::vector<int>> scripts_;
    std::vector<bool> scripted_;
};

}  // namespace game::slot::test
