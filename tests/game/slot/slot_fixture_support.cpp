/*
 * Builds the machine the slot tests run on and drives it frame by frame. SetUp makes temporary
 * folders, reads the definition and starts a headless app; openScene then draws the package from
 * the definition as the test left it, enters the scene and hooks up the recorders. From there time
 * moves through advance, which runs one frame and then applyScripts, so scripted symbols and stop
 * times are handled after every frame. The pixel helpers draw a frame and read colours back, and
 * TearDown undoes it all so that SetUp can run again within a test.
 */
#include "tests/game/slot/slot_fixture.h"

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/surface.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/records/save_files.h"
#include "game/core/ui/alerts.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot_rules/reel_timing.h"
#include "tests/game/support/headless_game.h"

namespace game::slot::test {
namespace {

// Writes PNG data whatever the path's extension, so the backgrounds named .jpg hold PNG too. It
// returns void because a fatal assertion needs that; a failure ends this helper, not its caller.
void writePicture(const std::filesystem::path& path, int w, int h, qe::Color fill, int border = 0,
                  qe::Color inner = {}) {
    std::filesystem::create_directories(path.parent_path());
    qe::SurfacePtr s = qe::makeSurface(w, h);
    SDL_Rect all{0, 0, w, h};
    SDL_FillRect(s.get(), &all, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    if (border > 0) {
        SDL_Rect r{border, border, w - 2 * border, h - 2 * border};
        SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, inner.r, inner.g, inner.b, inner.a));
    }
    ASSERT_TRUE(qe::savePng(s.get(), path.string())) << path;
}

// mkdtemp replaces the X's in the buffer it is given, so pattern holds the real folder name
// afterwards. An empty path means failure, which SetUp asserts against.
std::filesystem::path makeTempFolder(const char* what) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("slot-") + what + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

// Positions start at 1, and the nine colours repeat: position 10 looks like position 1, so such a
// pair can't be told apart by pixel.
qe::Color symbolColour(int position) {
    static const qe::Color colours[] = {{230, 30, 30, 255},  {240, 220, 20, 255},  {30, 200, 60, 255},
                                        {200, 30, 200, 255}, {250, 250, 250, 255}, {20, 220, 220, 255},
                                        {250, 140, 20, 255}, {140, 20, 40, 255},   {120, 120, 40, 255}};
    return colours[(position - 1) % 9];
}

void SlotFixture::SetUp() {
    // SDL reads its drivers from the environment when it starts, so both are set before the app
    // exists.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    documents = makeTempFolder("documents");
    temporary = makeTempFolder("temporary");
    ASSERT_FALSE(documents.empty());
    ASSERT_FALSE(temporary.empty());
    // The sink captures this fixture, so TearDown has to remove it.
    qe::log::setSink([this](qe::log::Level, std::string_view m) { logged.emplace_back(m); });

    std::ifstream in(std::string(QUELLARO_SOURCE_DIR) + "/tests/game/slot_rules/fixtures/paris.json");
    definition = nlohmann::json::parse(in);
    // Has to name the same folder below `temporary` that writePackage fills.
    definition["slot_path"] = "slots/Paris/";
    definition["bgMusic"]["hasBgMusic"] = "no";
    // The mask's centre in the reel area: the middle of the 400 x 236 window whose left edge
    // lies at 77 - picsSize / 2.
    definition["machineOptions"]["maskX"] = 239;
    // Half the window's height, 236 / 2. Across, a picsSize of 76 puts the left edge at 39, and 39
    // + 400 / 2 = 239.
    definition["machineOptions"]["maskY"] = 118;

    qe::Backends backends = qe::headlessBackends();
    backends.bleedPoints = bleed;  // frames 480 + 2 * bleed points wide
    app = std::make_unique<qe::App>(
        game::test::headlessOptions(documents.string(), temporary.string(), QUELLARO_TEST_ASSETS), backends);
    ASSERT_TRUE(app->ok());

    game.start(*app, 20261223);
    ctx().sounds.load();
    registerSlotScene(*app, ctx());
    // An empty scene, so that leaving the machine has somewhere to go.
    app->scenes().registerScene("start", qe::SceneHandlers{});
}

// The order matters: the scene pointer belongs to the app and is dropped first, the game stops
// while its app still exists, and the sink stays until both are gone. The error code keeps a
// failed removal from throwing.
void SlotFixture::TearDown() {
    scene = nullptr;
    game.stop();
    app.reset();
    stopSounds.clear();
    events.clear();
    qe::log::setSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(documents, ec);
    std::filesystem::remove_all(temporary, ec);
}

// Called from openScene and not from SetUp, so that a test's changes to definition, missingFiles
// and twoToned reach the pictures.
void SlotFixture::writePackage() {
    const std::filesystem::path folder = temporary / "slots/Paris";
    writePicture(folder / "background.jpg", 568, 320, kBackground);
    writePicture(folder / "background_bonus.jpg", 568, 320, {200, 20, 20, 255});
    writePicture(folder / "topmenu.png", 568, 26, {60, 20, 60, 255});
    writePicture(folder / "topmenu_bling.png", 568, 26, {255, 255, 255, 40});
    writePicture(folder / "topmenu_header.png", 200, 40, {250, 200, 0, 255});
    writePicture(folder / "bling.png", 61, 51, {255, 255, 200, 200});
    writePicture(folder / "numbers.png", 568, 320, {0, 0, 0, 0});
    const auto& pics = definition["pics"];
    for (size_t k = 0; k < pics.size(); ++k) {
        const auto& p = pics[k];
        // Skipping a file doesn't shift the others: k still counts it, so each symbol keeps the
        // colour of its position.
        if (missingFiles.count(p["filename"].get<std::string>())) continue;
        const int size = p.value("size", 1);
        const bool animated = p["animation"] == "yes" || p["animation"] == true;
        // A tall picture spans its rows and the 4 px gaps between them: size 3 gives 3 x 76 + 2 x
        // 4 = 236.
        int w = 76, h = 76 * size + 4 * (size - 1);
        // An animated symbol is a sheet of frames: 4 by 2 frames of size 1 make 304 x 152, all in
        // one colour.
        if (animated) {
            w *= p.value("spriteLengthX", 1);
            h *= p.value("spriteLengthY", 1);
        }
        const std::filesystem::path file = folder / "pics" / (p["filename"].get<std::string>() + ".png");
        writePicture(file, w, h, symbolColour(static_cast<int>(k) + 1));
        if (twoToned.count(p["filename"].get<std::string>()) && !animated) {
            qe::SharedSurface s = qe::loadSurface(file.string());
            ASSERT_TRUE(s) << file;
            SDL_Rect right{w / 2, 0, w - w / 2, h};
            SDL_FillRect(s.get(), &right,
                         SDL_MapRGBA(s->format, kTwoToneRight.r, kTwoToneRight.g, kTwoToneRight.b, 255));
            ASSERT_TRUE(qe::savePng(s.get(), file.string())) << file;
        }
    }
    // The reel mask the loading scene would have drawn: a white window on a black border.
    const auto& mo = definition["machineOptions"];
    // The definition may hold a machine option as a number or as a string.
    auto num = [&](const char* f) {
        return mo[f].is_string() ? std::stod(mo[f].get<std::string>()) : mo[f].get<double>();
    };
    // The width counts a gap for every column, the height only the gaps between rows.
    const double w = num("columnsAmount") * (num("picsSize") + num("spaceX"));
    const double h = num("rowsAmount") * num("picsSize") + (num("rowsAmount") - 1) * num("spaceY");
    // Rounds up to a multiple of 4 and adds 4 for the border: a 400 x 236 window gives 404 x 240,
    // with 2 px on each side.
    const int bw = static_cast<int>(std::ceil(w / 4) * 4 + 4), bh = static_cast<int>(std::ceil(h / 4) * 4 + 4);
    const int border = (bw - static_cast<int>(w)) / 2;
    qe::SurfacePtr s = qe::makeSurface(bw, bh);
    SDL_Rect all{0, 0, bw, bh};
    SDL_FillRect(s.get(), &all, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    SDL_Rect inner{border, (bh - static_cast<int>(h)) / 2, static_cast<int>(w), static_cast<int>(h)};
    SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    // The name is made from the window's size, not from the bordered picture's.
    ASSERT_TRUE(qe::savePng(s.get(), (temporary / generateMaskFile::maskFileName(w, h)).string()));
}

bool SlotFixture::openScene() {
    writePackage();
    globals().slot_array = definition;
    globals().machine.reset();
    // Registered before the scene is entered, so that events dispatched while it opens are
    // recorded too.
    for (const auto& name : watched)
        ctx().bus.addRuntimeListener(name, [this](creator::Event& e) { events.push_back(e); });
    qe::SceneOptions o;
    o.effect = "none";
    o.timeMs = 0;
    // The frame run below calls applyScripts before the script table is sized; a null scene makes
    // it return at once.
    scene = nullptr;
    app->scenes().gotoScene("slot", o);
    frames(1);
    scene = dynamic_cast<SlotScene*>(app->scenes().scene("slot"));
    if (!scene || scene->refused()) return false;
    scene->reels().onStopSound = [this](int c, const std::string& sound) {
        stopSounds.push_back({c, sound, app->clock().nowMs()});
    };
    // One entry per column. Scripts can be set only from here on, and opening the scene drops
    // earlier ones.
    scripts_.assign(static_cast<size_t>(scene->definition().machineOptions.columnsAmount), {});
    scripted_.assign(scripts_.size(), false);
    toldAt.assign(scripts_.size(), -1);
    return true;
}

void SlotFixture::applyScripts() {
    if (!scene || scene->refused()) return;
    const auto& o = scene->definition().machineOptions;
    for (Column& col : scene->reels().columns()) {
        const auto k = static_cast<size_t>(col.i - 1);
        // Once the column is no longer spinning its script is armed again. The script itself
        // stays, so it applies to later spins until replaced.
        if (!col.isSpinning) scripted_[k] = false;
        if (col.isSpin) toldAt[k] = -1;
        // The test for a negative value keeps the time of the first frame on which the flag was
        // seen.
        if (col.flagForStop && toldAt[k] < 0) toldAt[k] = app->clock().nowMs();
        if (!col.flagForStop || scripted_[k] || scripts_[k].empty()) continue;
        scripted_[k] = true;
        for (Cell& cell : col.imgs) {
            // Goes by where the cell will rest, not where it is now. With {0, 7, 0} only the cell
            // bound for row 2 changes, to position 7.
            const int row = slot_rules::windowRow(o, cell.stopPos);
            if (row < 1 || row > static_cast<int>(scripts_[k].size()) || scripts_[k][static_cast<size_t>(row - 1)] == 0)
                continue;
            cell.type = cell.neverChangingTypeTable = scripts_[k][static_cast<size_t>(row - 1)];
        }
    }
}

void SlotFixture::advance(double ms) {
    // Rounds to the nearest whole frame but runs at least one, even for 0 ms.
    const int steps = static_cast<int>(std::lround(ms / qe::App::kStepMs));
    for (int i = 0; i < std::max(1, steps); ++i) {
        app->advance(qe::App::kStepMs);
        applyScripts();
    }
}

void SlotFixture::runUntilReady(double limitMs) {
    const double end = app->clock().nowMs() + limitMs;
    // Gives a queued tap time to start its spin; otherwise the loop could find the reels idle and
    // end at once. Reaching the limit is no failure here, so tests check the state themselves.
    frames(2);
    while (app->clock().nowMs() < end && (scene->spin().spinInProgress || scene->spin().isSettling)) frames(1);
}

void SlotFixture::runUntilIdle(double limitMs) {
    // Taken before runUntilReady, so both waits share one limit.
    const double end = app->clock().nowMs() + limitMs;
    runUntilReady(limitMs);
    auto winShow = [this] {
        const std::string& k = scene->celebrations().activeSpecWinGroup();
        return scene->celebrations().hasSpecWinGroup() && (k == "bigWin" || k == "epicWin" || k == "fiveInARow");
    };
    while (app->clock().nowMs() < end && (winShow() || (scene->rubies() && scene->rubies()->flying()))) frames(1);
}

qe::Color SlotFixture::pixelAt(int x, int y) {
    qe::SurfacePtr frame = grabFrame();
    return pixelOf(frame.get(), x, y);
}

qe::SurfacePtr SlotFixture::grabFrame() {
    // readFrame returns what was drawn last, so the current state is drawn first.
    app->drawFrame();
    return app->renderer().readFrame();
}

qe::Color SlotFixture::pixelOf(const SDL_Surface* frame, int x, int y) const {
    const int scale = std::max(1, app->contentScale());
    // With a bleed of 20 and a scale of 2, x = 10 reads frame column 60. A missing frame or a
    // point outside it gives the default colour.
    const int fx = (x + static_cast<int>(bleed)) * scale, fy = y * scale;
    if (!frame || fx < 0 || fy < 0 || fx >= frame->w || fy >= frame->h) return {};
    const auto* p = static_cast<const Uint8*>(frame->pixels) + fy * frame->pitch + fx * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Does nothing unless the environment variable names a folder, so tests can call it freely.
void SlotFixture::saveFrame(const std::string& name) {
    const char* dir = std::getenv("QUELLARO_SLOT_SHOTS");
    if (!dir) return;
    app->drawFrame();
    app->saveFrame(std::string(dir) + "/" + name);
}

// Call it before openScene, which copies the definition into the globals.
void SlotFixture::useOrdinaryOdds() {
    definition["odds"] = {{"references", {0, 50}}, {"values", {{"0", {1, 2}}, {"50", {2, 3}}}}};
}

// Columns count from 1, and openScene must have sized the table. Rows beyond the list's end stay
// as drawn.
void SlotFixture::scriptColumn(int column, std::vector<int> rows) {
    scripts_[static_cast<size_t>(column - 1)] = std::move(rows);
}

int SlotFixture::position(const std::string& filename) const {
    const auto& pics = definition["pics"];
    for (size_t k = 0; k < pics.size(); ++k)
        if (pics[k]["filename"] == filename) return static_cast<int>(k) + 1;
    // No symbol has this name. In a script, 0 also means that the cell is left as drawn.
    return 0;
}

}  // namespace game::slot::test
