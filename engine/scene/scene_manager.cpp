/*
 * Keeps named scenes with their views on one layer and moves between them in timed transitions.
 * gotoScene() makes or reuses the target and only records the transition; update() then drives the
 * alphas and, at the end, finishTransition() runs the hide and show handlers. Times passed to
 * update() must come from the same time line as clock_, which stamps the start. Discarded scene
 * objects wait in retired_, so a scene whose own handler asked for the change is not freed while
 * it runs.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/dispatch_guard.h"
#include "engine/display/group.h"

namespace qe {
namespace {

// Adapts a set of plain functions to the Scene interface; a function left empty makes that step do
// nothing.
class HandlerScene : public Scene {
public:
    explicit HandlerScene(SceneHandlers h) : h_(std::move(h)) {}
    void create(Group& view, const SceneParams& p) override {
        if (h_.create) h_.create(view, p);
    }
    void show(const SceneParams& p) override {
        if (h_.show) h_.show(p);
    }
    void hide() override {
        if (h_.hide) h_.hide();
    }
    void destroy() override {
        if (h_.destroy) h_.destroy();
    }

private:
    SceneHandlers h_;
};

}  // namespace

SceneManager::~SceneManager() {
    // Views belong to the layer; only the scene objects end here.
    for (auto& [name, live] : live_) {
        if (live.scene) live.scene->destroy();
    }
}

void SceneManager::removeAll() {
    transition_ = Transition{};
    // The map is emptied before the handlers run, so a destroy() that looks up a scene here finds
    // none.
    auto live = std::move(live_);
    live_.clear();
    for (auto& [name, l] : live) {
        if (l.scene) l.scene->destroy();
        l.scene.reset();
        if (Group* view = l.view.get()) view->removeSelf();
    }
    factories_.clear();
    current_.clear();
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

void SceneManager::registerScene(const std::string& name, SceneHandlers handlers) {
    // Each scene gets its own copy of the functions, so state they capture by value starts afresh
    // every time.
    factories_[name] = [handlers] { return std::make_unique<HandlerScene>(handlers); };
}

Scene* SceneManager::scene(const std::string& name) const {
    auto it = live_.find(name);
    return it == live_.end() ? nullptr : it->second.scene.get();
}

Group* SceneManager::view(const std::string& name) const {
    auto it = live_.find(name);
    return it == live_.end() ? nullptr : it->second.view.get();
}

// A name without a live view is ignored, which lets gotoScene() pass a `from` it has just cleared.
void SceneManager::setAlpha(const std::string& name, float alpha) {
    if (Group* v = view(name)) v->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void SceneManager::discard(const std::string& name) {
    auto it = live_.find(name);
    if (it == live_.end()) return;
    Live live = std::move(it->second);
    // The entry leaves the map before destroy() runs, so the handler can no longer find the scene
    // by name.
    live_.erase(it);
    if (live.scene) live.scene->destroy();
    if (Group* v = live.view.get()) v->removeSelf();
    retired_.push_back(std::move(live.scene));
}

void SceneManager::closeAll() {
    transition_ = {};
    std::vector<std::string> names;
    // Names are collected first because discard() erases from the map this loop walks.
    for (const auto& [name, live] : live_) names.push_back(name);
    for (const auto& name : names) discard(name);
    // The objects end here rather than in a later update(), so no scene method may be running when
    // this is called.
    retired_.clear();
    current_.clear();
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    auto f = factories_.find(name);
    if (f == factories_.end()) {
        log::warn("scene: no scene named \"" + name + "\"");
        return;
    }
    // Handlers may read fields with value(): "no parameters" is an empty object, never null.
    if (!options.params.is_object()) options.params = SceneParams::object();
    DispatchGuard guard(layer_);
    if (transition_.active) finishTransition();
    // Read only now, since the handlers run by finishTransition() may have changed current_.
    std::string from = current_;
    if (from == name) {
        // Going to the scene on screen makes a fresh one: the old one leaves at once.
        if (Scene* s = scene(from)) s->hide();
        discard(from);
        // With no outgoing scene, finishTransition() will not call hide() a second time.
        from.clear();
    }
    auto it = live_.find(name);
    if (it == live_.end() || !it->second.view.valid()) {
        if (it != live_.end()) live_.erase(it);
        Live live;
        live.scene = f->second ? f->second() : nullptr;
        if (!live.scene) {
            log::warn("scene: the factory of \"" + name + "\" made nothing");
            return;
        }
        Group* v = layer_.emplace<Group>();
        live.view = v->groupHandle();
        // Stored before create() runs, so the handler can already reach its scene and view by
        // name.
        live_[name] = std::move(live);
        current_ = name;
        setAlpha(name, 0);
        live_[name].scene->create(*v, options.params);
    } else {
        current_ = name;
        Group* v = it->second.view.get();
        // A kept scene is reused without another create(); its show() runs again when the
        // transition ends.
        v->isVisible = true;
        layer_.toFront(v);
        setAlpha(name, 0);
    }
    current_ = name;
    transition_.active = true;
    transition_.from = from;
    transition_.to = name;
    transition_.effect = options.effect;
    transition_.startMs = clock_.nowMs();
    // A time of 0 counts as complete, so such a change ends at the next update().
    transition_.timeMs = options.effect == "none" ? 0 : std::max(0.0, options.timeMs);
    transition_.params = std::move(options.params);
    // The rest (alphas, hide, show) happens in update(), never inside a caller's handler.
    setAlpha(from, 1);
}

void SceneManager::update(double nowMs) {
    if (transition_.active) {
        // At 100 of 400 ms p is 0.25: a cross-fade has the old view at 0.75 and the new at 0.25,
        // while "fade" has them at 0.5 and 0. At p = 0.75 "fade" gives 0 and 0.5.
        double p = transition_.timeMs > 0 ? (nowMs - transition_.startMs) / transition_.timeMs : 1.0;
        p = std::clamp(p, 0.0, 1.0);
        if (transition_.effect == "fade") {
            setAlpha(transition_.from, static_cast<float>(p < 0.5 ? 1 - 2 * p : 0));
            setAlpha(transition_.to, static_cast<float>(p < 0.5 ? 0 : 2 * p - 1));
        } else {
            setAlpha(transition_.from, static_cast<float>(1 - p));
            setAlpha(transition_.to, static_cast<float>(p));
        }
        if (p >= 1) {
            DispatchGuard guard(layer_);
            finishTransition();
        }
    }
    // A show handler may have started another transition just above; the retired objects then wait
    // until that one is over.
    if (!transition_.active) retired_.clear();
}

void SceneManager::finishTransition() {
    // The state is moved out and reset before any handler runs. Otherwise a gotoScene() from
    // hide() or show() would see an active transition and finish it again.
    Transition t = std::move(transition_);
    transition_ = Transition{};
    setAlpha(t.to, 1);
    if (!t.from.empty() && t.from != t.to) {
        if (Scene* s = scene(t.from)) s->hide();
        if (purgeOnSceneChange) {
            discard(t.from);
        } else if (Group* v = view(t.from)) {
            v->isVisible = false;
        }
    }
    // Hidden scenes kept from before are purged on every change too.
    if (purgeOnSceneChange) {
        std::vector<std::string> others;
        for (auto& [name, live] : live_)
            if (name != t.to) others.push_back(name);
        for (auto& n : others) discard(n);
    }
    // Runs last, once the old scene is hidden or gone. The lookup by name skips the call if a
    // handler above has discarded the target.
    if (Scene* s = scene(t.to)) s->show(t.params);
}

}  // namespace qe
