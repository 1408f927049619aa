#pragma once
// Scenes by name. gotoScene creates the new scene's view at once (create handler), cross-fades
// it in over the given time while the old view fades out, and then hides the old scene and
// runs the new scene's show handler. With purging on (the default) a hidden scene is destroyed
// and its view discarded at every change; otherwise it is kept and shown again later.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "engine/time/clock.h"

namespace qe {

class Group;

using SceneParams = nlohmann::json;

class Scene {
public:
    virtual ~Scene() = default;
    // Builds the view (called once per life of the scene object).
    virtual void create(Group& view, const SceneParams& params) {
        (void)view;
        (void)params;
    }
    // Runs once the entry transition has ended.
    virtual void show(const SceneParams& params) { (void)params; }
    // Runs once the exit transition has ended.
    virtual void hide() {}
    // Runs before the view is discarded.
    virtual void destroy() {}
};

// A scene made of plain functions, for small scenes and tests.
struct SceneHandlers {
    std::function<void(Group& view, const SceneParams&)> create;
    std::function<void(const SceneParams&)> show;
    std::function<void()> hide;
    std::function<void()> destroy;
};

struct SceneOptions {
    std::string effect = "crossFade";  // "crossFade", "fade" (out, then in) or "none"
    double timeMs = 400;
    SceneParams params = SceneParams::object();
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    SceneManager(Group& layer, const Clock& clock) : layer_(layer), clock_(clock) {}
    ~SceneManager();

    void registerScene(const std::string& name, Factory factory);
    void registerScene(const std::string& name, SceneHandlers handlers);

    // Unknown names log one line and change nothing. Called during a transition, the running
    // transition is finished first.
    void gotoScene(const std::string& name, SceneOptions options = {});
    // Advances the transition to the virtual time.
    void update(double nowMs);
    // Destroys every scene now (the program is closing and the services the scenes use are
    // still there); the manager is empty afterwards.
    void closeAll();

    // Ends every live scene (destroy(), then the object) and removes its view, and forgets the
    // registered factories: for owners whose scenes use things that go before the manager.
    void removeAll();

    bool purgeOnSceneChange = true;

    [[nodiscard]] const std::string& currentName() const { return current_; }
    [[nodiscard]] bool isTransitioning() const { return transition_.active; }
    // The live scene object of that name (current or kept hidden); nullptr if none.
    [[nodiscard]] Scene* scene(const std::string& name) const;
    [[nodiscard]] Group* view(const std::string& name) const;

private:
    struct Live {
        std::unique_ptr<Scene> scene;
        Handle<Group> view;
    };
    struct Transition {
        bool active = false;
        std::string from, to;
        std::string effect;
        double startMs = 0, timeMs = 0;
        SceneParams params;
    };
    void finishTransition();
    void discard(const std::string& name);
    void setAlpha(const std::string& name, float alpha);

    Group& layer_;
    const Clock& clock_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, Live> live_;
    std::vector<std::unique_ptr<Scene>> retired_;  // destroyed at the end of update()
    std::string current_;
    Transition transition_;
};

}  // namespace qe
