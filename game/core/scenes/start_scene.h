#pragma once
// A plain stand-in for the lobby, the scene "start": the world's name, the player's coins, the
// text "Lobby" and one card per city of the current world. An open city's card chooses that
// machine as the lobby does; a locked one tells the level that opens it.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/text.h"
#include "engine/scene/scene_manager.h"
#include "game/core/bus/event_bus.h"
#include "game/core/scenes/machine_choice.h"

namespace qe {
class App;
}

namespace game {
class Context;
}

namespace game::scenes {

class StartScene : public qe::Scene {
public:
    struct Card {
        std::string city;
        bool open = false;
        int required = 1;
        qe::Group* group = nullptr;  // hit box: the card's background
    };

    StartScene(qe::App& app, Context& context) : app_(app), context_(context) {}
    ~StartScene() override;

    void create(qe::Group& view, const qe::SceneParams& params) override;
    void destroy() override;

    // What a touch on the card does when it ends (index into cards()).
    void choose(std::size_t card);

    [[nodiscard]] const std::vector<Card>& cards() const { return cards_; }
    [[nodiscard]] qe::Text* coinsText() const { return coins_; }
    [[nodiscard]] qe::Text* worldText() const { return worldName_; }
    [[nodiscard]] MachineLaunch* launch() const { return launch_.get(); }

private:
    void buildCards(qe::Group& view);
    void leave();
    qe::App& app_;
    Context& context_;
    qe::Group* view_ = nullptr;
    qe::Text* worldName_ = nullptr;
    qe::Text* coins_ = nullptr;
    std::vector<Card> cards_;
    std::unique_ptr<MachineLaunch> launch_;
    creator::Subscription coinsListener_;
};

}  // namespace game::scenes
