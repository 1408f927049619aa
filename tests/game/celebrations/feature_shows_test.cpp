// The shows of a won feature and the window that ends it: the feature-finished window (its art
// by kind, the dollar rain only for a win, the music, its five seconds and its events in order,
// autoplay after it), the bonus intro (waiting for a tap or Space, opening at once during bonus
// play, the music, the hand-over to a bonus game and back, the ball game's doors and whole
// win, a game that is not built) and the scatter show's music.
#include "game/celebrations/feature_shows.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/display/image.h"
#include "game/bonusgames/bonus_games.h"
#include "game/celebrations/bonus_window.h"
#include "game/core/audio/sounds.h"
#include "tests/game/celebrations/show_fixture.h"

namespace {

using namespace game;
using game::test::ShowFixture;

class FeatureShows : public ShowFixture {
protected:
    std::optional<int> bgMusic;
    // What the feature modes do with a show's music: the playing one stops, `sound` loops.
    void playMusic(const std::string& sound) {
        ctx().sounds.stopSound(bgMusic);
        sounds::PlayOptions loop;
        loop.loops = -1;
        bgMusic = ctx().sounds.playSound(sound, loop);
    }
    // (virtual ms, name) of the feature events, in the order they came.
    std::vector<std::pair<double, std::string>> log;

    void SetUp() override {
        ShowFixture::SetUp();
        for (const char* name : {"stopBgMusic", "playBgMusic", "bonusWindowAppeared", "bonusWindowShowed", "bonus_began",
                                 "setMode", "autoPlay", "animationComplete"})
            ctx().bus.addRuntimeListener(name, [this](creator::Event& e) {
                std::string entry = e["name"].get<std::string>();
                if (entry == "setMode") entry += ":" + e.dump();
                log.emplace_back(app->clock().nowMs(), entry);
            });
    }

    [[nodiscard]] double at(const std::string& name) const {
        for (const auto& [t, n] : log)
            if (n.rfind(name, 0) == 0) return t;
        return -1;
    }
    [[nodiscard]] int logged(const std::string& name) const {
        int k = 0;
        for (const auto& e : log) k += e.second.rfind(name, 0) == 0;
        return k;
    }
    [[nodiscard]] std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& e : log) out.push_back(e.second.substr(0, e.second.find(':')));
        return out;
    }
    void key(const std::string& name) {
        app->input().queueKey(name, qe::KeyPhase::Down);
        advanceTo(now() + qe::App::kStepMs);
        app->input().queueKey(name, qe::KeyPhase::Up);
        advanceTo(now() + qe::App::kStepMs);
    }
    // Pictures below `g` whose file names contain `part`.
    static int pictures(const qe::DisplayObject* o, const std::string& part) {
        if (!o) return 0;
        int n = 0;
        // The file's name only: the folders above it may hold any word.
        if (const auto* img = dynamic_cast<const qe::Image*>(o);
            img && std::filesystem::path(img->path()).filename().string().find(part) != std::string::npos)
            ++n;
        if (const auto* g = dynamic_cast<const qe::Group*>(o))
            for (int i = 0; i < g->numChildren(); ++i) n += pictures(g->child(i), part);
        return n;
    }
    qe::Group* introOf(const std::string& type, bool inBonus = false) {
        specWin::CelebrationRequest r = request();
        r.bonusType = type;
        r.hitsAmount = 3;
        r.betLevel = 2;
        r.localGroup.playFeatureMusic = [this](const std::string& sound) { playMusic(sound); };
        // The show remembers the mode it started in; the scene pushes the won mode afterwards.
        mode = slot_rules::ModeStack();
        if (inBonus) mode.pushWon(slot_rules::Mode::Bonus);
        hasSpecWinGroup = true;
        isGameReady = false;
        qe::Group* g = specWin::generateDollars(ctx(), "bonus", r);
        if (!inBonus) mode.pushWon(slot_rules::Mode::Bonus);
        return g;
    }
};

struct WindowCase {
    const char* kind;
    double win;
    const char* art;
};

