#pragma once
// The slot scene with its controls on the headless App: real touches on the buttons, keys,
// and the events of a spin with the virtual time at which they arrived.
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "game/bonusgames/gamble/one_out_of_four.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/slot/controls/slot_controls.h"
#include "game/slot/top_menu/top_menu.h"
#include "game/slot/wins/win_display.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {

class ControlsFixture : public SlotFixture {
public:
    void SetUp() override {
        SlotFixture::SetUp();
        watched.push_back("spinColumns");
        watched.push_back("autoPlay");
        watched.push_back("finishedGambleGlobal");
        app->scenes().registerScene("loading", qe::SceneHandlers{[this](qe::Group&, const qe::SceneParams& p) {
            loadingParams = p;
        }});
    }

    bool open() {
        if (!openScene()) return false;
        controls = controls::controlsOf(*scene);
        if (!controls) return false;
        // Every spin start, with its time.
        ctx().bus.addRuntimeListener("spinColumns", [this](creator::Event&) { spinsAt.push_back(now()); });
        ownExtra.push_back("spinColumns");
        SceneHooks hooks = scene->hooks();
        auto finished = hooks.evaluationFinished;
        hooks.evaluationFinished = [this, finished] {
            evaluatedAt.push_back(now());
            if (finished) finished();
        };
        scene->setHooks(std::move(hooks));
        return true;
    }

    // The scene has been left: it goes away at the end of the cross-fade.
    void leftScene() {
        scene = nullptr;
        controls = nullptr;
    }

    [[nodiscard]] double now() const { return app->clock().nowMs(); }

    // The card game on the screen after a tap on Double or Triple.
    gamble::OneOutOfFour* openCards(controls::PushButton* button) {
        tap(button);
        qe::Group& stage = app->stage();
        for (int i = stage.numChildren() - 1; i >= 0; --i)
            if (auto* g = dynamic_cast<gamble::OneOutOfFour*>(stage.child(i))) return g;
        return nullptr;
    }
    void pick(gamble::OneOutOfFour* cards, gamble::Outcome outcome) {
        for (gamble::GambleCard* card : cards->buttons) {
            if (card->outcome == outcome) {
                cards->pickCard(card);
                return;
            }
        }
        FAIL() << "no card of that outcome";
    }
    // Double on the win shown, then a losing card, and the game's pause after it.
    void loseTheDouble() {
        gamble::OneOutOfFour* cards = openCards(controls->doubleBtn);
        ASSERT_NE(cards, nullptr);
        advance(400);  // the fade-in
        pick(cards, gamble::Outcome::Loss);
        advance(scene->definition().machineOptions.gambleDelayBetweenPlays + 100);
    }

    // The centre of an object on the screen.
    static void centre(const qe::DisplayObject* o, float& x, float& y) {
        qe::RectF box;
        ASSERT_TRUE(o->contentBounds(box));
        x = box.x + box.w / 2;
        y = box.y + box.h / 2;
    }
    void touch(const qe::DisplayObject* o, qe::TouchPhase phase) {
        float x = 0, y = 0;
        centre(o, x, y);
        app->input().queueTouch(phase, x, y);
        frames(1);
    }
    void press(const qe::DisplayObject* o) { touch(o, qe::TouchPhase::Began); }
    void lift(const qe::DisplayObject* o) { touch(o, qe::TouchPhase::Ended); }
    void tap(const qe::DisplayObject* o) {
        float x = 0, y = 0;
        centre(o, x, y);
        app->input().queueTap(x, y);
        frames(1);
    }
    void key(const std::string& name, bool down) {
        app->input().queueKey(name, down ? qe::KeyPhase::Down : qe::KeyPhase::Up);
        frames(1);
    }
    void keyTap(const std::string& name) {
        app->input().queueKey(name, qe::KeyPhase::Down);
        app->input().queueKey(name, qe::KeyPhase::Up);
        frames(1);
    }

    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.value("name", "") == name;
        return n;
    }
    [[nodiscard]] const nlohmann::json* last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("name", "") == name) return &*it;
        return nullptr;
    }
    [[nodiscard]] std::string face() const {
        controls::PushButton* f = controls->visibleFace();
        return f ? f->id : "";
    }
    [[nodiscard]] double coins() const { return globals().appdata.coins; }
    // Rows of every column that show no payline win (cherry column 1, lemon column 2).
    void scriptNoWin() {
        scriptColumn(1, {1, 1, 1});
        scriptColumn(2, {2, 2, 2});
    }

    controls::Controls* controls = nullptr;
    std::vector<double> spinsAt;
    std::vector<double> evaluatedAt;
    nlohmann::json loadingParams;
};

}  // namespace game::slot::test
