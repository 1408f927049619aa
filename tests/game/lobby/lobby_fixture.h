#pragma once
// The lobby on a headless App: the core's scene fixture (scriptable Http, real zips and files in
// a temporary folder) with the real scene "start", and helpers for the chest's requests.
#include <string>

#include "engine/display/text.h"
#include "game/core/bus/event_bus.h"
#include "game/core/records/save_files.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/lobby_services.h"
#include "tests/game/core/scenes/scene_fixture.h"

namespace game::test {

class LobbyFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        lobby::LobbyHooks hooks;
        hooks.openUrl = [this](const std::string& url) { opened.push_back(url); };
        lobby::registerLobbyScene(*app, ctx(), std::move(hooks));
        alertWatch = ctx().bus.subscribe("showAlert", [this](creator::Event&) { ++showAlerts; });
    }

    lobby::LobbyScene* scene() { return dynamic_cast<lobby::LobbyScene*>(app->scenes().scene("start")); }

    // Opens the lobby and lets its cross-fade end.
    lobby::LobbyScene* openLobby() {
        scenes::gotoScene(ctx(), "start");
        runFor(450);
        return scene();
    }

    // The open "getBonusChestTime" requests, oldest first.
    std::vector<qe::HttpRequestId> chestRequests() const {
        std::vector<qe::HttpRequestId> ids;
        for (const auto& s : http->sent())
            if (s.request.body.rfind("getBonusChestTime", 0) == 0 && http->isOpen(s.id)) ids.push_back(s.id);
        return ids;
    }
    void answerChest(const std::string& body, int status = 200) {
        auto ids = chestRequests();
        ASSERT_FALSE(ids.empty()) << "no chest request open";
        http->respond(ids.front(), status, body);
        runFor(20);
    }
    void touchAt(qe::DisplayObject* o, qe::TouchPhase phase) {
        qe::RectF box;
        ASSERT_TRUE(o->contentBounds(box));
        app->input().touch(phase, box.x + box.w / 2, box.y + box.h / 2, 0, app->clock().nowMs());
    }
    void tap(qe::DisplayObject* o) {
        touchAt(o, qe::TouchPhase::Began);
        touchAt(o, qe::TouchPhase::Ended);
    }
    void press(const std::string& key) {
        app->input().key(key, qe::KeyPhase::Down);
        app->input().key(key, qe::KeyPhase::Up);
    }

    int showAlerts = 0;
    creator::Subscription alertWatch;
    std::vector<std::string> opened;  // addresses given to the browser
};

}  // namespace game::test