TEST_F(FeatureShows, TheFeatureFinishedWindowShowsItsKindAndEndsAfterFiveSecondsWithItsEventsInOrder) {
    for (const WindowCase& c : {WindowCase{"Bonus", 0, "bonus_finished_"}, WindowCase{"Scatter", 1500, "scatter_finished_"}}) {
        SCOPED_TRACE(c.kind);
        log.clear();
        autoPlay = true;
        const double t0 = now();
        showBonusWindow::Request r;
        r.kind = c.kind;
        r.view = view;
        r.spinButton = request().spinButton;
        r.autoSpinWinDelay = 500;
        r.win = c.win;
        qe::Group* group = showBonusWindow::show(ctx(), r);
        ASSERT_NE(group, nullptr);
        auto ref = group->handle();
        // "stopBgMusic" first, "bonusWindowAppeared" before show returns; autoplay paused.
        ASSERT_EQ(order(), (std::vector<std::string>{"stopBgMusic", "bonusWindowAppeared"}));
        EXPECT_FALSE(autoPlay);
        EXPECT_EQ(pictures(group, c.art), 3 + 0) << "back, shine and frame";  // the mask is no picture
        EXPECT_EQ(pictures(group, c.kind == std::string("Bonus") ? "scatter_finished_" : "bonus_finished_"), 0);
        EXPECT_EQ(showBonusWindow::openWindows(ctx()), 1);

        advanceTo(t0 + 1000);
        EXPECT_FALSE(touchMachine());
        if (c.win > 0) {
            EXPECT_GT(pictures(group, "dollar"), 100) << "a dollar every 2 ms";
            EXPECT_TRUE(playing("voice_congratulations"));
            EXPECT_EQ(logged("playBgMusic"), 0) << "the music comes back only as the window closes";
        } else {
            EXPECT_EQ(pictures(group, "dollar"), 0);
            EXPECT_FALSE(playing("voice_congratulations"));
            EXPECT_NEAR(at("playBgMusic") - t0, 100, 20);
        }
        advanceTo(t0 + 4900);
        EXPECT_TRUE(ref.valid()) << "it cannot close early";
        advanceTo(t0 + 5100);
        if (c.win > 0) {
            EXPECT_NEAR(at("playBgMusic") - t0, 5000, 20);
        }
        advanceTo(t0 + 6100);
        EXPECT_FALSE(ref.valid());
        EXPECT_EQ(showBonusWindow::openWindows(ctx()), 0);
        EXPECT_NEAR(at("bonusWindowShowed") - t0, 6000, 40);  // 5000 + 300 + 200 + 500
        // Autoplay is back, and its spin follows the window's removal.
        EXPECT_TRUE(autoPlay);
        EXPECT_TRUE(autoplayBtn->isVisible);
        EXPECT_FALSE(spinBtn->isVisible);
        advanceTo(t0 + 6700);
        EXPECT_NEAR(at("autoPlay") - at("bonusWindowShowed"), 500, 20);
        EXPECT_TRUE(touchMachine());
        spinBtn->isVisible = true;
        autoplayBtn->isVisible = false;
        autoPlay = false;
    }
}

TEST_F(FeatureShows, AWindowTakenOffTheScreenStillReportsItsEnd) {
    showBonusWindow::Request r;
    r.view = view;
    r.win = 10;
    const double t0 = now();
    showBonusWindow::show(ctx(), r)->removeSelf();
    advanceTo(t0 + 5200);
    EXPECT_EQ(logged("bonusWindowShowed"), 1);
}

TEST_F(FeatureShows, TheBonusIntroWaitsForTapOrSpaceFromRegularPlayAndOpensAtOnceDuringTheBonus) {
    // From regular play: nothing opens until Space (Enter and a touch do the same).
    double t0 = now();
    introOf("sticking wilds");
    advanceTo(t0 + 12000);
    EXPECT_EQ(count("animationComplete"), 0) << "it waits for the player";
    EXPECT_FALSE(touchMachine());
    key("space");
    const double opened = now();
    advanceTo(opened + 1000);
    ASSERT_EQ(count("animationComplete"), 1);
    EXPECT_NEAR(at("bonus_began") - opened, 800, 40);
    EXPECT_LT(at("animationComplete"), at("bonus_began") + 1) << "the show ends, then the bonus begins";
    ASSERT_TRUE(bgMusic.has_value());
    EXPECT_TRUE(playing("music_bonus1"));
    EXPECT_FALSE(hasSpecWinGroup);
    EXPECT_TRUE(touchMachine());

    // A new trigger during the bonus: it opens by itself and leaves the music alone.
    log.clear();
    const std::optional<int> music = bgMusic;
    t0 = now();
    introOf("sticking wilds", true);
    advanceTo(t0 + 4100 + 1000 + 3500 + 900);
    EXPECT_EQ(logged("bonus_began"), 1);
    EXPECT_EQ(bgMusic, music);
}

struct GameCase {
    const char* type;
    double gameWin;
    double spinWin;
    double setModeWin;  // the ball game hands back the whole winAmount, the others their prize
};

