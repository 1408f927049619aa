#pragma once
// The scene "loading": the splash picture that swallows every touch, the text "Loading" with
// the spinner below it, and the framed progress bar near the bottom edge while packages download.
// Once on screen it runs the loading flow for its whatToLoad ("start" or "slot").
#include <memory>
#include <string>

#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/scene/scene_manager.h"
#include "game/core/anim/transitions.h"
#include "game/core/loading/loading_flow.h"

namespace qe {
class App;
}

namespace game {
class Context;
struct Globals;
}

namespace game::scenes {

class LoadingScene : public qe::Scene {
public:
    static constexpr qe::Color kBarColor{17, 183, 0, 255};
    // The download bar: a framed track above the bottom edge, the bar growing from its left end
    // inside it, and the percentage on it.
    static constexpr float kTrackWidth = 300, kTrackHeight = 14;  // points
    static constexpr float kTrackY = 300;                          // the track's centre
    static constexpr float kBarInset = 2;
    static constexpr float kBarTweenMs = 200;
    static constexpr float kBarStartScale = 0.001f;

    LoadingScene(qe::App& app, Context& context) : app_(app), context_(context) {}
    ~LoadingScene() override;

    void create(qe::Group& view, const qe::SceneParams& params) override;
    void show(const qe::SceneParams& params) override;
    void destroy() override;

    // Moves the bar to `fraction` of its width (creating it at the first report).
    void progress(double fraction);

    [[nodiscard]] const std::string& whatToLoad() const { return whatToLoad_; }
    [[nodiscard]] qe::Image* splash() const { return splash_; }
    [[nodiscard]] qe::Text* label() const { return label_; }
    [[nodiscard]] qe::Sprite* spinner() const { return spinner_; }
    [[nodiscard]] qe::Rect* progressBar() const { return bar_; }
    [[nodiscard]] qe::Text* progressText() const { return percent_; }
    [[nodiscard]] loading::LoadingFlow* flow() const { return flow_.get(); }

private:
    qe::App& app_;
    Context& context_;
    qe::Group* view_ = nullptr;
    std::string whatToLoad_ = "start";
    qe::Image* splash_ = nullptr;
    qe::Text* label_ = nullptr;
    qe::Sprite* spinner_ = nullptr;
    qe::Rect* bar_ = nullptr;
    qe::Text* percent_ = nullptr;
    transitions::TransitionRef barTween_;
    std::unique_ptr<loading::LoadingFlow> flow_;
};

// The splash picture of the loading scene: the high-roller one when `slot` is "Las Vegas".
[[nodiscard]] std::string loadingBackground(const Globals& globals);

}  // namespace game::scenes