TEST_F(FeatureShows, TheIntroHandsOverToTheBonusGameAndBackThroughTheWindow) {
    for (const GameCase& c : {GameCase{"pickone", 500, 40, 500}, GameCase{"lasvegas", 300, 40, 340}}) {
        SCOPED_TRACE(c.type);
        log.clear();
        events.clear();
        ctx().sounds.stopAllSounds();
        bgMusic.reset();
        int shown = 0;
        qe::Handle<qe::DisplayObject> window;
        bonusgames::registry(ctx()).add(c.type, [&](Context& cx, qe::Group& parent, const bonusgames::GModes&, int betLevel,
                                                    int hits) -> qe::Group* {
            ++shown;
            EXPECT_EQ(betLevel, 2);
            EXPECT_EQ(hits, 3);
            qe::Group* g = qe::newGroup(parent);
            window = g->handle();
            (void)cx;
            return g;
        });
        winAmount = c.spinWin;
        const double t0 = now();
        introOf(c.type);
        advanceTo(t0 + 5300);
        ASSERT_EQ(shown, 1) << "100 ms after the title has landed";
        ASSERT_TRUE(window.valid());
        if (c.type == std::string("lasvegas")) {
            EXPECT_FALSE(window->isVisible);
        }
        advanceTo(t0 + 9000);
        key("enter");
        advanceTo(now() + 3000);  // the doors of the ball game take 150 + 1600 ms
        ASSERT_EQ(logged("bonus_began"), 1);
        EXPECT_TRUE(window->isVisible);
        EXPECT_EQ(count("animationComplete"), 0) << "the intro stays until the game is over";
        EXPECT_TRUE(playing("music_bonus1"));

        ctx().bus.dispatchEvent(bonusgames::finishedEvent(c.type), {{"win", c.gameWin}});
        ctx().bus.dispatchEvent(bonusgames::finishedEvent(c.type), {{"win", c.gameWin}});  // a second one is ignored
        advanceTo(now() + 1100);
        EXPECT_DOUBLE_EQ(winAmount, c.spinWin + c.gameWin);
        EXPECT_EQ(logged("bonusWindowAppeared"), 1);
        advanceTo(now() + 6000 + 2000);
        ASSERT_EQ(logged("setMode"), 1);
        const std::vector<std::string> o = order();
        auto pos = [&o](const std::string& n) { return std::find(o.begin(), o.end(), n) - o.begin(); };
        EXPECT_LT(pos("bonusWindowShowed"), pos("animationComplete"));
        EXPECT_LT(pos("animationComplete"), pos("setMode"));
        for (const auto& [t, n] : log)
            if (n.rfind("setMode", 0) == 0) {
                const auto e = nlohmann::json::parse(n.substr(n.find(':') + 1));
                EXPECT_EQ(e["type"], "regular");
                EXPECT_EQ(e["was"], "bonus");
                EXPECT_DOUBLE_EQ(e["win"].get<double>(), c.setModeWin);
            }
        EXPECT_FALSE(hasSpecWinGroup);
        EXPECT_TRUE(touchMachine());
        winAmount = 0;
    }
}

TEST_F(FeatureShows, WithoutItsGameTheIntroEndsTheBonusWithNothing) {
    const double t0 = now();
    introOf("highlow");
    advanceTo(t0 + 9000);
    key("space");
    advanceTo(now() + 9000);
    ASSERT_EQ(logged("setMode"), 1);
    EXPECT_NE(log.back().second.find("\"win\":0"), std::string::npos) << log.back().second;
    EXPECT_FALSE(hasSpecWinGroup);
}

TEST_F(FeatureShows, TheScatterShowEndsWithTheScatterMusic) {
    specWin::CelebrationRequest r = request();
    r.localGroup.playFeatureMusic = [this](const std::string& sound) { playMusic(sound); };
    r.hitsAmount = 3;
    hasSpecWinGroup = true;
    const double t0 = now();
    specWin::generateDollars(ctx(), "scatter", r);
    advanceTo(t0 + 4000);
    EXPECT_EQ(count("animationComplete"), 0);
    EXPECT_FALSE(touchMachine());
    advanceTo(t0 + 5300);
    ASSERT_EQ(count("animationComplete"), 1);
    EXPECT_NEAR(events.back().first - t0, 500 + 200 + 4100 + 300, 40);
    ASSERT_TRUE(bgMusic.has_value());
    EXPECT_TRUE(playing("music_scatter1"));
}

}  // namespace
